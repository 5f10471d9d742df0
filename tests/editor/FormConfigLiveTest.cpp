// The configuration window's live panel against a simulated ECU: who polls while the window is
// open, what the panel shows of crafted live frames, the schedule of the OBD block and error
// reads, and the operating point on the K map.
#include "FormConfigFixture.h"

#include "DrawGrid.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

constexpr uint8_t LiveBlock = 1;
constexpr uint8_t ObdBlock = 8;
constexpr int ErrorWordsId = 29; // first family
constexpr int32_t SingleBankBit = 1 << 2; // Flag1

// A live frame built field by field; 30 bytes unless cut.
struct TFrame
{
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(30, 0);

    TFrame& Word(int at, int value)
    {
        Bytes[size_t(at)] = uint8_t(value);
        Bytes[size_t(at) + 1] = uint8_t(value >> 8);
        return *this;
    }
    TFrame& Byte(int at, int value)
    {
        Bytes[size_t(at)] = uint8_t(value);
        return *this;
    }
    TFrame& Cut(size_t length)
    {
        Bytes.resize(length);
        return *this;
    }
};

struct TPanelCase
{
    const char* Name;
    std::function<TFrame()> Frame;
    std::map<std::string, const char*> Labels; // label name -> text ('.' for the decimal separator)
    std::map<std::string, bool> Visible;
};

// The simulated car's clock factor: 2560 ns a count.
const TPanelCase PanelCases[] = {
    {"RunningOnGas",
     [] {
         return TFrame()
             .Word(0, 2500)
             .Word(6, 1250)   // 3.2 ms
             .Word(8, 1000)   // 2.56 ms
             .Byte(11, 0x10 | 0x20)
             .Word(14, 1234)  // gas 1.23 bar
             .Word(17, -1000) // manifold -1.00 bar
             .Byte(20, uint8_t(int8_t(-4)))
             .Word(24, 500)   // 1.28 ms
             .Word(28, 0);
     },
     {{"LabGiri", "2500"},
      {"LabApMot", "3.20"},
      {"LabApMotBenz", "2.56"},
      {"LabApMot2", "1.28"},
      {"LabApMot2Benz", "0.00"},
      {"LabPressione", "1.23"},
      {"LabPressioneColl", "-1.00"},
      {"LabCorrGas", "-4"}},
     {{"ImageGasFuel", true}, {"ImagePetrolFuel", false}, {"LabCutoff", false}}},
    {"NoReadingsAreNotAvailable",
     [] { return TFrame().Word(14, 9).Word(17, -9).Byte(11, 0x04); },
     {{"LabPressione", "n.a."}, {"LabPressioneColl", "n.a."}, {"LabTempGas", "n.a."}, {"LabTempRid", "n.a."}},
     {{"LabCutoff", true}, {"ImagePetrolFuel", true}, {"ImageGasFuel", false}}},
    {"HotTemperaturesStopAt110",
     [] { return TFrame().Byte(12, 1).Byte(16, 1); },
     {{"LabTempGas", "110"}, {"LabTempRid", "110"}},
     {}},
    // A frame of 19 bytes carries no second bank: its readouts keep their values.
    {"ShortFrameKeepsTheSecondBank",
     [] { return TFrame().Word(0, 900).Word(24, 700).Cut(19); },
     {{"LabGiri", "900"}, {"LabApMot2", "1.28"}},
     {}},
};

class ConfigPanel : public TFormConfigFixture, public testing::WithParamInterface<TPanelCase>
{
};

} // namespace

