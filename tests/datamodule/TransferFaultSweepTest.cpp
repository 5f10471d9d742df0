// A line fault at every moment of a whole-configuration write and read against the simulated ECU:
// the line dropped, the ECU silent or busy past the retries, one reply garbled. Whatever the moment,
// the transfer never reports success for a run that did not happen, names the failure, touches no
// file, leaves no ECU value marked as this ECU's, and the ECU, read again once the line is back,
// holds the old configuration or the new one, or the user was told it was left partly written.
#include "ParamFixture.h"

#include "FakeClock.h"
#include "LineFault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr int All = TStreamDati::AllGroups;
constexpr int Retries = 1;
constexpr int FaultReplyTimeout = 5;
constexpr int EvenPoints = 60;

// Sleeps count forty times over: the reconnection window of a retry ends after two attempts
// instead of forty, each of which waits for the real reply time-out of a dead line.
class TRushingClock : public TFakeClock
{
public:
    void Sleep(uint32_t ms) override { TFakeClock::Sleep(ms * 40); }
};

// Points spread evenly over a run of count frames, and the given frames.
std::set<int> EvenlySpread(int count, std::initializer_list<int> required)
{
    std::set<int> points(required.begin(), required.end());
    for (int k = 0; k < EvenPoints; ++k)
        points.insert(k * (count - 1) / (EvenPoints - 1));
    return points;
}

// The frames a sweep strikes: the points spread evenly, and the first and last frame of each run
// of equal requests (a block, or the rows of a map).
std::vector<int> SweepPoints(const std::vector<std::vector<uint8_t>>& trace, std::initializer_list<int> required)
{
    const int count = static_cast<int>(trace.size());
    std::set<int> points = EvenlySpread(count, required);
    const auto head = [&](int i) { return std::make_pair(trace[size_t(i)].at(0), trace[size_t(i)].at(1)); };
    for (int i = 0; i < count; ++i) {
        if (i == 0 || head(i) != head(i - 1))
            points.insert(i);
        if (i == count - 1 || head(i) != head(i + 1))
            points.insert(i);
    }
    return {points.begin(), points.end()};
}

int IndexOf(const std::vector<std::vector<uint8_t>>& trace, uint8_t header, uint8_t id)
{
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].size() >= 2 && trace[i][0] == header && trace[i][1] == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace

class TransferFaultSweep : public TParamFixture, public testing::WithParamInterface<TLineFault>
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Dati->MessErrInitLoadSave = QStringLiteral("Cannot transfer");
        Dati->MessErrEndLoadSave = QStringLiteral("Cannot finish");
        Dati->MessErrConn = QStringLiteral("No ECU");
        Dati->MessRetray = QStringLiteral("Retry?");
        Dati->MessEcuPartlyWritten = PartlyWritten;
        Gas()->SetRetries(Retries);
        Gas()->SetReplyTimeout(FaultReplyTimeout);
        // The new configuration: the built-in defaults, saved off line as a file.
        ASSERT_TRUE(Run(TStreamDati::tmLoadFile));
        ASSERT_TRUE(Run(TStreamDati::tmSaveFile, File.constData()));
        FileBytes = ReadFile();
        Listing = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_NO_FATAL_FAILURE(Connect());
        OldEcu = EcuParams();
    }

    bool Run(int mode, const char* file = "") { return Dati->TransferAll(mode, file, 0, All, false); }

    TParamTable EcuParams()
    {
        TParamTable table;
        Sim.Edit([&](TEcuModel& ecu) { table = ecu.Params; });
        return table;
    }

    void SetEcuParams(const TParamTable& table)
    {
        Sim.Edit([&](TEcuModel& ecu) { ecu.Params = table; });
    }

    // The ids of the parameters whose values differ.
    static std::string Differing(const TParamTable& a, const TParamTable& b)
    {
        std::ostringstream ids;
        for (size_t i = 0; i < a.All().size(); ++i)
            if (a.All()[i].Raw != b.All()[i].Raw)
                ids << int(a.All()[i].Id) << ' ';
        return ids.str();
    }

    QByteArray ReadFile() const
    {
        QFile file(QString::fromLocal8Bit(File));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The boxes shown since `from`: each names its failure, the ECU left partly written first
    // where the run says so.
    void ExpectNamedFailures(size_t from)
    {
        const QStringList causes = {QStringLiteral("Cannot transfer Retry?"), QStringLiteral("Cannot finish Retry?"),
                                    QStringLiteral("No ECU Retry?")};
        ASSERT_GT(Boxes.Shown().size(), from) << "a failure without a message";
        for (size_t i = from; i < Boxes.Shown().size(); ++i) {
            QString text = Boxes.Shown()[i].Text;
            if (text.startsWith(PartlyWritten + u'\n'))
                text.remove(0, PartlyWritten.size() + 1);
            EXPECT_TRUE(causes.contains(text)) << Boxes.Shown()[i].Text.toStdString();
        }
    }

    bool LastBoxSaysPartlyWritten() const
    {
        return !Boxes.Shown().empty() && Boxes.Shown().back().Text.startsWith(PartlyWritten + u'\n');
    }

    // The run after a failure is done: the line comes back, the session opens again and a read of
    // the whole configuration succeeds.
    void ReadAgainOnceTheLineIsBack()
    {
        Sim.RestoreLine();
        Sim.ClearFaults();
        if (!Gas()->IsConnected()) {
            ASSERT_TRUE(Gas()->Connect());
        }
        const size_t boxes = Boxes.Shown().size();
        ASSERT_TRUE(Run(TStreamDati::tmReadEcu)) << "the read after the line came back";
        ASSERT_EQ(Boxes.Shown().size(), boxes);
        EXPECT_FALSE(Dati->EcuOwnedFromEcu.none()) << "a good read marks the ECU's own values again";
    }

    // The configuration file and its folder are as the save left them.
    void ExpectFilesUntouched()
    {
        EXPECT_EQ(ReadFile(), FileBytes);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), Listing);
    }

    const QString PartlyWritten = QStringLiteral("ECU partly written");
    QTemporaryDir Dir;
    const QByteArray File = QFile::encodeName(Dir.filePath(QStringLiteral("new.cfg")));
    QByteArray FileBytes;
    QStringList Listing;
    TParamTable OldEcu;
};

