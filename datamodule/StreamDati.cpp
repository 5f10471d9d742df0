/*
 * Sets up the application's data module in a fixed order. Components are created and the stored
 * settings loaded first. Then comes either a language file (with its own protocol library) or the
 * language library, and then the serial protocol. A missing vital file or an unusable cipher key
 * shows a stop box and clears the settings store's Tag instead of throwing, so the later steps
 * still run. The live blocks, default configuration header, K-map size and transfer grand total
 * are set next, and the poll timer starts last.
 */
#include "StreamDati.h"

#include "Library.h"
#include "MessageBox.h"
#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "ServiceEdit.h"
#include "ConfigIni.h"
#include "TempCopy.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

// Cleared by the destructor only while it still points at that module.
TStreamDati* StreamDati = nullptr;

namespace {

const QString LanguageFilesMissingText = QStringLiteral(
    "It is not possible to start the program,\nvery important language files missing.\nReinstall the program and tray again.");
const QString CommunicationFilesMissingText = QStringLiteral(
    "It is not possible to start the program,\nvery important communication files missing.\nReinstall the program and tray again.");
const QString FileKeyInvalidText = QStringLiteral(
    "It is not possible to start the program,\nthe configuration file key is not valid.\nReinstall the program and tray again.");

// Looked for in the program's folder when the stored language name is unusable, and saved as the
// new setting once it opens.
const QString FallbackLanguageFile = QStringLiteral("English.ini");

constexpr int TimerIOInterval = 3000;
constexpr int DefaultBaudSetting = 5;
constexpr int StartReplyTimeout = 1200;
constexpr int DefaultClockFactor = 2560;
constexpr int DefaultKMapSize = 12;
constexpr int32_t LiveBlockRequestFlags = 0x14100; // parameter 0 as an array of 20 bytes
// Written into ConfigHeader[0] by SetDefaultConfiguration.
constexpr int32_t OfficialConfiguration = 128;

// Bytes of a complete transfer besides the K map, and the bytes of one K-map row.

// What the live block holds until the first poll: fixed values that match no ECU.
constexpr int32_t InitialLiveBlock[20] = {0x56, 0x4f, 0x52, 0x4e, 0x11, 0x7e, 0x2b, 0x63, 0x05, 0x39,
                                          0x48, 0x6a, 0x1d, 0x70, 0x27, 0x5c, 0x33, 0x0e, 0x61, 0x14};

} // namespace

// An empty ProgramFolder in the form falls back to the running program's folder.
TStreamDati::TStreamDati(QObject* owner, const TStreamDatiForm& form)
    : QObject(owner),
      ProgramFolder(form.ProgramFolder.isEmpty() ? QString::fromStdString(::ProgramFolder()) : form.ProgramFolder),
      LanguageFileProtocolDllName(form.LanguageFileProtocolDllName)
{
    CreateComponents(form);
    OpenSettings();
    if (UsesLanguageFile()) {
        // Replaces the library name CreateComponents set, so it must come before
        // ConfigureProtocol, which loads the library.
        GasConnection->SetDllName(LanguageFileProtocolDllName);
        OpenLanguageFile();
    } else {
        Translator->LoadLanguageLibrary(); // without it the program's own texts answer
    }
    // Needs the loaded settings, since the port number comes from the ComPort value.
    ConfigureProtocol();

    TakeFileCipherKey();
    ConfigFileOpen = 0;
    WriteThrough = 1;
    SecondFamily = 0;

    FillLiveBlocks();
    TransferBusy = 0;
    SetDefaultConfiguration();
    // Must follow SetDefaultConfiguration, because the count uses the K-map size that it sets (12
    // by 12).
    ComputeTransferGrandTotal();

    LastErrorState = 0;
    LambdaProbesSupported = 0;
    EcuInfoSupported = 1;
    ServiceDataSupported = 1;

    // Until the first poll, GetLiveFrame decodes all 50 zero bytes.
    LiveBufferLength = LiveBufferSize;
    std::fill(std::begin(LiveBuffer), std::end(LiveBuffer), 0);
    EcuChanged = 0;
    // The first poll reads parameter 0 as a 20-byte array.
    LiveRequest = static_cast<int32_t>(ParamIdTable[0]) | LiveBlockRequestFlags;
    PreviousLiveRequest = 0;
    Modified = 0;

    InitExtra();
    // Started last, so the first tick finds every field set.
    TimerIO->start();
}

TStreamDati::~TStreamDati()
{
    if (StreamDati == this)
        StreamDati = nullptr;
    // The QObject children (timer, connector, settings, translator) are deleted by Qt with the
    // module.
    LanguageIni.reset();
    // The components go with the module: the connector unloads the protocol library, the
    // settings store saves the settings.
}

void TStreamDati::CreateComponents(const TStreamDatiForm& form)
{
    TimerIO = new QTimer(this);
    TimerIO->setInterval(TimerIOInterval);
    connect(TimerIO, &QTimer::timeout, this, &TStreamDati::TimerIOTimer);

    GasConnection = new TGasConnection(this);
    GasConnection->AutoLoadLibrary = true;
    GasConnection->SetDllName(form.ProtocolDllName);

    GasRegistryData = new TGasRegistryData(this);
    // Tag 1 means start-up is going on; StopStartUp sets it to 0.
    GasRegistryData->Tag = 1;
    QStringList strings{QStringLiteral("MainPath="), QStringLiteral("LanguageName=")};
    GasRegistryData->SetDataList(TGasRegistryData::StringList, strings);
    // Defaults written as "Name=value" lines, such as Zoom=100; the pin setting's key and value
    // come from TServiceEdit.
    QStringList integers{QStringLiteral("ComPort=0"), QStringLiteral("Language=0"), QStringLiteral("WinColor=-1"),
                         QStringLiteral("WinPosition=0"), QStringLiteral("Zoom=100"),
                         QStringLiteral("%1=%2").arg(QLatin1String(TServiceEdit::DefaultPinSetting))
                             .arg(TServiceEdit::BuiltInDefaultPin)};
    GasRegistryData->SetDataList(TGasRegistryData::IntegerList, integers);

    Translator = new TTranslator(this);
    Translator->SetDllName(form.LanguageDllName);
}

