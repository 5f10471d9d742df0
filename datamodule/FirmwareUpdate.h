// TFirmwareUpdate: replaces the ECU's firmware with the image of an enciphered firmware file, apart
// from any window. It finds the ECU, checks the file against it, keeps what the new firmware would
// lose (customer code and sub-code, service record, running-time counters, parameter 86), has the
// protocol library download the image through the boot loader with up to five attempts, reaches
// the ECU again and gives it its data back. Nothing reaches the ECU's boot loader before the file
// has passed every check, and an update that cannot keep the ECU's data does not start.
//
// It shows nothing: the window that runs it learns through its host where the update stands
// (wait window, progress, messages between attempts, the reconnect question) and shows the result.
#pragma once

#include "ComSerGas.h"
#include "EncryptedFile.h"

#include <QString>

#include <array>
#include <optional>

class TStreamDati;

class TFirmwareUpdate
{
public:
    enum class TOutcome
    {
        Updated,        // the new firmware runs and the ECU has its data back
        NoEcu,          // P01: no interface with an ECU answered
        WrongExtension, // P02: the file's extension is not the ECU type's
        Unreadable,     // P03: the file cannot be opened or is too short
        NotAContainer,  // P04: no firmware container, or no image of sendable records inside
        DownloadFailed, // P05 to P12, P1000 and above: Detail holds the last attempt's result
        Incompatible,   // P13/n: Detail holds the header check's result
        NotRestored,    // P14: the new firmware did not take back the identity, counters or service data
        NotWrittenBack, // P15: the configuration could not be written back
        EcuDataUnread,  // P16: the ECU's own data could not be read before the download
        ServiceLocked,  // P17: the ECU's service record forbids the update
        NotReconnected, // C01: the ECU did not answer after the download, and the installer gave up
        NotIdentified,  // C02: the ECU answered after the download but could not be identified
        ServiceManaged, // service management is on in the configuration: ends without a message
    };
    struct TResult
    {
        TOutcome Outcome = TOutcome::Updated;
        int Detail = 0;
    };

    // What the window shows of an update, in the order the update reaches it.
    class THost
    {
    public:
        virtual ~THost() = default;
        // The ECU's data is kept and the file is read next; the window that receives the
        // download's progress.
        virtual WindowHandle Preparing() = 0;
        // A download attempt ended with this result, and another attempt follows.
        virtual void AttemptFailed(int result) = 0;
        // The image is in; the ECU restarts and is reached again.
        virtual void Reconnecting() = 0;
        // The ECU does not answer after the download: true tries again.
        virtual bool RetryConnect() = 0;
        // The ECU runs the new firmware and gets its data back.
        virtual void Restoring() = 0;
    };

    static constexpr int DownloadAttempts = 5;
    // The reply time-out of the download, in ms.
    int DownloadReplyTimeoutMs = 3000;

    explicit TFirmwareUpdate(TStreamDati& data);

    // This program's version as the firmware's header compares it (major << 8 | minor).
    void SetProgramNumber(int number) { ProgramNumber = number; }

    // Service management is on in the configuration in memory: the update is not offered.
    bool ServiceManaged() const;

    // The update with the firmware file fileName.
    TResult Run(const QString& fileName, THost& host);

    // Whether an update that ended so reached the download.
    static bool Downloaded(TOutcome outcome);
    // The error code of a result ("P07", "P13/3", "P1004", "C01"); empty for Updated and
    // ServiceManaged.
    static QString Code(const TResult& result);
    // The error code of a download result (P05 to P12, or P and the number of a refused record).
    static QString DownloadCode(int result);

private:
    // What is kept of the ECU before the download; a value the ECU does not have stays empty.
    struct TEcuData
    {
        EcuIdentity Identity = {};
        bool InBootLoader = false;
        bool WasOnLine = false;   // a session was open when the update began
        bool CacheIsEcus = false; // the configuration in memory is this ECU's: it is written back
        int SubCode = 0;          // 0x10000: the ECU has none
        std::optional<std::array<int, 25>> ServiceRecord;
        std::optional<std::array<int, 2>> Counters; // running time on gas and on petrol, 20-minute units
        std::optional<std::array<int, 3>> Param86;
    };

    TResult FindAndCheck(const QString& fileName, TEcuData& ecu);
    TResult ReadEcuData(TEcuData& ecu);
    template <size_t N> bool ReadKept(ParamSpec spec, std::optional<std::array<int, N>>& kept);
    TResult Update(const QString& fileName, const TEcuData& ecu, THost& host);
    TResult ReadImage(const QString& fileName, FirmwareBlockPtr& image);
    int Program(const FirmwareBlock* image, WindowHandle progress, THost& host);
    TResult ReachAgain(THost& host);
    TResult GiveBack(const TEcuData& ecu);

    TStreamDati& Data;
    int ProgramNumber = 0;
};
