// The wireless manager's network and spectrum pages: scans over channel ranges, the node list,
// connecting and disconnecting the module, aborting, and the spectrum bars.
#include "FormLightFixture.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtCharts/QLineSeries>

#include "wireless/VixSpectrumChart.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Returns the four column texts of one top-level row; the row must exist.
std::vector<QString> Row(const QTreeWidget* list, int row)
{
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
}

} // namespace

class FormLightNetwork : public FormLight
{
protected:
    void SetUp() override
    {
        FormLight::SetUp();
        Stick.Edit([](TStickState& s) {
            // There are three bystanders: NEIGHBOUR on channel 11 with a PIN and partner 0x0404, a
            // nameless one also on channel 11, and FAR on channel 4, off the stick's channel.
            s.Bystanders = {TStickRadio{.Address = 0x0303, .Name = "NEIGHBOUR", .Pin = "4321", .Channel = 11,
                                        .Partner = 0x0404},
                            TStickRadio{.Address = 0x0505, .Name = "", .Channel = 11},
                            TStickRadio{.Address = 0x0606, .Name = "FAR", .Channel = 4}};
        });
    }

    // The channels the stick was set to, in order.
    std::vector<int> StickChannels() const
    {
        std::vector<int> channels;
        // Only commands aimed at the stick that carry a channel byte are counted, so channel
        // changes sent to the module are left out.
        for (const TStickPacket& p : Stick.PacketsOf(VixCmdSetChannel))
            if (p.Target == VixStick && !p.Payload.empty())
                channels.push_back(p.Payload[0]);
        return channels;
    }

    void Scan(const QString& first, const QString& last)
    {
        Form->EditStartCh->setText(first);
        Form->EditEndCh->setText(last);
        // Clearing before the click makes the recorded packets belong to this scan only.
        Stick.ClearPackets();
        Form->ButtonScanClick();
    }
};

TEST_F(FormLightNetwork, AScanListsTheNamedDevicesAndReconnectsTheModule)
{
    OpenOwn();
    Scan("11", "11");
    ASSERT_EQ(Form->ListDevice->topLevelItemCount(), 2);
    // Addresses and partners show in decimal: 0x0202 is 514, 0x0303 is 771 and the partner 0x0404
    // is 1028. The module's partner is the stick, 257.
    EXPECT_THAT(Row(Form->ListDevice, 0), ElementsAre("MODULE", "514", "11", "CONNECTED(257)"));
    EXPECT_THAT(Row(Form->ListDevice, 1), ElementsAre("NEIGHBOUR", "771", "11", "CONNECTED(1028)"));
    EXPECT_EQ(Vix().GetNodes().size(), 3u); // the nameless device is kept but not listed
    EXPECT_FALSE(Form->ListDevice->topLevelItem(1)->icon(0).pixmap(16).toImage() ==
                 Form->ListDevice->topLevelItem(0)->icon(0).pixmap(16).toImage()); // padlock on the protected one
    // The summary box puts the number of devices listed, 2, between entries 30 and 31.
    EXPECT_THAT(Texts(), ElementsAre(Entry(30) + "2" + Entry(31)));
    ASSERT_NE(Vix().GetCurrentNode(), nullptr);
    EXPECT_STREQ(Vix().GetCurrentNode()->Name, "MODULE");
    EXPECT_TRUE(Vix().GetCurrentNode()->Connected);
    EXPECT_TRUE(Form->ButtonDisconnectMcu->isEnabled());
    EXPECT_TRUE(Form->ButtonConnectMcu->isEnabled());
    EXPECT_TRUE(Form->ButtonAbort->isHidden());
    // After the scan the channel label is back to entry 29 and the dialog is idle.
    EXPECT_EQ(Form->LabelCanali->text(), Entry(29));
    EXPECT_FALSE(Form->IsBusy());
}

