// The resource library's functions, bound by name once at start-up and only read afterwards.
#pragma once

#include "Library.h"
#include "ResourceExports.h"

#include <QString>

#include <string>

struct TResourceFunctionTable
{
    InitPersFn InitPers = nullptr;
    GetPersDataFn GetPersData = nullptr;
    GetPersProgFn GetPersProg = nullptr;
    GetCliCodeFn GetCliCode = nullptr;
    GetSubCliCodeFn GetSubCliCode = nullptr; // DefaultGetSubCliCode when the library lacks it
    UnusedExportFn GetPersIndex = nullptr;
    UnusedExportFn GetPersEcu = nullptr;
    GetPersCodeFn GetPersCode = nullptr;
    UnusedExportFn GetStringCliCode = nullptr;
    UnusedExportFn GetMaxPers = nullptr;
    UnusedExportFn GetGasPass = nullptr;
    GetTextFn GetPass = nullptr;
    UnusedExportFn GetPassIndex = nullptr;
    UnusedExportFn GetLoginData = nullptr;
    GetExtensionFn GetConfExt = nullptr;
    UnusedExportFn GetConfExtIndex = nullptr;
    GetExtensionFn GetProgExt = nullptr;
    GetDefInjTypeFn GetDefInjType = nullptr;
    GetDefFuelTypeFn GetDefFuelType = nullptr;
    GetInjNameFn GetInjName = nullptr;
    GetInjCodeFn GetInjCode = nullptr;
    GetDefKMapSizeFn GetDefRowKMap = nullptr;
    GetDefKMapSizeFn GetDefColKMap = nullptr;
    GetTextFn GetRegKey = nullptr;
    GetTextFn GetAppName = nullptr;
    GetResourceIdFn GetResourceId = nullptr;
    UnusedExportFn GetCalibratingId = nullptr;

    ModuleHandle Module = nullptr; // the library; its resources (pictures, configurations) are found through it
};

extern TResourceFunctionTable ResourceFunctionTable;

// What the start-up reports when the resource library or one of its required exports is missing.
extern const char* const ResourceFilesMissingText;

// Loads the resource library by name and binds every export; all are required except
// _GetSubCliCode, for which DefaultGetSubCliCode is bound. On failure nothing stays loaded, the
// table is empty and the result is false.
bool BindResourceLibrary(const std::string& name = "Resources.dll");

// Frees the library and empties the table.
void FreeResourceLibrary();

// Stands in for _GetSubCliCode: no customer sub-code.
uint16_t DefaultGetSubCliCode();

// The library's texts, copied from its 8-bit system code page; empty while unbound.
QString ResourceAppName();
QString ResourceRegKey();
std::string ResourcePass();
