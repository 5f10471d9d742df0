// The channel check before a repeated ECU write: when the current channel is loud, module and
// stick move to the quietest channel, in a fixed order of candidates, within a bounded number of
// passes.
#include "StickLink.h"

#include <gmock/gmock.h>

namespace {

struct TCheckCase
{
    const char* Name;
    int Start;
    std::vector<std::pair<int, int>> Levels; // channel, level in dBm; the others are silent
    int Rest;                                // level of every other channel
    bool ScanFails;
    bool Result;
    int Channel; // where the pair ends
    int Changes;
};

} // namespace

TEST_F(StickLink, TheChannelCheckMovesThePairToTheQuietestChannel)
{
    const TCheckCase cases[] = {
        {"a quiet channel stays", 14, {{14, -80}}, -94, false, true, 14, 0},
        {"the earliest of two equals from start + 3 wins",
         14,
         {{14, -60}, {5, -85}, {1, -85}},
         -50,
         false,
         true,
         1,
         1},
        {"start + 1 and + 2 come last",
         14,
         {{14, -60}, {15, -90}, {0, -90}, {6, -90}},
         -50,
         false,
         true,
         6,
         1},
        {"the start channel as the quietest ends the check", 14, {{14, -70}}, -50, false, true, 14, 0},
        {"a failed scan chooses start + 3", 14, {{14, -60}}, -94, true, true, 1, 1},
    };
    for (const TCheckCase& c : cases) {
        Vix.reset();
        Stick.Edit([&](TStickState& s) {
            s = TStickState{};
            s.Stick.Channel = s.Module.Channel = c.Start;
            s.Energy.fill(c.Rest);
            for (const auto& [channel, level] : c.Levels)
                s.Energy[static_cast<size_t>(channel)] = level;
        });
        ASSERT_NO_FATAL_FAILURE(OpenLinked());
        if (c.ScanFails)
            Stick.Silence(VixCmdEnergyScan, VixStick);
        // After a move the new channel reads quiet.
        EXPECT_EQ(Vix->CheckChannel(), c.Result) << c.Name;
        const TStickState state = Stick.State();
        EXPECT_EQ(state.Stick.Channel, c.Channel) << c.Name;
        EXPECT_EQ(state.Module.Channel, c.Channel) << c.Name;
        EXPECT_EQ(Vix->GetChannelChanges(), c.Changes) << c.Name;
        EXPECT_EQ(Vix->GetCurrentNode()->Channel, static_cast<unsigned>(c.Channel)) << c.Name;
        EXPECT_TRUE(Vix->GetCurrentNode()->Connected) << c.Name;
    }
}

TEST_F(StickLink, TheEnergyLevelAfterAMoveIsTheAverageOfThreeReadings)
{
    Stick.Edit([](TStickState& s) {
        s.Energy.fill(-40);
        s.Energy[11] = -60;
        s.Energy[2] = -89; // the quietest: averaged 5 above silence, below the threshold
    });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    ASSERT_TRUE(Vix->CheckChannel());
    EXPECT_EQ(Vix->GetEnergyLevel(), 5);
    EXPECT_EQ(Stick.State().Stick.Channel, 2);
    EXPECT_EQ(Stick.PacketsOf(VixCmdChannelEnergy).size(), 4u); // one before, three after the move
}

TEST_F(StickLink, AModuleThatAnswersOnNeitherChannelIsLost)
{
    Stick.Edit([](TStickState& s) { s.Energy[11] = -50; });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    Vix->SetTimeout(20);
    Stick.Edit([](TStickState& s) { s.ModulePowered = false; });
    EXPECT_FALSE(Vix->CheckChannel());
    EXPECT_FALSE(Vix->GetCurrentNode()->Connected);
    EXPECT_EQ(Stick.State().Stick.Channel, 11); // back where it started
    EXPECT_EQ(Stick.PacketsOf(VixCmdPing).size(), 11u);

    // Later frames fail without a packet.
    Stick.ClearPackets();
    const uint8_t frame[] = {0x01};
    EXPECT_FALSE(Vix->Write(frame, 1, 0));
}

// Every channel as loud as the start one: each pass moves to the same candidate again, so only the
// bound ends the check, and the repeated write it guards is not sent.
TEST_F(StickLink, AChannelCheckThatRunsOutOfPassesFailsTheRepeat)
{
    Stick.Edit([](TStickState& s) { s.Energy.fill(-50); });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    const uint8_t frame[] = {0x08, 0x40, 0x48};
    EXPECT_FALSE(Vix->Write(frame, sizeof frame, 1));
    EXPECT_EQ(Vix->GetChannelChanges(), TGasVix::MaxChannelPasses);
    EXPECT_TRUE(Vix->GetCurrentNode()->Connected);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Stick.PacketsOf(VixCmdData).empty());
}
