// TStreamDati: the application's one data module. It owns the components that connect the
// program to the outside (the poll timer, the protocol-library connector, the settings and the
// translator), holds the in-memory copy of the ECU configuration, identity and live data, and the
// flags that its accessors, the live poll, the configuration files and the transfer share.
#pragma once

#include "ComSerGas.h"
#include "GasConnection.h"
#include "GasRegistryData.h"
#include "IniFile.h"
#include "LiveFrame.h"
#include "PersCodes.h"
#include "Translator.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

    // ---- Parameter cache and write-through
    // How a setter marks the configuration once the ECU has its value: Ack marks modified and
    // clears the official mark after an acknowledged write; First marks modified before writing;
    // Always marks after the write whatever its result; Mod marks modified only; None marks nothing.
    enum class TMark { Ack, First, Always, Mod, None };
    // One write slot of the protocol object, called with the raw value to send.
    using TEcuWrite = std::function<bool(ComSerGas&, int raw)>;

    // Writes a value through to the ECU and stores in the cache what the ECU acknowledged: raw
    // bounded to the element width of spec, the way it travels. True when stored.
    bool WriteThroughField(int32_t& field, ParamSpec spec, int64_t raw, TMark mark, const TEcuWrite& write);
    // Runs one write slot: true when the ECU acknowledged it, or off-line (no port open), where the
    // protocol object accepts every write without sending. A port that is open without a session
    // (the link is lost) accepts nothing.
    bool WriteToEcu(const TEcuWrite& write, int raw);
    // Reads with one read slot; false without a session or when the read failed.
    bool ReadFromEcu(const std::function<bool(ComSerGas&)>& read);
    ComSerGas* Protocol() const;
    // Writes a session-bound ECU did not acknowledge, counted from start-up: a caller that runs a
    // series of writes compares it before and after to tell whether all of them went through.
    uint32_t RefusedWrites = 0;

    void SetOfficialConfig(bool on);
    bool IsOfficialConfig() const;
    static int IndexOfCode(const int* table, int count, int code);
    unsigned GetClockFactor() const { return static_cast<uint32_t>(ClockFactor); }
    unsigned GetEcuLevel() const { return static_cast<uint32_t>(EcuLevel); }

    static ParamSpec Spec(int n, uint32_t flags = 0) { return ParamIdTable[n & 0xFF] | flags; }
    // The lowest and highest value one element of spec carries (8 or 16 bits, signed or not).
    static std::pair<int32_t, int32_t> SpecRange(ParamSpec spec);
    // The raw value bounded to what one element of spec carries.
    static int32_t BoundToSpec(ParamSpec spec, int64_t raw);
    // Conversions between raw ECU values and units. The to-raw directions truncate toward zero
    // (nearest: of value + 0.5), but a value a rounding error short of a whole count, as decimals
    // like 0.29 x 100 are in binary, counts as that whole count.
    static int64_t TruncRaw(double value);
    static int64_t NearestRaw(double value) { return TruncRaw(value + 0.5); }
    double TimeFromRaw(int32_t raw) const;
    // Empty while the clock factor is 0: no raw count corresponds.
    std::optional<int64_t> TimeToRaw(double ms) const;
    static double VoltsFromRaw(int32_t raw);
    static int64_t VoltsToRaw(double volts) { return NearestRaw(volts * 255 * 0.2); }

    // ---- Variables by number: values in engineering units by parameter number
    static constexpr double UnknownVariable = 800000;
    double GetVariable(unsigned n);
    double GetVariableIndexed(int n, unsigned i);
    // 1 when the ECU acknowledged (or the value was already cached), 0 when the write failed or n
    // is not known, -1 for a negative n.
    int SetVariable(int n, double value);
    int SetVariableIndexed(int n, unsigned i, double value);

    // ---- ECU identity and customer codes
    static bool IsSecondFamilyType(int ecuType)
    {
        return ecuType == 20 || ecuType == 23 || ecuType == 71 || ecuType == 72;
    }
    bool ReadEcuIdentity();
    void SetOfflineIdentity(int ecuType);
    bool WriteCustomerCode(uint8_t code);
    bool WriteCustomerSubCode(int subCode);
    // False without a session, or when the ECU refused the command or did not come back ready.
    bool ApplySettingsAndRestart();
    void PollErrorState();
    bool Reconnect(unsigned timeoutMs);
    bool WaitEcuReady(unsigned timeoutMs);

    // ---- Sensor curves
    void LoadGasTempCurve(int typeWord);
    void LoadReducerTempCurve(bool fromEcu);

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
    QString MessEcuPartlyWritten; // shown before the error of a write that failed half-way

    std::unique_ptr<TIniFile> LanguageIni;

    uint8_t TransferBusy = 0;
    // Talks with the ECU under way further up the call stack (TEcuOperation): a connection, a
    // poll, a transfer, a firmware update, a self-calibration step. A box or a progress report of
    // one lets events run: the windows' ticks and a found ECU wait until it has ended.
    int EcuOperations = 0;
    bool EcuOperationUnderWay() const { return EcuOperations > 0; }
    // The running transfer moves data with a connected ECU: its writes fail also when the failure
    // ended the session, and a retry needs the session back.
    bool TransferOnLine = false;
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
    // The ECU-owned values (operating times, service record) the cache holds from the connected
    // ECU, by parameter number: read from it, or written to it and acknowledged. Only those go
    // back to an ECU; an off-line cache, or the link lost, forgets them.
    std::bitset<256> EcuOwnedFromEcu;
    void ForgetEcuOwnedValues() { EcuOwnedFromEcu.reset(); }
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

    // ---- Parameter cache: identity-related and ECU-only values
    int32_t EcuLevel = 0;
    int32_t Param18 = 0;
    int32_t Param23 = 0;
    int32_t Param24 = 0;
    int32_t Param25[10] = {};
    int32_t Param67 = 0;
    int32_t Param68 = 0;
    int32_t Param78 = 0;
    int32_t Param85 = 0;
    int32_t Param86[3] = {};
    int32_t Param88 = 0;
    int32_t Param153[10] = {};
    int32_t Param154[10] = {};
    int32_t Param181 = 0;
    int32_t Param182 = 0;
    int32_t Param234[12] = {};
    int32_t GasMinutes = 0;
    int32_t PetrolMinutes = 0;
    int32_t StatusWord = 0;

    // ---- Parameter cache: lambda
    int32_t TipoDiLambda = 0;
    int32_t RifLambda = 0;
    int32_t RitardoLetturaSonda = 0;
    int32_t TempoSondaFredda = 0;
    int32_t RifSupSondaFredda = 0;
    int32_t RifInfSondaFredda = 0;
    int32_t RifSupSondaCalda = 0;
    int32_t RifInfSondaCalda = 0;
    int32_t TipiLambda = 0;
    int32_t LambdaOffset = 0;

    // ---- Parameter cache: changeover, ignition and injection
    int32_t SmagrimentoExtra = 0;
    int32_t ChangeoverTempReducer = 0;
    int32_t ChangeoverTempGas = 0;
    int32_t GiriPerCambio = 0;
    int32_t RitardoMinimoCambio = 0;
    int32_t RitardoMinimoCambioHigh = 0;
    int32_t NumeroCilindri = 0;
    int32_t TipoDiTps = 0;
    int32_t TempoCicchetto = 0;
    int32_t AccensioneCambioPrt0013[4] = {};
    int32_t AccensioneCambioPrt0014 = 0;
    int32_t AccensioneCambioPrt0015 = 0;
    int32_t AccensioneCambioPrt0016 = 0;
    int32_t AccensioneCambioPrt0023 = 0;
    int32_t AccensioneCambioPrt0024 = 0;
    int32_t AccensioneCambioPrt0025[4] = {};
    int32_t GiriCutoff = 0;
    int32_t TempoCutoff = 0;
    int32_t TipoIniezione = 0;
    int32_t TempoInjContinua = 0;
    int32_t CorrenteMantenimento = 0;
    int32_t TempoRitBenzina = 0;
    int32_t TempoMaxCorrenteCutoff = 0;
    int32_t TempoMaxCorrente[2] = {};
    int32_t Cilindrata = 0;
    int32_t IniezionePrt0000 = 0;
    int32_t IniezionePrt0007[6] = {};
    int32_t IniezionePrt0008[4] = {};
    int32_t IniezionePrt0009[2] = {};
    int32_t IniezioneTInjBenzMaxCambio = 0;
    int32_t TempoSovrapposizione = 0;
    int32_t FreqHoldingCurrent = 0;
    int32_t ValPercHoldingCurrent = 0;
    int32_t SafetyTime = 0;
    int32_t KFactor = 0;
    int32_t KFactorParam[4] = {};
    int32_t TempoFuoriStabilizzato = 0;
    int32_t SafeDelay = 0;
    int32_t TInjBenzMaxCambio = 0;
    int32_t TempoMaxExtraInjBenz = 0;
    int32_t TempiExtraIniettate[3] = {};
    int32_t CorrSecondaBancata[12] = {};
    // The OBD connection type in the second family, which keeps the field of the first family's
    // OBD type for its acceleration enrichment.
    int32_t SecondFamilyObdType = 0;
    int32_t TemperaturaGasCaldo = 0;
    int32_t SogliaLetturaGiri = 0;
    int32_t OverPressure = 0;
    int32_t PressBassaRetropas = 0;
    int32_t SogliaFlussoSubsonico = 0;
    int32_t ParamMapEsterno[4] = {};

    // ---- Parameter cache: emulation
    int32_t EmulazionePrt0002 = 0;
    int32_t EmulazionePrt0007 = 0;
    int32_t EmulazionePrt0008[2] = {};
    int32_t EmulazionePrt0010[2] = {};
    int32_t EmulazionePrt0012 = 0;
    int32_t EmulazionePrt0013 = 0;
    int32_t EmulazionePrt0020 = 0;
    int32_t EmulazionePrt0021 = 0;
    int32_t EmulazionePosteriore[2] = {};
    int32_t LivelloAlto = 0;
    int32_t LivelloBasso = 0;
    int32_t RitardoGiriEmulazione = 0;
    int32_t SmagrimentoRientroCutoff = 0;
    int32_t NumeroIniettateSmagrimento = 0;
    int32_t TempoEmulazioneMagra = 0;
    int32_t SmagrimentoMin = 0;
    int32_t Text0001 = 0;
    int32_t Text0002 = 0;

    // ---- Parameter cache: generic sections, self-calibration
    int32_t Sez0003Prt0003 = 0;
    int32_t Sez0004Prt0000[2] = {};
    int32_t Sez0004Prt0001[4] = {};
    int32_t Sez0004Prt0002[2] = {};
    int32_t Sez0004Prt0003 = 0;
    int32_t Sez0005Prt0000 = 0;
    int32_t Sez0005Prt0001 = 0;
    int32_t Sez0005Prt0004 = 0;
    int32_t Sez0006Prt0000 = 0;
    int32_t Sez0006Prt0001[2] = {};
    int32_t TemperaturaAutotaratura = 0;
    int32_t SpostamentoTaratura = 0;
    int32_t GiriAutotaratura = 0;
    int32_t ParametriAutotaratura[3] = {};
    int32_t AutoCalibByteArray[10] = {};
    int32_t AutoCalibWordArray[10] = {};
    int32_t SoglieSestanti[10] = {};

    // ---- Parameter cache: temperature sensors and the ECU-held characteristic
    int32_t TipoSensoreTemperaturaGas = 0;
    int32_t ParametriTempMotore[5] = {};
    int32_t EcuTempMotore[30] = {};

    // ---- Parameter cache: injector times, pressure tables, ignition and calibration maps
    int32_t TempoChiusuraIniettore = 0;
    int32_t TempoAperturaIniettore = 0;
    int32_t TempoMortoIniettoreBenzina = 0;
    int32_t TempoMortoIniettoreGas = 0;
    int32_t KFiltro[3] = {};
    int32_t TInjDefault[16] = {};
    int32_t TInjFiltro[8] = {};
    int32_t ScartoMinimoTaratura[2] = {};
    static constexpr int InjectorNameSize = 20;
    char NomeIniettore[InjectorNameSize] = {};
    int32_t Sez0002Prt0000[15] = {};
    int32_t Sez0002Prt0001[15] = {};
    int32_t PressRetropassaggio[12] = {};
    int32_t RifPressAss[15] = {};
    int32_t CoeffPressAss[15] = {};
    int32_t EmulazionePrt0005[2] = {};
    int32_t RitardoEmulazioneRicca[12] = {};
    int32_t Opzione[2] = {};
    int32_t DifMaxLevel[12] = {};
    int32_t Text0003[16] = {};
    int32_t Text0004[16] = {};
    int32_t TemperaturaAccensioneGas[9] = {};
    int32_t RitardoPassaggioTempGas[8] = {};
    int32_t RitardoPassaggioGas[8] = {};
    int32_t AccensioneCambioPrt0019[12] = {};
    int32_t Sez0003Prt0000[12 * 12] = {};
    int32_t Sez0003Prt0001[12] = {};
    int32_t Sez0003Prt0002[12] = {};
    int32_t Sez0005Prt0003[12 * 6] = {};
    int32_t Sez0006Prt0002[8] = {};
    int32_t Sez0006Prt0003[8] = {};
    int32_t Sez0006Prt0004[8 * 8] = {};
    int32_t RifMapAnticipo[5] = {};
    int32_t RifGiriAnticipo[8] = {};
    int32_t MapAnticipo[5 * 8] = {};
    int32_t Sez0004Prt0006[12 * 12] = {};
    int32_t Sez0004Prt0007[6 * 6] = {};
    int32_t Sez0004Prt0008[6 * 6] = {};
    int32_t Sez0004Prt0009[6 * 6] = {};
    int32_t Sez0004Prt0010[6 * 6] = {};
    int32_t Sez0004Prt0011[3 * 6] = {};
    // ECU-only tables that are read and kept.
    int32_t Param203[18] = {};
    int32_t Param204[18 * 18] = {};
    int32_t Param205[18 * 18] = {};
    int32_t Param206[12] = {};
    // Whether the ECU knows these parameters (see the transfer's supported-byte rule).
    uint8_t PetrolRpmLimitSupported = 0;
    uint8_t SplitFuelAxisSupported = 0;
    uint8_t SplitFuelRpmSupported = 0;
    uint8_t InstantInjectionSupported = 0;
    uint8_t ActivationDelaySupported = 0;

    // ---- Accessors: option words, K map and injector sequences
    bool GetOptionFlag(unsigned n) const;
    void SetOptionFlag(unsigned n, bool on);
    bool GetOptionFlag2(unsigned n) const;
    void SetOptionFlag2(unsigned n, bool on);
    // Reads Flag1/Flag2 (or, with secondSet, Flag3/Flag4) back from the ECU into the cache, so
    // that the options show what the ECU has; false, with the cache kept, when the read failed.
    bool ReadOptionWordsFromEcu(bool secondSet);
    int GetBankCount() const;
    void SetBankCount(int banks);
    bool HasSecondBank() const;

    static constexpr int KMapRowCapacity = 13;
    static constexpr int KMapWidth = 12;
    // Rows and columns in use, bounded to what the map holds: the map has one row more.
    int GetKMapRows() const;
    int GetKMapColumns() const;
    unsigned GetKMapCell(int row, int col) const;
    void SetKMapCell(int row, int col, unsigned value);
    unsigned GetKMapRpmAxis(int i) const;
    void SetKMapRpmAxis(int i, int rpm);
    double GetKMapTinjAxis(int i) const;
    void SetKMapTinjAxis(int i, double ms);
    int GetAutoCalibCorrection(unsigned row, unsigned col) const;
    void SetAutoCalibCorrection(unsigned row, unsigned col, int value);
    void AddAutoCalibCorrection(unsigned row, unsigned col, int delta);

    // The gas-injector exclusion word (one bit per injector position, 16 bits) through the cache,
    // so that a later write of the whole configuration sends the new word; false when the ECU did
    // not acknowledge it, or in the second family, whose parameter of that number is another table.
    bool SetInjectorExclusionWord(int word);

    int GetInjectionSequence(unsigned row, unsigned i) const;
    void SetInjectionSequence(unsigned row, unsigned i, int value);
    void SetDefaultInjectionSequence();
    // 0 valid, -1 read failed, -2 not supported, -3 a cylinder twice, -4 a cylinder above 7,
    // -5 a used position marked unused.
    int VerifyInjectionSequence();
    bool RotateInjectionSequence(int n);

    // The option words as they travel, two to a parameter: Flag1 and Flag2, then Flag3 and Flag4.
    int32_t OptionWords[2] = {};
    int32_t OptionWords2[2] = {};
    int32_t& Flag1 = OptionWords[0];
    int32_t& Flag2 = OptionWords[1];
    int32_t& Flag3 = OptionWords2[0];
    int32_t& Flag4 = OptionWords2[1];
    int32_t MappaK[KMapRowCapacity * KMapWidth] = {};
    int32_t RifGiriK[KMapWidth] = {};
    int32_t RifTempiK[KMapWidth] = {};
    int32_t MappaCorrAutotaratura[16] = {};
    int32_t InjectionSequence[16] = {};

    // ---- Accessors: lambda, emission and level sensor
    unsigned GetEmissionRpmAxis(unsigned i) const;
    void SetEmissionRpmAxis(unsigned i, unsigned rpm);
    double GetLambdaReference(unsigned i) const;
    void SetLambdaReference(unsigned i, double value);
    double GetLambdaReferenceMap(unsigned row, unsigned col) const;
    void SetLambdaReferenceMap(unsigned row, unsigned col, double value);
    double GetEmissionPressureAxis(unsigned i) const;
    void SetEmissionPressureAxis(unsigned i, double bar);
    double GetEmissionDelay(unsigned row, unsigned col) const;
    double GetEmissionTinjAxis(unsigned i) const;
    void SetEmissionTinjAxis(unsigned i, double ms);
    double GetCutoffValue(unsigned i) const;
    void SetCutoffValue(unsigned i, double value);
    bool IsLambdaInverted() const;
    bool IsLambdaOffsetEmulation() const;
    void ResetLambdaReferences();
    bool ApplyLambdaTypeDefaults();
    bool IsLambdaProbeConnected(int probe) const;
    int GetLambdaProbePosition(int probe) const;
    void SetLambdaProbePosition(int probe, int position);
    int GetLevelSensorType() const;
    void SetLevelSensorType(int index);
    unsigned GetLevelThreshold(unsigned i) const;
    void SetLevelThreshold(unsigned i, unsigned value);
    bool IsLevelSensorInverted() const;
    int GetChangeoverMode() const;
    void SetChangeoverMode(int mode);
    int GetRpmSignalType() const;
    void SetRpmSignalType(bool on);
    bool IsRpmSignalTypeEnabled() const;
    void SetRpmSignalTypeEnabled(bool on);
    int GetTpsTypeBit0() const;

    int32_t RifGiri[12] = {};
    int32_t RiferimentiSondaLambda[12] = {};
    int32_t EmulazionePrt0000[36] = {};
    int32_t EmulazionePrt0001[4] = {};
    int32_t EmulazionePrt0003[48] = {};
    int32_t EmulazionePrt0004[4] = {};
    int32_t IniezionePrt0014[2] = {};
    int32_t TipoSensore = 0;
    int32_t RifSensore[4] = {};
    int32_t SavedChangeoverRpm = 0;

    // ---- Accessors: temperatures, pressures, split fuel and sensors
    double GetDiagnosisTemp(unsigned i) const;
    void SetDiagnosisTemp(unsigned i, double degrees);
    unsigned GetGasTempCorrection(unsigned i) const;
    void SetGasTempCorrection(unsigned i, unsigned value);
    unsigned GetReducerTempCorrection(unsigned i) const;
    void SetReducerTempCorrection(unsigned i, unsigned value);
    int GetGasTempCorrectionPoint(unsigned i) const;
    void SetGasTempCorrectionPoint(unsigned i, int degrees);
    int GetReducerTempCorrectionPoint(unsigned i) const;
    void SetReducerTempCorrectionPoint(unsigned i, int degrees);
    // The degrees the getter would show after the setter stored these degrees as breakpoint i.
    int StoredGasTempCorrectionPoint(unsigned i, int degrees) const;
    int StoredReducerTempCorrectionPoint(unsigned i, int degrees) const;
    double GetChangeoverReducerTemp(unsigned i) const;
    void SetChangeoverReducerTemp(unsigned i, double degrees);
    int GetChangeoverGasTempPoint(unsigned i) const;
    void SetChangeoverGasTempPoint(unsigned i, int degrees);
    int GetSwitchOnTempPoint(unsigned i) const;
    void SetSwitchOnTempPoint(unsigned i, int degrees);
    int GetGasTempSensorType() const;
    void SetGasTempSensorType(int type);
    int GetReducerTempSensorType() const;
    void SetReducerTempSensorType(int type);
    int GetEngineTempParam(unsigned i) const;
    int GetEngineTempPoint(unsigned i) const;
    // Re-encode the stored temperatures of one curve after its sensor or option changed, so
    // that they keep their degrees; nothing is written when the curve stayed the same.
    void ReencodeGasTemperatures();
    void ReencodeReducerTemperatures(bool reducerCurveFromEcu);

    void SetDiffPressureCorrection(unsigned i, double percent);
    double GetDiffPressurePoint(unsigned i) const;
    void SetDiffPressurePoint(unsigned i, double bar);
    int GetSplitFuelValue(unsigned i) const;
    void SetSplitFuelValue(unsigned i, int value);
    double GetSplitFuelAxis(unsigned i) const;
    void SetSplitFuelAxis(unsigned i, double bar);
    // The bar the getter would show after the setter stored this pressure (asks the ECU its
    // injector, as the setter does).
    double StoredSplitFuelAxis(double bar);
    int GetSensorCalibration(unsigned i) const;
    void SetSensorCalibration(unsigned i, int value);
    int ReadInjectorType(unsigned i);
    void SetInjectorType(unsigned i, int code);

    int32_t TempDiagnosi[4] = {};
    int32_t GasTempCoeff[9] = {};
    int32_t ReducerTempCoeff[9] = {};
    int32_t GasTempRif[10] = {};
    int32_t ReducerTempRif[10] = {};
    int32_t AccensioneCambioPrt0012[2] = {};
    int32_t AccensioneCambioPrt0018[9] = {};
    int32_t TemperaturaAccensione[9] = {};
    int32_t CoeffPressDiff[15] = {};
    uint8_t CoeffPressDiffByte = 0;
    int32_t RifPressDiff[15] = {};
    int32_t Sez0004Prt0004[10] = {};
    int32_t Sez0004Prt0005[10] = {};
    int32_t InjectorTypeEcu = 0;
    int32_t TipoIniettoreSoftware = 0;
    int32_t SensorCalibration[6] = {};

    // ---- Accessors: diagnosis, service record, texts and ECU features
    int GetDiagnosisWord(unsigned i, int kind);
    // Reads the five error words from the ECU into ErrorWords; false, with them kept, when the
    // read failed.
    bool ReadErrorWords();
    void SetDiagnosisWord(unsigned i, int kind, int value);
    int GetDiagnosisAction(unsigned row, unsigned col) const;
    void SetDiagnosisAction(unsigned row, unsigned col, int value);

    bool GetServiceFlag(int n) const;
    void SetServiceFlag(int n, bool on);
    int GetServiceInterval() const;
    int GetServicePin() const;
    const char* GetServiceText();
    // text: up to 20 characters are taken, fewer when it ends sooner; the rest is zero-padded.
    void WriteServiceRecord(int hours, int pin, const char* text);

    const char* GetConfigName();
    void SetConfigName(const char* text);
    const char* GetNoteConfig() const { return NoteConfig; }
    void SetNoteConfig(const char* text);
    void SetVehicleText(int kind, const char* text);

    bool HasInjectorHeating() const;
    bool HasLowGasTempCheck() const;
    bool HasRpmSignalSelection() const;
    bool HasSelectiveObdErrorClear() const;
    bool HasObdErrorClear() const;
    bool HasTwoCylinderOption() const;
    bool HasStartAndStop() const;
    bool HasFallbackStarts() const;
    bool HasExtraLevelSensor() const;
    bool HasReducerTempSensorSelection() const;

    int32_t Abilitazione[5] = {};
    int32_t Azione[9] = {};
    static constexpr int VehicleTextSize = 51;
    static constexpr int EuroTextSize = 11;
    char DescrizAuto[VehicleTextSize] = {};
    char Euro[EuroTextSize] = {};
    char Motore[VehicleTextSize] = {};
    char Centralina[VehicleTextSize] = {};
    char Cambio[VehicleTextSize] = {};
    char ConfigNameText[29] = {};
    char ServiceText[33] = {};

    // ---- Accessor write helpers: one element, one map cell or one whole array, written through
    // with the given mark; true when the ECU acknowledged and the cache took the value.
    bool WriteElementThrough(int32_t& field, ParamSpec spec, int index, int64_t raw, TMark mark);
    bool WriteCellThrough(int32_t& field, ParamSpec spec, int row, int col, int64_t raw, TMark mark);
    bool WriteScalarThrough(int32_t& field, ParamSpec spec, int64_t raw, TMark mark);
    bool WriteArrayThrough(int32_t* fields, int count, ParamSpec spec, const int32_t* values, TMark mark);
    // Reads a whole array parameter into a buffer as large as any reply and copies the first
    // count elements into out; false when the read failed.
    bool ReadArrayFromEcu(ParamSpec spec, int32_t* out, int count);

    // ---- Live poll, link supervision and transfer progress
    // What the poll reads by default: parameter 0 as 20 byte values, which identify the ECU.
    static int32_t DefaultLiveRequest() { return static_cast<int32_t>(Spec(0, psArray | 20u << psCountShift)); }
    // The default request, or a data-block number (1: the live frame).
    void SetLiveRequest(int request) { LiveRequest = request; }
    uint8_t* GetLiveBuffer() { return LiveBuffer; }
    // The live frame last read, decoded by its own length.
    TLiveFrame GetLiveFrame() const { return TLiveFrame::Decode(LiveBuffer, LiveBufferLength); }
    // Adds the bytes of one transferred block to TransferTotal and, with send, sends the
    // percentage of grandTotal to every open form.
    void AddTransferProgress(int paramWord, unsigned grandTotal, bool send);

    // ---- Transfer of the whole configuration between file, cache and ECU
    enum TTransferMode : int {
        tmLoadFile = 0x01,
        tmReadEcu = 0x02,
        tmSaveFile = 0x04,
        tmWriteEcu = 0x08,
        tmCheckInjector = 0x10,
        tmClearResetFlag = 0x20,
        tmLoadContainer = 0x40,
    };
    // The group bits of a transfer: a block moves when its mask shares a bit with the groups asked for.
    enum TTransferGroup : int {
        grEcu = 0x01,            // ECU-only values, the note, the injector sequences, most one-family blocks
        grKMap = 0x02,           // the K-map size, axes, open-loop times and map
        grInjectionTimes = 0x04, // the K-map time axis, the default injection times, the extra-injection limit
        grSettings = 0x10,       // option words, sensor types, lambda, changeover, the gas counter, the header
        grCalibration = 0x20,    // calibration values that do not depend on the injectors
        grInjectors = 0x40,      // calibration values that depend on the injectors or the fuel
    };
    static constexpr int AllGroups = 0x7FFFFFFF;
    // Moves the selected groups in the directions of mode; false when refused (already running)
    // or ended on an error that the user did not retry.
    bool TransferAll(int mode, const char* fileName, int resourceNumber, int groups, bool progress);
    // The bytes a run reports through AddTransferProgress, counted from the block table with the
    // K-map size in force (the note, which counts only the directions that run, not included).
    int32_t CountTransferBytes();

    uint8_t OptionFlags2Supported = 0;
    int32_t KMapResizeMode = 0;
    int32_t TOpenLoop[12] = {};
    int32_t Param13Block[5] = {};
    int32_t Param193Word = 0;
    int32_t TagliaIniettore = 0;
    int32_t IniezionePrt0003[8] = {};
    int32_t IniezionePrt0004[8] = {};
    int32_t IniezionePrt0005[5] = {};
    int32_t IniezionePrt0006[40] = {};
    int32_t AccensioneCambioPrt0017[18] = {};
    int32_t ProgrammingDate = 0;
    int32_t CentCubici = 0;
    int32_t Valvole = 0;
    int32_t NCilindri = 0;
    float Potenza = 0;
    int32_t AnnoVettura = 0;
    char FirmwareVersionText[20] = {};
    char ProgramVersionText[20] = {};
    char WindowsVersionText[81] = {};

