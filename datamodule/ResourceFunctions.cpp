/*
 * Loads the resource library, fills the global table with its exports looked up by name, and turns
 * the texts those exports return into strings. BindResourceLibrary always frees whatever was bound
 * before. When a required export is missing it frees again, so the table is either fully bound or
 * back to its empty default. The text readers go through the table and return empty strings while
 * it is empty.
 */
#include "ResourceFunctions.h"

#include "CodePage.h"

TResourceFunctionTable ResourceFunctionTable;

const char* const ResourceFilesMissingText =
    "It is not possible to start the program,\n      very important files missing.\nReinstall the program and tray again.";

namespace {

template <typename Fn>
bool Bind(ModuleHandle module, const char* name, Fn& entry)
{
    // The address found is cast to the entry's own pointer type, so each call site keeps its
    // signature.
    entry = reinterpret_cast<Fn>(GetProcAddress(module, name));
    return entry != nullptr;
}

QString Text(GetTextFn function)
{
    const char* text = function ? function() : nullptr;
    // A null entry and a null text both give an empty string.
    return text ? FromWindows1252(text) : QString();
}

} // namespace

uint16_t DefaultGetSubCliCode()
{
    return 0;
}

bool BindResourceLibrary(const std::string& name)
{
    FreeResourceLibrary();
    ModuleHandle module = LoadLibrary(name);
    if (!module)
        return false;
    TResourceFunctionTable& t = ResourceFunctionTable;
    bool bound = true;
    // The results are and-ed rather than returned at the first failure, so every export is looked
    // up and every one found is bound before the outcome is decided.
    bound &= Bind(module, "_InitPers", t.InitPers);
    bound &= Bind(module, "_GetPersData", t.GetPersData);
    bound &= Bind(module, "_GetPersProg", t.GetPersProg);
    bound &= Bind(module, "_GetCliCode", t.GetCliCode);
    if (!Bind(module, "_GetSubCliCode", t.GetSubCliCode))
        t.GetSubCliCode = &DefaultGetSubCliCode;
    bound &= Bind(module, "_GetPersIndex", t.GetPersIndex);
    bound &= Bind(module, "_GetPersEcu", t.GetPersEcu);
    bound &= Bind(module, "_GetPersCode", t.GetPersCode);
    bound &= Bind(module, "_GetStringCliCode", t.GetStringCliCode);
    bound &= Bind(module, "_GetMaxPers", t.GetMaxPers);
    bound &= Bind(module, "_GetGasPass", t.GetGasPass);
    bound &= Bind(module, "_GetPass", t.GetPass);
    bound &= Bind(module, "_GetPassIndex", t.GetPassIndex);
    bound &= Bind(module, "_GetLoginData", t.GetLoginData);
    bound &= Bind(module, "_GetConfExt", t.GetConfExt);
    bound &= Bind(module, "_GetConfExtIndex", t.GetConfExtIndex);
    bound &= Bind(module, "_GetProgExt", t.GetProgExt);
    bound &= Bind(module, "_GetDefInjType", t.GetDefInjType);
    bound &= Bind(module, "_GetDefFuelType", t.GetDefFuelType);
    bound &= Bind(module, "_GetInjName", t.GetInjName);
    bound &= Bind(module, "_GetInjCode", t.GetInjCode);
    bound &= Bind(module, "_GetDefRowKMap", t.GetDefRowKMap);
    bound &= Bind(module, "_GetDefColKMap", t.GetDefColKMap);
    bound &= Bind(module, "_GetRegKey", t.GetRegKey);
    bound &= Bind(module, "_GetAppName", t.GetAppName);
    bound &= Bind(module, "_GetResourceId", t.GetResourceId);
    bound &= Bind(module, "_GetCalibratingId", t.GetCalibratingId);
    // The module is stored even when binding failed, so that FreeResourceLibrary below can release
    // it.
    t.Module = module;
    if (!bound)
        FreeResourceLibrary();
    return bound;
}

void FreeResourceLibrary()
{
    FreeLibrary(ResourceFunctionTable.Module);
    ResourceFunctionTable = TResourceFunctionTable();
}

QString ResourceAppName()
{
    return Text(ResourceFunctionTable.GetAppName);
}

QString ResourceRegKey()
{
    return Text(ResourceFunctionTable.GetRegKey);
}

std::string ResourcePass()
{
    // Unlike the other texts, the password keeps the library's bytes as they are, with no
    // code-page conversion.
    const char* text = ResourceFunctionTable.GetPass ? ResourceFunctionTable.GetPass() : nullptr;
    return text ? std::string(text) : std::string();
}