TEST_F(FormLightNetwork, ScansOverChannelRanges)
{
    struct TCase
    {
        const char* First;
        const char* Last;
        std::vector<int> Channels; // set on the stick, the last one its own again
        int BarMaximum;
        int Found;
    };
    // Each case gives the range typed, the channels set on the stick in order, the progress bar's
    // maximum and the rows listed. 3..5 sets three channels and lists B3, FAR and B5. A range
    // whose end is below its start scans only the current channel, where MODULE and NEIGHBOUR
    // show, with no channel change. 14..40 stops at 15, giving a maximum of 2.
    const TCase cases[] = {
        {"3", "5", {3, 4, 5, 11}, 3, 3},
        {"4", "4", {4, 11}, 1, 1},
        {"9", "2", {}, 1, 2},  // only the current channel
        {"x", "-1", {}, 1, 2}, // not a number: 0, and a last channel below it
        {"14", "40", {14, 15, 11}, 2, 2},
    };
    // A device on every channel scanned, so that no request waits out its time-out.
    Stick.Edit([](TStickState& s) {
        for (int channel : {3, 5, 14, 15})
            s.Bystanders.push_back(TStickRadio{.Address = static_cast<uint16_t>(0x1000 + channel),
                                               .Name = "B" + std::to_string(channel), .Channel = channel});
    });
    OpenOwn();
    for (const TCase& c : cases) {
        // Each scan ends in a summary box, answered OK here.
        Boxes.Answer(IDOK);
        Scan(c.First, c.Last);
        EXPECT_EQ(StickChannels(), c.Channels) << c.First << ".." << c.Last;
        EXPECT_EQ(Form->BarraCanali->maximum(), c.BarMaximum) << c.First << ".." << c.Last;
        EXPECT_EQ(Form->ListDevice->topLevelItemCount(), c.Found) << c.First << ".." << c.Last;
        EXPECT_EQ(Stick.State().Stick.Channel, 11);
    }
    // The first scan found three devices.
    EXPECT_EQ(Texts().front(), Entry(30) + "3" + Entry(31));
}

TEST_F(FormLightNetwork, DuringAScanOnlyItsAbortButtonIsLiveAndWhatWasFoundStays)
{
    OpenOwn();
    bool checked = false;
    // The zero-delay timer runs inside the scan's own event processing, so it sees the busy state
    // mid-scan before it aborts.
    QTimer::singleShot(0, Form.get(), [&] {
        checked = true;
        EXPECT_TRUE(Form->IsBusy());
        EXPECT_FALSE(Form->ButtonScan->isEnabled());
        EXPECT_FALSE(Form->ButtonScanEnergy->isEnabled());
        EXPECT_FALSE(Form->EditNomeDongle->isEnabled());
        EXPECT_FALSE(Form->ButtonChangePin->isEnabled());
        EXPECT_FALSE(Form->ListDevice->isEnabled());
        // While busy, a close request is refused.
        EXPECT_FALSE(Form->FormCloseQuery());
        EXPECT_TRUE(Form->ButtonAbort->isEnabled());
        EXPECT_FALSE(Form->ButtonAbort->isHidden());
        Form->ButtonAbort->click();
    });
    Scan("0", "15");
    EXPECT_TRUE(checked);
    // The abort stops the scan after its first request on channel 0, and the stick is put back on
    // channel 11.
    EXPECT_EQ(Stick.PacketsOf(VixCmdDiscover).size(), 1u);
    EXPECT_THAT(StickChannels(), ElementsAre(0, 11));
    EXPECT_TRUE(Form->ButtonScan->isEnabled());
    EXPECT_TRUE(Form->ButtonScanEnergy->isEnabled());
    EXPECT_TRUE(Form->EditNomeDongle->isEnabled());
    EXPECT_FALSE(Form->IsBusy());
}

TEST_F(FormLightNetwork, AbortKeepsTheDevicesFoundSoFar)
{
    OpenOwn();
    int requests = 0;
    // Re-arms itself on each event pass and aborts on its second call, so the scan sends exactly
    // two discover requests before stopping.
    std::function<void()> abortAfterTwo = [&] {
        if (++requests == 2)
            Form->ButtonAbortClick();
        else
            QTimer::singleShot(0, Form.get(), abortAfterTwo);
    };
    QTimer::singleShot(0, Form.get(), abortAfterTwo);
    Scan("11", "11");
    EXPECT_EQ(Stick.PacketsOf(VixCmdDiscover).size(), 2u);
    // Both named devices found by then remain listed, and the summary still counts 2.
    EXPECT_EQ(Form->ListDevice->topLevelItemCount(), 2);
    EXPECT_THAT(Texts(), ElementsAre(Entry(30) + "2" + Entry(31)));
}