TEST_P(ConfigPanel, ShowsTheFrame)
{
    const TPanelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    StreamDati->Translator->SetLanguage(1);
    StreamDati->Flag1 &= ~SingleBankBit;
    Open();
    // The second bank's last values come from a full frame first.
    Sim.SetBlock(LiveBlock, TFrame().Word(24, 500).Bytes);
    FormConfig->TimerDatiTimer();
    Sim.SetBlock(LiveBlock, c.Frame().Bytes);
    FormConfig->TimerDatiTimer();
    for (const auto& [name, text] : c.Labels) {
        auto* label = FormConfig->findChild<QLabel*>(QString::fromStdString(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), Shown(text)) << name;
    }
    for (const auto& [name, visible] : c.Visible) {
        auto* widget = FormConfig->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(!widget->isHidden(), visible) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ConfigPanel, testing::ValuesIn(PanelCases),
                         [](const testing::TestParamInfo<TPanelCase>& info) { return std::string(info.param.Name); });

class ConfigLive : public TFormConfigFixture
{
};

// While the window is shown it polls the live frame from its own tick and the data module's timer
// rests; closing it gives the data module back its own request and timer.
TEST_F(ConfigLive, PollsTheLiveFrameWhileShown)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    StreamDati->TimerIO->start();
    Open();
    EXPECT_FALSE(StreamDati->TimerIO->isActive());
    FormConfig->TimerDatiTimer();
    EXPECT_EQ(Frames(fgReadBlock, LiveBlock), 1u);
    EXPECT_EQ(Frames(fgReadArray, 0), 0u);

    FormConfig->close();
    EXPECT_FALSE(FormConfig->TimerDati->isActive());
    EXPECT_TRUE(StreamDati->TimerIO->isActive());
    Sim.ClearTrace();
    StreamDati->TimerIOTimer();
    EXPECT_EQ(Frames(fgReadBlock), 0u);
    EXPECT_EQ(Frames(fgReadArray, 0), 1u);
}

// Ticks count 0..100: the OBD block is read on every sixth tick off its pages and on every tick
// on the K-map page; the error words on every twentieth, all five while they are clear.
TEST_F(ConfigLive, ReadsTheObdBlockAndTheErrorsOnTheirTicks)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    for (int tick = 0; tick <= 100; ++tick)
        FormConfig->TimerDatiTimer();
    EXPECT_EQ(FormConfig->TickCount, 0u);
    EXPECT_EQ(Frames(fgReadBlock, ObdBlock), 17u);
    EXPECT_EQ(Frames(fgReadArray, ErrorWordsId), 6u * 5u);

    Sim.ClearTrace();
    FormConfig->SelectPage(3);
    for (int tick = 0; tick < 10; ++tick)
        FormConfig->TimerDatiTimer();
    EXPECT_EQ(Frames(fgReadBlock, ObdBlock), 10u);
}

// The OBD block's trims and the ECU's errors reach the page and the panel.
TEST_F(ConfigLive, ShowsTheTrimsAndTheErrorState)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    StreamDati->Translator->SetLanguage(1);
    Open();
    std::vector<uint8_t> obd(20, 0);
    obd[0] = 0x02 | 0x04; // bank 1: fast and slow trims
    obd[4] = 128 + 9;     // +7.03 %
    obd[5] = 128 - 5;     // -3.91 %
    obd[10] = 0x03;       // link up, state good
    Sim.SetBlock(ObdBlock, obd);
    Sim.SetParam(ErrorWordsId, 2, 0x40);
    FormConfig->TimerDatiTimer();

    TTabKCoefficienti* k = FormConfig->TabKCoefficienti;
    EXPECT_EQ(k->LabCorrFast0->text(), Shown("7.0"));
    EXPECT_EQ(k->LabCorrSlow0->text(), Shown("-3.9"));
    EXPECT_EQ(k->LabCorrFast1->text(), QStringLiteral("n.a."));
    EXPECT_FALSE(k->LabCorrFast1->isEnabled());
    EXPECT_FALSE(FormConfig->TabAutoTar->ImageObdOk->isHidden());
    EXPECT_TRUE(FormConfig->TabAutoTar->ImageObdKo->isHidden());
    EXPECT_FALSE(FormConfig->ImageError->isHidden());
    EXPECT_TRUE(FormConfig->ImageNotError->isHidden());
    EXPECT_TRUE(FormConfig->LabelError->isEnabled());
    EXPECT_EQ(Frames(fgReadArray, ErrorWordsId), 3u); // words 0 to 2: the poll stops at the first set
}

// The ball follows the engine on the K map: on a breakpoint it sits at its cell's centre.
TEST_F(ConfigLive, PlacesTheOperatingPointOnTheKMap)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    FormConfig->SelectPage(3);
    const unsigned rpm = StreamDati->GetKMapRpmAxis(2);
    Sim.SetBlock(LiveBlock, TFrame().Word(0, int(rpm)).Bytes);
    FormConfig->TimerDatiTimer();
    const QRect cell = FormConfig->TabKCoefficienti->DrawGridK->CellRect(3, 1);
    EXPECT_EQ(FormConfig->CursorX, cell.left() + cell.width() / 2);
    EXPECT_EQ(FormConfig->CursorY, cell.top());
}
