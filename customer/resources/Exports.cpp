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

#include <cstring>
#include <map>
#include <mutex>
#include <filesystem>
#include <string>

#define RESOURCES_EXPORT extern "C" __attribute__((visibility("default")))

const unsigned char* PictureResource(int type, int id, int* size); // generated

RESOURCES_EXPORT const char* _GetPass();

namespace {

TVariantData Data;
bool Loaded = false;
std::string PassText;

std::string DataFileName()
{
    const std::filesystem::path library = ModuleFileOf(reinterpret_cast<const void*>(&DataFileName));
    std::string name = library.stem().string(); // "libResources"
    if (name.rfind("lib", 0) == 0)
        name.erase(0, 3);
    return (library.parent_path() / (name + ".ini")).string();
}

const TVariantData& Variant()
{
    if (!Loaded) {
        Data.Load(DataFileName());
        Loaded = true;
    }
    return Data;
}

std::string UserConfigFileKey()
{
    TRegistryStore store;
    if (Variant().RegKey.empty() ||
        !store.OpenKey(HKEY_CURRENT_USER, QStringLiteral("\\Software\\") + FromWindows1252(Variant().RegKey), false))
        return {};
    const std::optional<QString> key = store.ReadString(QStringLiteral("ConfigFileKey"));
    return key ? ToWindows1252(*key).toStdString() : std::string();
}

const char* Extension(const std::map<int, std::string>& extensions, int ecuType)
{
    auto found = extensions.find(ecuType);
    if (found == extensions.end())
        found = extensions.find(-1);
    return found == extensions.end() ? "" : found->second.c_str();
}

// A built-in configuration enciphered with the key _GetPass gives now; the bytes stay valid
// while the library is loaded.
const unsigned char* ConfigurationResource(int id, int* size)
{
    static std::mutex mutex;
    static std::map<std::pair<int, std::string>, QByteArray> enciphered;
    const std::string key = _GetPass();
    for (int i = 0; i < BuiltinConfigurationsCount; ++i) {
        const TEmbeddedFile& file = BuiltinConfigurations[i];
        if (file.Number != id)
            continue;
        std::lock_guard lock(mutex);
        QByteArray& bytes = enciphered[{id, key}];
        if (bytes.isEmpty())
            bytes = EncipherText(QByteArrayView(file.Bytes, file.Size), QByteArrayView(key));
        *size = static_cast<int>(bytes.size());
        return reinterpret_cast<const unsigned char*>(bytes.constData());
    }
    return nullptr;
}

} // namespace

RESOURCES_EXPORT void _InitPers()
{
    Loaded = false;
    Variant();
}

RESOURCES_EXPORT int _GetPersData(const char* code)
{
    return code && *code && Variant().Features.count(code) ? 1 : 0;
}

RESOURCES_EXPORT void _GetPersCode(char* out, int bit)
{
    if (!out)
        return;
    const auto found = Variant().FeatureCodes.find(static_cast<unsigned>(bit));
    const std::string code = found == Variant().FeatureCodes.end() ? std::string() : found->second;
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
    return static_cast<uint16_t>(Variant().CustomerSubCode);
}

RESOURCES_EXPORT int _GetDefInjType(int, int index)
{
    const auto& list = Variant().DefaultInjectors;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] & 0xFF : 255;
}

RESOURCES_EXPORT int _GetDefFuelType(int)
{
    return Variant().DefaultFuelType;
}

RESOURCES_EXPORT const char* _GetInjName(int injectorCode)
{
    const auto found = Variant().InjectorNames.find(injectorCode);
    return found == Variant().InjectorNames.end() ? "" : found->second.c_str();
}

RESOURCES_EXPORT int _GetInjCode(const char* name)
{
    for (const auto& [code, injector] : Variant().InjectorNames)
        if (name && injector == name)
            return code & 0xFF;
    return 0;
}

RESOURCES_EXPORT int8_t _GetDefRowKMap()
{
    return static_cast<int8_t>(Variant().DefaultKMapRows);
}

RESOURCES_EXPORT int8_t _GetDefColKMap()
{
    return static_cast<int8_t>(Variant().DefaultKMapColumns);
}

RESOURCES_EXPORT int _GetResourceId(int ecuType, int fuelType, int groupMode, int injectorType, int, int)
{
    const auto& table = Variant().Configurations;
    const std::string key = std::to_string(ecuType) + '/' + std::to_string(fuelType) + '/' +
                            std::to_string(groupMode) + '/' + std::to_string(injectorType);
    auto found = table.find(key);
    if (found == table.end())
        found = table.find("default");
    return found == table.end() ? 0 : found->second;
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

// The module's resources: the pictures and the built-in configurations, which are kept plain and
// handed out enciphered with the configuration-file key in force.
RESOURCES_EXPORT const unsigned char* _GetModuleResource(int type, int id, int* size)
{
    if (!size)
        return nullptr;
    if (type == RT_CONFIGURATION)
        return ConfigurationResource(id, size);
    return PictureResource(type, id, size);
}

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