// The file is loaded and written into the ECU between the begin-write and apply commands, the
// ECU restarts and the session opens again.
TEST_P(TransferFaultSweep, WholeWriteIntoTheEcu)
{
    const TLineFault fault = GetParam();
    const int mode = TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu;
    ASSERT_TRUE(Run(TStreamDati::tmReadEcu));
    Sim.ClearTrace();
    ASSERT_TRUE(Run(mode, File.constData()));
    const auto trace = Sim.Trace();
    const TParamTable newEcu = EcuParams();
    ASSERT_NE(Differing(OldEcu, newEcu), "");
    const int beginWrite = IndexOf(trace, 0x01, 17);
    const int apply = IndexOf(trace, 0x01, 18);
    ASSERT_GE(beginWrite, 0);
    ASSERT_GT(apply, beginWrite);

    // Where the line stays dead the user also asks for a retry, which must fail again rather than
    // run off line; the retry does not depend on the block, so the spread points are enough.
    const std::set<int> retried = EvenlySpread(static_cast<int>(trace.size()), {beginWrite, apply});
    for (const int n : SweepPoints(trace, {beginWrite, apply})) {
        SCOPED_TRACE(testing::Message() << LineFaultName(fault) << " at frame " << n << " of " << trace.size());
        SetEcuParams(OldEcu);
        if (!Gas()->IsConnected()) {
            ASSERT_TRUE(Gas()->Connect());
        }
        const size_t boxes = Boxes.Shown().size();
        const bool retry = fault == TLineFault::DropLine && retried.count(n) > 0;
        Boxes.ClearAnswers();
        if (retry) {
            Boxes.Answer(IDYES);
        }
        Boxes.Answer(IDNO);
        ArmLineFault(Sim, fault, n, Retries + 1);
        bool ok = false;
        {
            TRushingClock clock;
            ok = Run(mode, File.constData());
        }
        // The other faults end by themselves: a garbled reply is sent again, and the reconnection
        // after the apply command waits longer than silence or busy replies last.
        if (fault == TLineFault::DropLine) {
            EXPECT_FALSE(ok);
        }
        if (ok) {
            EXPECT_EQ(Boxes.Shown().size(), boxes);
        } else {
            ExpectNamedFailures(boxes);
            EXPECT_EQ(Boxes.Shown().size(), boxes + (retry ? 2 : 1));
            EXPECT_FALSE(Gas()->IsConnected());
            EXPECT_TRUE(Dati->EcuOwnedFromEcu.none());
        }
        ExpectFilesUntouched();
        const bool partly = !ok && LastBoxSaysPartlyWritten();
        ReadAgainOnceTheLineIsBack();

        const TParamTable ecu = EcuParams();
        const std::string fromOld = Differing(OldEcu, ecu);
        const std::string fromNew = Differing(newEcu, ecu);
        if (ok) {
            EXPECT_EQ(fromNew, "") << "a write reported done left the ECU without the new configuration";
        } else if (!fromOld.empty() && !fromNew.empty()) {
            EXPECT_TRUE(partly) << "a silent mix; written: " << fromOld << "not written: " << fromNew;
        }
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The whole configuration is read from the ECU into the cache.
TEST_P(TransferFaultSweep, WholeReadFromTheEcu)
{
    const TLineFault fault = GetParam();
    Sim.ClearTrace();
    ASSERT_TRUE(Run(TStreamDati::tmReadEcu));
    const auto trace = Sim.Trace();

    for (const int n : SweepPoints(trace, {})) {
        SCOPED_TRACE(testing::Message() << LineFaultName(fault) << " at frame " << n << " of " << trace.size());
        if (!Gas()->IsConnected()) {
            ASSERT_TRUE(Gas()->Connect());
        }
        const size_t boxes = Boxes.Shown().size();
        Boxes.ClearAnswers();
        Boxes.Answer(IDNO);
        ArmLineFault(Sim, fault, n, Retries + 1);
        bool ok = false;
        {
            TRushingClock clock;
            ok = Run(TStreamDati::tmReadEcu);
        }
        // Only a garbled reply can be made good by sending the request again.
        if (fault != TLineFault::GarbledReply) {
            EXPECT_FALSE(ok);
        }
        if (ok) {
            EXPECT_EQ(Boxes.Shown().size(), boxes);
        } else {
            ExpectNamedFailures(boxes);
            EXPECT_FALSE(LastBoxSaysPartlyWritten());
            EXPECT_FALSE(Gas()->IsConnected());
            EXPECT_TRUE(Dati->EcuOwnedFromEcu.none());
        }
        ExpectFilesUntouched();
        ReadAgainOnceTheLineIsBack();
        EXPECT_EQ(Differing(OldEcu, EcuParams()), "") << "a read changed the ECU";
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, TransferFaultSweep, EveryLineFault(), LineFaultTestName);