bool TStreamDati::UsesLanguageFile() const
{
    return HasPersFeature(GetPersCode4000000());
}

void TStreamDati::OpenSettings()
{
    // Settings live under the current user's key, built from the resource registry name.
    GasRegistryData->RootKey = HKEY_CURRENT_USER;
    GasRegistryData->KeyName = QStringLiteral("\\Software\\") + ResourceRegKey();
    GasRegistryData->LoadValues(); // missing values keep their defaults
}

// Only a plain file name in the program's folder: the setting must not lead anywhere else.
bool TStreamDati::LanguageFileIsUsable(const QString& name) const
{
    // Rejects empty names, dot names and any path separator, so "sub/x.ini" or "..\x.ini" fail;
    // what remains must be an existing regular file.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    return QFileInfo(QDir(ProgramFolder).filePath(name)).isFile();
}

void TStreamDati::OpenLanguageFile()
{
    // Reset first, so that a failed open leaves no earlier file in place.
    LanguageIni.reset();
    auto open = [this](const QString& name) {
        auto file = std::make_unique<TIniFile>();
        // LanguageIni is replaced only after the file loaded.
        if (!LanguageFileIsUsable(name) || !file->Load(QDir(ProgramFolder).filePath(name)))
            return false;
        LanguageIni = std::move(file);
        return true;
    };
    if (open(GasRegistryData->GetStringValue(QStringLiteral("LanguageName"))))
        return;
    if (open(FallbackLanguageFile)) {
        GasRegistryData->SetStringValue(QStringLiteral("LanguageName"), FallbackLanguageFile);
        GasRegistryData->SaveValues();
        return;
    }
    // With neither file, LanguageIni stays null and language texts read as empty.
    StopStartUp(LanguageFilesMissingText);
}

void TStreamDati::ConfigureProtocol()
{
    // A failed load or a null protocol object both stop start-up and leave the port unconfigured.
    if (!GasConnection->LoadProtocol() || !GasConnection->Protocol) {
        StopStartUp(CommunicationFilesMissingText);
        return;
    }
    ComSerGas* protocol = GasConnection->Protocol;
    // The port comes from the settings; the baud index and reply timeout are fixed start values,
    // RTS and DTR are off, then frame mode is enabled.
    protocol->AssignPort(GasRegistryData->GetIntegerValue(QStringLiteral("ComPort")));
    protocol->SetBaudIndex(DefaultBaudSetting);
    protocol->SetReplyTimeout(StartReplyTimeout);
    protocol->SetRtsControl(0);
    protocol->SetDtrControl(0);
    protocol->EnableFrameMode();
}

bool TStreamDati::SetFileCipherKey(const char* key)
{
    // The key must be shorter than 50 characters so the terminator fits: 49 characters are kept,
    // while 50 are refused and the old key stays.
    if (!key || std::strlen(key) >= FileCipherKeySize)
        return false;
    std::strncpy(FileCipherKey, key, FileCipherKeySize - 1);
    FileCipherKey[FileCipherKeySize - 1] = 0;
    return true;
}

// A key the cipher cannot use (empty or too long) stops the start-up visibly instead of leaving
// the configuration files without a key.
void TStreamDati::TakeFileCipherKey()
{
    const std::string key = ResourcePass();
    // An empty key is refused here, although SetFileCipherKey alone would accept it.
    if (key.empty() || !SetFileCipherKey(key.c_str()))
        StopStartUp(FileKeyInvalidText);
}

// The bytes a whole transfer moves, counted from its block table with the default configuration.
void TStreamDati::ComputeTransferGrandTotal()
{
    TransferGrandTotal = CountTransferBytes();
}

void TStreamDati::FillLiveBlocks()
{
    // The current and previous blocks start equal.
    std::copy(std::begin(InitialLiveBlock), std::end(InitialLiveBlock), LiveBlock);
    std::copy(std::begin(InitialLiveBlock), std::end(InitialLiveBlock), PreviousLiveBlock);
}

void TStreamDati::SetDefaultConfiguration()
{
    std::fill(std::begin(ConfigHeader), std::end(ConfigHeader), 0);
    // The name is stored one character per word from ConfigHeader[2]: sizeof(name) is 9, so i runs
    // 0..7 and fills words 2..9 without the terminator, while word 1 stays 0.
    ConfigHeader[0] = OfficialConfiguration;
    const char name[] = "Standard";
    for (size_t i = 0; i + 1 < sizeof(name); ++i)
        ConfigHeader[2 + i] = static_cast<uint8_t>(name[i]);
    std::fill(std::begin(NoteConfig), std::end(NoteConfig), 0);
    NumeroRighe = DefaultKMapSize;
    NumeroColonne = DefaultKMapSize;
    ClockFactor = DefaultClockFactor;
}

void TStreamDati::StopStartUp(const QString& text)
{
    ShowMessageBox(nullptr, text, ResourceAppName(), MB_OK | MB_ICONSTOP);
    // Only the box and the flag: the constructor goes on with its remaining steps.
    GasRegistryData->Tag = 0;
}

// Called once by the constructor, before the timer starts.
void TStreamDati::InitExtra()
{
}
