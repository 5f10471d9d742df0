// The exports of the Resources stand-in. The variant's data comes from the data file beside the
// library, named after it (libResources.so reads Resources.ini); the configuration-file key may
// be replaced by the user's setting "ConfigFileKey" under the variant's registry key.
#include "ResourceExports.h"
#include "VariantData.h"
#include "EmbeddedFile.h"

#include "ConfigCipher.h"

#include "CodePage.h"
#include "Library.h"
#include "ModuleResources.h"
#include "RegistryStore.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <filesystem>
#include <string>

// Gives each entry point C linkage and default visibility, so the program can find it by its plain
// name even when the library hides its other symbols.
#define RESOURCES_EXPORT extern "C" __attribute__((visibility("default")))

// Defined in the table PictureTable generates: a linear search over (type, id) entries that sets
// *size and returns the PNG bytes on a match, or returns nullptr without touching *size.
const unsigned char* PictureResource(int type, int id, int* size); // generated

// Declared here because ConfigurationResource, inside the unnamed namespace, calls it before its
// definition below.
RESOURCES_EXPORT const char* _GetPass();

namespace {

// Loaded by Variant() on first use and reloaded only through _InitPers; every export reads through
// Variant(), so none sees unloaded data.
TVariantData Data;
bool Loaded = false;
// Owns the text _GetPass returns; the pointer stays valid until the next _GetPass call replaces
// it.
std::string PassText;

std::string DataFileName()
{
    // The path of the loaded library, found from the address of this function, so the data file is
    // looked up beside the library and not in the working directory.
    const std::filesystem::path library = ModuleFileOf(reinterpret_cast<const void*>(&DataFileName));
    std::string name = library.stem().string(); // "libResources"
    // Only a leading "lib" is dropped: "/opt/app/libResources.so" gives the stem "libResources",
    // then "Resources", and the result "/opt/app/Resources.ini".
    if (name.rfind("lib", 0) == 0)
        name.erase(0, 3);
    return (library.parent_path() / (name + ".ini")).string();
}

const TVariantData& Variant()
{
    // Loaded is set even when Load fails, so a missing file is not retried on each call; the data
    // then stays empty until _InitPers.
    if (!Loaded) {
        Data.Load(DataFileName());
        Loaded = true;
    }
    return Data;
}

std::string UserConfigFileKey()
{
    TRegistryStore store;
    // Empty result when the variant has no registry key, the key under HKEY_CURRENT_USER cannot be
    // opened, or the value is absent; _GetPass then uses the data file's key.
    if (Variant().RegKey.empty() ||
        !store.OpenKey(HKEY_CURRENT_USER, QStringLiteral("\\Software\\") + FromWindows1252(Variant().RegKey), false))
        return {};
    const std::optional<QString> key = store.ReadString(QStringLiteral("ConfigFileKey"));
    // The registry text goes back to Windows-1252 bytes, the same code page as the data file's
    // texts.
    return key ? ToWindows1252(*key).toStdString() : std::string();
}

const char* Extension(const std::map<int, std::string>& extensions, int ecuType)
{
    // An ECU type with no entry of its own takes the -1 ("default") entry, and with neither the
    // answer is an empty string. Example: with {3: ".cf3", -1: ".cfg"}, type 3 gives ".cf3" and
    // type 7 gives ".cfg". The pointer points into the variant data and is valid until that data
    // is reloaded.
    auto found = extensions.find(ecuType);
    if (found == extensions.end())
        found = extensions.find(-1);
    return found == extensions.end() ? "" : found->second.c_str();
}

// A built-in configuration enciphered with the key _GetPass gives now. The library carries them
// enciphered with the variant's own key; under another key they are re-enciphered once per key,
// and those bytes stay valid while the library is loaded.
const unsigned char* ConfigurationResource(int id, int* size)
{
    // Linear search on Number; an unknown id gives nullptr and leaves *size untouched.
    const TEmbeddedFile* file = std::find_if(BuiltinConfigurations, BuiltinConfigurations + BuiltinConfigurationsCount,
                                             [id](const TEmbeddedFile& f) { return f.Number == id; });
    if (file == BuiltinConfigurations + BuiltinConfigurationsCount)
        return nullptr;
    const QByteArrayView carried(file->Bytes, file->Size);
    const std::string key = _GetPass();
    // Under the variant's own key the carried bytes are handed out as they are, with no copy.
    if (key == BuiltinConfigurationsKey) {
        *size = file->Size;
        return file->Bytes;
    }
    static std::mutex mutex;
    // Cached per (id, key) pair. Entries are never erased and std::map nodes do not move, so the
    // returned pointer stays valid after the lock is released; a new key adds entries rather than
    // replacing them.
    static std::map<std::pair<int, std::string>, QByteArray> reenciphered;
    std::lock_guard lock(mutex);
    QByteArray& bytes = reenciphered[{id, key}];
    // An empty entry means either not yet converted or a conversion that came out empty; in the
    // latter case it is tried again on the next call, and this call returns nullptr.
    if (bytes.isEmpty())
        bytes = EncipherText(DecipherText(carried, BuiltinConfigurationsKey), QByteArrayView(key));
    if (bytes.isEmpty())
        return nullptr;
    *size = static_cast<int>(bytes.size());
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

RESOURCES_EXPORT void _InitPers()
{
    // Clearing Loaded makes the following Variant() call read the data file again; Load first
    // resets every field, so values from the previous file do not survive.
    Loaded = false;
    Variant();
}

RESOURCES_EXPORT int _GetPersData(const char* code)
{
    // 1 only for a non-null, non-empty code listed in the variant's features; the comparison is
    // exact, letter case included.
    return code && *code && Variant().Features.count(code) ? 1 : 0;
}

RESOURCES_EXPORT void _GetPersCode(char* out, int bit)
{
    if (!out)
        return;
    // The bit is cast to unsigned, so -1 finds the entry a "default" key produced and other
    // negative bits find nothing.
    const auto found = Variant().FeatureCodes.find(static_cast<unsigned>(bit));
    const std::string code = found == Variant().FeatureCodes.end() ? std::string() : found->second;
    // At most PersCodeLength characters are copied and a terminator is added after them, so out
    // must hold PersCodeLength + 1 bytes; an unknown bit gives an empty string.
    const size_t length = std::min<size_t>(code.size(), PersCodeLength);
    std::memcpy(out, code.data(), length);
    out[length] = 0;
}

RESOURCES_EXPORT int _GetPersProg(int)
{
    return Variant().ProgrammeNumber;
}

RESOURCES_EXPORT int _GetCliCode(const char*)
{
    return Variant().CustomerCode;
}

RESOURCES_EXPORT uint16_t _GetSubCliCode()
{
    // Only the low 16 bits survive: a CustomerSubCode of 0x12345 is answered as 0x2345.
    return static_cast<uint16_t>(Variant().CustomerSubCode);
}

RESOURCES_EXPORT int _GetDefInjType(int, int index)
{
    const auto& list = Variant().DefaultInjectors;
    // An index outside the list gives 255, and a listed code is cut to its low byte, so 0x1F3
    // comes back as 243; the first argument is ignored.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] & 0xFF : 255;
}

RESOURCES_EXPORT int _GetDefFuelType(int)
{
    return Variant().DefaultFuelType;
}

RESOURCES_EXPORT const char* _GetInjName(int injectorCode)
{
    const auto found = Variant().InjectorNames.find(injectorCode);
    // An unknown code gives an empty string; the pointer stays valid until the data is reloaded.
    return found == Variant().InjectorNames.end() ? "" : found->second.c_str();
}

RESOURCES_EXPORT int _GetInjCode(const char* name)
{
    // Codes are visited in ascending order, so when two codes share a name the lowest wins; the
    // answer is its low byte, or 0 when name is null or unmatched.
    for (const auto& [code, injector] : Variant().InjectorNames)
        if (name && injector == name)
            return code & 0xFF;
    return 0;
}

RESOURCES_EXPORT int8_t _GetDefRowKMap()
{
    // Narrowed to int8_t, so a value above 127 wraps: 200 rows come back as -56, and columns below
    // behave the same way.
    return static_cast<int8_t>(Variant().DefaultKMapRows);
}

RESOURCES_EXPORT int8_t _GetDefColKMap()
{
    return static_cast<int8_t>(Variant().DefaultKMapColumns);
}

// The built-in configuration for an ECU family, fuel type, injection group mode and injector: the
// injector's own when the variant has one, else the combination's, else the family's default.
RESOURCES_EXPORT int _GetResourceId(int ecuType, int fuelType, int groupMode, int injectorType, int, int)
{
    const TVariantData& variant = Variant();
    // Worked example: ecuType 5 listed under [ecufamilies] 2=, fuel 1, group 0 and injector 0x1A3
    // try "2/1/0/163", then "2/1/0", then "2/default"; an unlisted type uses "1/". The answer is 0
    // when no key matches, and the last two arguments are ignored.
    const std::string family = std::to_string(variant.SecondFamilyTypes.count(ecuType) ? 2 : 1) + '/';
    const std::string combination = family + std::to_string(fuelType) + '/' + std::to_string(groupMode);
    const auto& table = variant.Configurations;
    for (const std::string& key : {combination + '/' + std::to_string(injectorType & 0xFF), combination,
                                   family + "default"}) {
        const auto found = table.find(key);
        if (found != table.end())
            return found->second;
    }
    return 0;
}

RESOURCES_EXPORT const char* _GetConfExt(int ecuType)
{
    return Extension(Variant().ConfigExtensions, ecuType);
}

RESOURCES_EXPORT const char* _GetProgExt(int ecuType)
{
    return Extension(Variant().FirmwareExtensions, ecuType);
}

RESOURCES_EXPORT const char* _GetPass()
{
    // The registry is read on every call, so a changed user setting takes effect without a reload;
    // the data file's key applies only when the setting is empty or missing.
    PassText = UserConfigFileKey();
    if (PassText.empty())
        PassText = Variant().ConfigFileKey;
    return PassText.c_str();
}

RESOURCES_EXPORT const char* _GetRegKey()
{
    return Variant().RegKey.c_str();
}

RESOURCES_EXPORT const char* _GetAppName()
{
    return Variant().AppName.c_str();
}

// Bound by the program but never called; they answer nothing.
RESOURCES_EXPORT int _GetPersEcu() { return 0; }
RESOURCES_EXPORT int _GetPersIndex() { return 0; }
RESOURCES_EXPORT int _GetStringCliCode() { return 0; }
RESOURCES_EXPORT int _GetMaxPers() { return 0; }
RESOURCES_EXPORT int _GetGasPass() { return 0; }
RESOURCES_EXPORT int _GetPassIndex() { return 0; }
RESOURCES_EXPORT int _GetLoginData() { return 0; }
RESOURCES_EXPORT int _GetConfExtIndex() { return 0; }
RESOURCES_EXPORT int _GetCalibratingId() { return 0; }

// The module's resources: the pictures and the built-in configurations, handed out enciphered
// with the configuration-file key in force.
RESOURCES_EXPORT const unsigned char* _GetModuleResource(int type, int id, int* size)
{
    // A null size gives nullptr before any lookup, so the lookups below can write *size unchecked.
    if (!size)
        return nullptr;
    // Configurations go through ConfigurationResource, re-enciphered for the key in force; every
    // other type is looked up among the pictures.
    if (type == RT_CONFIGURATION)
        return ConfigurationResource(id, size);
    return PictureResource(type, id, size);
}

// Each check fails the build when an export's signature drifts from the function-pointer type the
// program binds it through.
static_assert(std::is_same_v<decltype(&_InitPers), InitPersFn>);
static_assert(std::is_same_v<decltype(&_GetPersData), GetPersDataFn>);
static_assert(std::is_same_v<decltype(&_GetPersCode), GetPersCodeFn>);
static_assert(std::is_same_v<decltype(&_GetPersProg), GetPersProgFn>);
static_assert(std::is_same_v<decltype(&_GetCliCode), GetCliCodeFn>);
static_assert(std::is_same_v<decltype(&_GetSubCliCode), GetSubCliCodeFn>);
static_assert(std::is_same_v<decltype(&_GetDefInjType), GetDefInjTypeFn>);
static_assert(std::is_same_v<decltype(&_GetDefFuelType), GetDefFuelTypeFn>);
static_assert(std::is_same_v<decltype(&_GetInjName), GetInjNameFn>);
static_assert(std::is_same_v<decltype(&_GetInjCode), GetInjCodeFn>);
static_assert(std::is_same_v<decltype(&_GetDefRowKMap), GetDefKMapSizeFn>);
static_assert(std::is_same_v<decltype(&_GetResourceId), GetResourceIdFn>);
static_assert(std::is_same_v<decltype(&_GetConfExt), GetExtensionFn>);
static_assert(std::is_same_v<decltype(&_GetPass), GetTextFn>);
static_assert(std::is_same_v<decltype(&_GetModuleResource), ResourceLookupFn>);