public slots:
    void TimerIOTimer();

private:
    // The raw split-fuel breakpoint the setter writes for a pressure.
    int SplitFuelAxisRaw(double bar);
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

    // ---- Live poll steps
    bool ReadLiveRequest(ComSerGas& protocol);
    bool RestoreLiveLink(ComSerGas& protocol);
    void CheckEcuOnLink(ComSerGas& protocol);
    void ReportLinkLost(unsigned icon);
    void ClearLiveBuffer();

    // ---- Transfer steps
    void TransferOnce(int mode, const char* fileName, int resourceNumber, int groups, bool progress);
    void OpenTransferSource(int mode, const char* fileName, int resourceNumber);
    void OpenCheckedConfigFile();
    void CheckBuiltinSource();
    void CloseTransferSource(int mode, const char* fileName, int resourceNumber);
    void CheckInjector();
    void SendTransferCommand(uint8_t command, const QString& error);
    void TransferTail(int mode, const char* fileName, int resourceNumber, bool progress);
    void WriteVersionKeys();
    QString TransferFailText() const;
    bool InjectorRefused = false;
    // Writes between the begin-write command and an acknowledged apply command: a failure then
    // leaves the ECU partly written.
    bool EcuWriteOpen = false;
};

// The application's data module, created at start-up before the main window.
extern TStreamDati* StreamDati;
