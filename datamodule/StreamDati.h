// TStreamDati: the application's one data module. It owns the components that connect the
// program to the outside (the poll timer, the protocol-library connector, the settings and the
// translator), holds the in-memory copy of the ECU configuration, identity and live data, and the
// flags that its accessors, the live poll, the configuration files and the transfer share.
#pragma once

#include "ComSerGas.h"
#include "GasConnection.h"
#include "GasRegistryData.h"
#include "IniFile.h"
#include "Translator.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class TConfigIni;
class TTempCopy;

// The module's form values that name outside files: the libraries it loads and the folder that
// holds the program's language files.
struct TStreamDatiForm
{
    QString ProtocolDllName = QStringLiteral("ProtoTek.dll");
    QString LanguageFileProtocolDllName = QStringLiteral("SarnikEcu.dll"); // the variant with a language file
    QString LanguageDllName = QStringLiteral("Languages.dll");
    QString ProgramFolder; // empty: the running program's folder
};

class TStreamDati : public QObject
{
    Q_OBJECT

public:
    explicit TStreamDati(QObject* owner = nullptr, const TStreamDatiForm& form = TStreamDatiForm());
    ~TStreamDati() override;

    void SetModified() { Modified = 1; }
    bool IsModified() const { return Modified != 0; }
    void ClearModified() { Modified = 0; }

    // Fills the ten message texts in the current language and hands the caption and the six
    // protocol texts to the protocol object.
    void LoadMessageTexts();
    // A value of the language file; empty without a language file or without the key.
    QString ReadLanguageText(const QString& section, const QString& key) const;

    // Keeps a configuration-file key of fewer than FileCipherKeySize characters; false, with the
    // old key kept, for a longer one.
    bool SetFileCipherKey(const char* key);

    // Nothing to add at start-up; the constructor calls it once before it starts the timer.
    void InitExtra();

    static constexpr int FileCipherKeySize = 50;
    static constexpr int LiveBufferSize = 50;
    static constexpr int NoteConfigSize = 65;

    // Components.
    QTimer* TimerIO = nullptr;
    TGasConnection* GasConnection = nullptr;
    TGasRegistryData* GasRegistryData = nullptr; // its Tag is the start-up flag: 0 after a missing vital file
    TTranslator* Translator = nullptr;

    // The window that receives the module's WM_ECU_STATUS messages (the main window).
    WindowHandle MainWindow = nullptr;

    // Configuration-file layer: one source open at a time, read and written through its plain copy.
    // The open operations and a failed save throw TTransferError with the message text.
    const QString& SetFileName(const QString& name);
    void OpenConfigFile(bool decipher);
    void CloseConfigFile(bool discard);
    void OpenBuiltinConfig(int resourceNumber);
    void OpenBuiltinContainer(int resourceNumber);
    void DiscardConfigFile();
    void DiscardContainerConfig();
    bool IniReadInteger(int32_t& out, const char* key, const char* section) const;
    bool IniReadBool(uint8_t& out, const char* key, const char* section) const;
    bool IniReadString(char* dst, const char* key, const char* section, int len) const;
    void IniWriteBool(uint8_t value, const char* key, const char* section);
    void IniWriteInteger(int32_t value, const char* key, const char* section);
    void IniWriteString(const char* text, const char* key, const char* section);

    QString FileName = QStringLiteral("default"); // the configuration file a load or save uses
    uint8_t ConfigFileOpen = 0;
    char FileCipherKey[FileCipherKeySize] = {};
    std::unique_ptr<TConfigIni> ConfigIni; // the open source; null while none is open
    std::unique_ptr<TTempCopy> ConfigCopy; // its plain copy, removed when the source closes

    QString MessErrReadFile;
    QString MessErrReadResource;
    QString MessErrInitLoadSave;
    QString MessErrEndLoadSave;
    QString MessDllErrReply;
    QString MessErrInjNotComp0;
    QString MessErrInjNotComp1;
    QString MessErrConn;
    QString MessRetray;
    QString MessContinue;

    std::unique_ptr<TIniFile> LanguageIni;

    uint8_t TransferBusy = 0;
    uint8_t SecondFamily = 0;
    uint8_t WriteThrough = 0;
    int32_t TransferGrandTotal = 0;
    int32_t TransferTotal = 0;
    uint8_t LastErrorState = 0;
    int32_t ConfigHeader[30] = {};
    int32_t LiveBlock[20] = {};
    int32_t PreviousLiveBlock[20] = {};
    int32_t ErrorWords[5] = {};
    int32_t ServiceRecord[25] = {};
    uint8_t ServiceDataSupported = 0;
    union {
        EcuIdentity Identity = {};
        struct
        {
            uint8_t CustomerCode;
            uint8_t EcuType;
            uint8_t FirmwareMinor;
            uint8_t FirmwareMajor;
        };
    };
    int32_t CustomerSubCode = 0;
    uint8_t LambdaProbesSupported = 0;
    uint8_t LiveBuffer[LiveBufferSize] = {};
    int32_t LiveRequest = 0;
    int32_t PreviousLiveRequest = 0;
    uint8_t EcuChanged = 0;
    int32_t LiveBufferLength = 0;
    int32_t ClockFactor = 0;
    int32_t EcuInfoBlock[30] = {};
    uint8_t EcuInfoSupported = 0;
    uint8_t Modified = 0;

    // Parameter cache fields set at start-up.
    char NoteConfig[NoteConfigSize] = {};
    int32_t NumeroRighe = 0;
    int32_t NumeroColonne = 0;

public slots:
    void TimerIOTimer();

private:
    void CreateComponents(const TStreamDatiForm& form);
    void OpenSettings();
    void OpenLanguageFile();
    bool LanguageFileIsUsable(const QString& name) const;
    void ConfigureProtocol();
    void TakeFileCipherKey();
    void ComputeTransferGrandTotal();
    void FillLiveBlocks();
    void SetDefaultConfiguration();
    void OpenBuiltin(int resourceNumber, const std::function<bool(QByteArrayView, const QString&)>& writePlain);
    void TakeSource(std::unique_ptr<TTempCopy> copy, std::unique_ptr<TConfigIni> ini);
    void StopStartUp(const QString& text);
    bool UsesLanguageFile() const;

    QString ProgramFolder;
    QString LanguageFileProtocolDllName;
};

// The application's data module, created at start-up before the main window.
extern TStreamDati* StreamDati;
