// The exports of a customer-variant resource library, looked up by these names. Texts cross as
// 8-bit zero-terminated strings that stay the library's; the caller copies them at once.
#pragma once

#include <cstdint>

extern "C" {
using InitPersFn = void (*)();
using GetPersDataFn = int (*)(const char* code);     // low byte non-zero: the variant has the feature
using GetPersCodeFn = void (*)(char* out, int bit);  // at most PersCodeLength characters and a zero
using GetPersProgFn = int (*)(int selector);         // called with -1
using GetCliCodeFn = int (*)(const char* text);      // called with ""; low byte is the customer code
using GetSubCliCodeFn = uint16_t (*)();
using GetDefInjTypeFn = int (*)(int programme, int index); // low byte; 255 ends the list
using GetDefFuelTypeFn = int (*)(int programme);
using GetInjNameFn = const char* (*)(int injectorCode);
using GetInjCodeFn = int (*)(const char* name);             // low byte
using GetDefKMapSizeFn = int8_t (*)();
using GetResourceIdFn = int (*)(int ecuType, int fuelType, int groupMode, int injectorType, int customerCode,
                                int customerSubCode);
using GetExtensionFn = const char* (*)(int ecuType); // without the dot
using GetTextFn = const char* (*)();
using UnusedExportFn = int (*)(); // bound by the program, never called
}

// Room the program gives _GetPersCode: the code text and its terminating zero.
constexpr int PersCodeLength = 11;
constexpr int PersCodeBufferSize = PersCodeLength + 1;

// The built-in configurations are resources of this type.
constexpr int RT_CONFIGURATION = 256;

// Resources of the library (looked up with the module's resource export).
enum : int {
    ResAppIcon = 10,           // PNG bytes, under RT_GROUP_ICON
    ResAboutPicture = 11,      // PNG, RT_RCDATA
    ResSplashPicture = 12,     // PNG, RT_RCDATA
    ResPanelBottomLeft = 20,   // the service dialog's panel border, PNG, RT_RCDATA
    ResPanelBottomCenter = 21,
    ResPanelBottomRight = 22,
    ResPanelCenterLeft = 23,
    ResPanelCenterRight = 24,
    ResPanelTopLeft = 25,
    ResPanelTopCenter = 26,
    ResPanelTopRight = 27,
    ResExitButton = 122,         // PNG, RT_RCDATA
    ResExitButtonSelected = 123, // PNG, RT_RCDATA
};
