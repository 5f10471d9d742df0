// The configuration-file layer of the data module: one source at a time (a configuration file or a
// built-in configuration) deciphered into a temporary plain copy, read and written key by key, and
// enciphered back over the configuration file on a save.
#include "StreamDati.h"

#include "ConfigCipher.h"
#include "ConfigIni.h"
#include "EncryptedFile.h"
#include "ModuleResources.h"
#include "ResourceFunctions.h"
#include "TempCopy.h"
#include "TransferError.h"

#include <algorithm>
#include <cstring>

namespace {
// Resource type of the built-in configurations.
constexpr int BuiltinConfigType = 256;
} // namespace

// Only the name is stored. OpenConfigFile reads the enciphered file under this name, and
// CloseConfigFile enciphers the plain copy back over it.
const QString& TStreamDati::SetFileName(const QString& name)
{
    FileName = name;
    return FileName;
}

void TStreamDati::OpenConfigFile(bool decipher)
{
    // While a source is open, a second open keeps the first one. With decipher false, the plain
    // copy stays empty and nothing is loaded, so a later close writes only what was written into
    // it.
    if (ConfigFileOpen)
        return;
    // The copy and the reader are made before any check so that a throw releases them. The open
    // flag is still unset at that point.
    auto copy = std::make_unique<TTempCopy>();
    auto ini = std::make_unique<TConfigIni>();
    if (!copy->IsValid())
        throw TTransferError(MessErrReadFile);
    if (decipher) {
        // A wrong key, a damaged or a foreign file deciphers to no configuration text at all.
        if (!DecipherFile(FileName, copy->Path(), FileCipherKey) || !ini->Load(copy->Path()))
            throw TTransferError(MessErrReadFile);
    }
    TakeSource(std::move(copy), std::move(ini));
}

void TStreamDati::OpenBuiltinConfig(int resourceNumber)
{
    OpenBuiltin(resourceNumber, [this](QByteArrayView image, const QString& path) {
        return DecipherBuffer(image, path, FileCipherKey);
    });
}

void TStreamDati::OpenBuiltinContainer(int resourceNumber)
{
    OpenBuiltin(resourceNumber, [](QByteArrayView image, const QString& path) {
        return DecryptBufferToFile(image, path);
    });
}

// Both built-in opens share this path. They differ only in how writePlain turns the resource image
// into the plain copy. An empty image, one that finds no resource, fails like a failed write or
// load.
void TStreamDati::OpenBuiltin(int resourceNumber,
                              const std::function<bool(QByteArrayView, const QString&)>& writePlain)
{
    if (ConfigFileOpen)
        return;
    const std::string_view image =
        FindModuleResource(ResourceFunctionTable.Module, BuiltinConfigType, resourceNumber);
    auto copy = std::make_unique<TTempCopy>();
    auto ini = std::make_unique<TConfigIni>();
    if (!copy->IsValid() || image.empty() || !writePlain(QByteArrayView(image.data(), qsizetype(image.size())), copy->Path())
        || !ini->Load(copy->Path()))
        throw TTransferError(MessErrReadResource);
    TakeSource(std::move(copy), std::move(ini));
}

// This is the only place that sets the open flag. The copy and its reader are replaced together,
// so they always describe the same source.
void TStreamDati::TakeSource(std::unique_ptr<TTempCopy> copy, std::unique_ptr<TConfigIni> ini)
{
    ConfigCopy = std::move(copy);
    ConfigIni = std::move(ini);
    ConfigFileOpen = 1;
}

void TStreamDati::CloseConfigFile(bool discard)
{
    if (!ConfigFileOpen)
        return;
    // The && stops at a failed save, so enciphering is skipped and this code leaves FileName
    // untouched. With discard set, nothing is written at all.
    const bool saved = discard || (ConfigIni->Save(ConfigCopy->Path()) &&
                                   EncipherFile(ConfigCopy->Path(), FileName, FileCipherKey));
    // The source is dropped before the throw, so even a failed save leaves no source open.
    DiscardConfigFile();
    if (!saved)
        throw TTransferError(MessErrEndLoadSave);
}

void TStreamDati::DiscardConfigFile()
{
    ConfigIni.reset();
    ConfigCopy.reset(); // removes the plain copy
    ConfigFileOpen = 0;
}

void TStreamDati::DiscardContainerConfig()
{
    DiscardConfigFile();
}

// When no source is open or the key is missing, out keeps its old value. The return value says
// whether out was written.
bool TStreamDati::IniReadInteger(int32_t& out, const char* key, const char* section) const
{
    const std::optional<int32_t> value = ConfigIni ? ConfigIni->ReadInteger(section, key) : std::nullopt;
    if (value)
        out = *value;
    return value.has_value();
}

bool TStreamDati::IniReadBool(uint8_t& out, const char* key, const char* section) const
{
    const std::optional<bool> value = ConfigIni ? ConfigIni->ReadBool(section, key) : std::nullopt;
    if (value)
        out = *value ? 1 : 0;
    return value.has_value();
}

bool TStreamDati::IniReadString(char* dst, const char* key, const char* section, int len) const
{
    const std::optional<QByteArray> value = ConfigIni ? ConfigIni->ReadString(section, key) : std::nullopt;
    if (!value || !dst || len <= 0)
        return false;
    // One byte is kept for the terminator. With len 4 and the value "ABCDEF", dst gets "ABC" and
    // the call still returns true.
    const qsizetype count = std::min<qsizetype>(value->size(), len - 1);
    std::memcpy(dst, value->constData(), static_cast<size_t>(count));
    dst[count] = 0;
    return true;
}

// With no source open, a write is dropped without notice.
void TStreamDati::IniWriteBool(uint8_t value, const char* key, const char* section)
{
    if (ConfigIni)
        ConfigIni->WriteBool(section, key, value != 0);
}

void TStreamDati::IniWriteInteger(int32_t value, const char* key, const char* section)
{
    if (ConfigIni)
        ConfigIni->WriteInteger(section, key, value);
}

void TStreamDati::IniWriteString(const char* text, const char* key, const char* section)
{
    // A null text is written as an empty value.
    if (ConfigIni)
        ConfigIni->WriteString(section, key, text ? text : "");
}