TEST_F(FormLightNetwork, ConnectingToADeviceThatRefusesNamesThePinWhenItHasOne)
{
    struct TCase
    {
        const char* Name;
        QString Message;
    };
    // NEIGHBOUR showed a PIN in the scan and fails with entry 34; MODULE did not and fails with
    // entry 35.
    for (const TCase& c : {TCase{"NEIGHBOUR", Entry(34)}, TCase{"MODULE", Entry(35)}}) {
        OpenOwn();
        Boxes.Answer(IDOK);
        Scan("11", "11");
        Stick.Edit([](TStickState& s) { s.Module.Pin = "9999"; }); // the module now refuses the stick
        for (int row = 0; row < Form->ListDevice->topLevelItemCount(); ++row)
            if (Form->ListDevice->topLevelItem(row)->text(0) == c.Name)
                Form->ListDevice->setCurrentItem(Form->ListDevice->topLevelItem(row));
        Boxes.Answer(IDOK);
        Form->ListDeviceDblClick();
        EXPECT_EQ(Texts().back(), c.Message) << c.Name;
        EXPECT_FALSE(Vix().GetCurrentNode() && Vix().GetCurrentNode()->Connected) << c.Name;
        EXPECT_FALSE(Form->EditNomeMcu->isEnabled()) << c.Name;
        Form.reset();
        // The simulator outlives the dialog, so the module's PIN is set back to blanks before the
        // next case.
        Stick.Edit([](TStickState& s) { s.Module.Pin = "    "; });
    }
}

TEST_F(FormLightNetwork, TheModuleIsDisconnectedAndConnectedAgainFromTheList)
{
    OpenOwn();
    Boxes.Answer(IDOK);
    Scan("11", "11");
    // Disconnecting unlinks the stick, disables the module's fields and marks its row NOT
    // CONNECTED.
    Form->ButtonDisconnectMcuClick();
    EXPECT_FALSE(Stick.State().Linked);
    EXPECT_FALSE(Form->ButtonDisconnectMcu->isEnabled());
    EXPECT_FALSE(Form->EditNomeMcu->isEnabled());
    EXPECT_THAT(Row(Form->ListDevice, 0), ElementsAre("MODULE", "514", "11", "NOT CONNECTED"));

    Form->ListDevice->setCurrentItem(Form->ListDevice->topLevelItem(0));
    // Connecting the selected row links the stick to 0x0202, the module, rereads its name and
    // restores the CONNECTED(257) status.
    Form->ButtonConnectMcuClick();
    EXPECT_TRUE(Stick.State().Linked);
    EXPECT_EQ(Stick.State().LinkTarget, 0x0202);
    EXPECT_TRUE(Form->EditNomeMcu->isEnabled());
    EXPECT_EQ(Form->EditNomeMcu->text(), "MODULE");
    EXPECT_THAT(Row(Form->ListDevice, 0), ElementsAre("MODULE", "514", "11", "CONNECTED(257)"));
    // Neither action shows a message; the only box is the scan summary.
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(FormLight, TheSpectrumDrawsOneBarPerChannel)
{
    Stick.Edit([](TStickState& s) {
        s.Energy[4] = -80;
        s.Energy[9] = -60;
    });
    OpenOwn();
    Form->ButtonScanEnergyClick();
    // Each of the 16 channels draws three points (the base at 0, the bar's top, then the base
    // again), giving 48. Channel 4 starts at index 12, and channel 9's top is index 28. The
    // expected heights equal 95 plus the energy: -80 gives 15 and -60 gives 35.
    const QList<QPointF> points = Form->ChartScan->Series1->points();
    ASSERT_EQ(points.size(), 48);
    EXPECT_THAT(points.mid(12, 3), ElementsAre(QPointF(4, 0), QPointF(4, 15), QPointF(4, 0)));
    EXPECT_EQ(points[28], QPointF(9, 35));
    EXPECT_EQ(points[1], QPointF(0, 1)); // a silent channel: 95 - 94
    EXPECT_TRUE(Form->ButtonScanEnergy->isEnabled());
    EXPECT_TRUE(Form->ButtonStopEnergy->isHidden());
    EXPECT_FALSE(Form->IsBusy());

    // With the stick silent on the energy scan, the chart is cleared and the scan time shows 0.
    Stick.Silence(VixCmdEnergyScan, VixStick);
    Form->ButtonScanEnergyClick();
    EXPECT_TRUE(Form->ChartScan->Series1->points().isEmpty());
    EXPECT_EQ(Form->LabelScanTime->text(), "Time: 0");
}
