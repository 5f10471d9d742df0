// The stick's commands: their packets, the records their replies fill (crafted replies at the
// edges), addresses, PIN changes, connection and the network scan.
#include "StickLink.h"

#include <gmock/gmock.h>

#include <QString>

using testing::ElementsAreArray;

using Packet = std::vector<uint8_t>;

// Each case runs on a fresh transport over a reset simulator and compares the first logged packet
// of its command byte for byte. A packet is start byte 0xF0, then a length counting itself and the
// bytes after it, then the command, then the target (0x00 for the stick, 0x01 for the module),
// then any arguments. For example, the name packet's 0x0D counts itself, the command, the target
// and ten name bytes.
TEST_F(StickLink, EachCommandSendsItsPacket)
{
    struct TCase
    {
        const char* Name;
        std::function<bool(TGasVix&)> Run;
        uint8_t Command;
        Packet Raw;
    };
    // These are the out-values that the reading commands fill. The lambdas capture them by
    // reference, and their contents are not checked here.
    int level = 0;
    uint8_t values[16];
    QString pin;
    // Worked arguments: a ten-character name is cut to nine characters and a zero, and a
    // three-character one is padded with zeros to ten bytes. Power 7 and 21 send the codes 76 and
    // 255. Address 0x1234 goes low byte first after 0xEC. Speed 19200 goes as the word 0x2580,
    // which is 9600, half of it. The PIN change sends the four-blank current PIN before the new
    // one. The channel case relies on the reset simulator sitting on channel 11.
    const TCase cases[] = {
        {"ping the stick", [](TGasVix& v) { return v.Ping(VixStick); }, VixCmdPing, {0xF0, 0x03, 0x1F, 0x00}},
        {"ping the module",
         [](TGasVix& v) { return v.Ping(VixRemote); },
         VixCmdPing,
         {0xF0, 0x03, 0x1F, 0x01}},
        {"stick information",
         [](TGasVix& v) { return v.ReadLocalInfo(); },
         VixCmdReadInfo,
         {0xF0, 0x03, 0x01, 0x00}},
        {"module information",
         [](TGasVix& v) { return v.ReadRemoteInfo(); },
         VixCmdReadInfo,
         {0xF0, 0x03, 0x01, 0x01}},
        {"module settings",
         [](TGasVix& v) { return v.ReadSettings(VixRemote); },
         VixCmdReadSettings,
         {0xF0, 0x03, 0x05, 0x01}},
        {"link status",
         [](TGasVix& v) { return v.ReadLinkStatus(); },
         VixCmdLinkStatus,
         {0xF0, 0x03, 0x09, 0x00}},
        {"channel",
         [](TGasVix& v) { return v.GetChannel() == 11; },
         VixCmdGetChannel,
         {0xF0, 0x03, 0x0C, 0x00}},
        {"link target",
         [](TGasVix& v) { return v.SetLinkTarget(); },
         VixCmdSetLinkTarget,
         {0xF0, 0x05, 0x0A, 0x00, 0x02, 0x02}},
        {"connect",
         [](TGasVix& v) { return v.ConnectRemote(true); },
         VixCmdConnect,
         {0xF0, 0x05, 0x08, 0x01, 0x02, 0x02}},
        {"store on the stick",
         [](TGasVix& v) { return v.StoreSettings(); },
         VixCmdStoreSettings,
         {0xF0, 0x03, 0x0E, 0x00}},
        {"store on the module",
         [](TGasVix& v) { return v.StoreRemoteSettings(); },
         VixCmdStoreSettings,
         {0xF0, 0x03, 0x0E, 0x01}},
        {"name of nine characters at most",
         [](TGasVix& v) { return v.SetName("Officina12", VixRemote); },
         VixCmdSetName,
         {0xF0, 0x0D, 0x0F, 0x01, 'O', 'f', 'f', 'i', 'c', 'i', 'n', 'a', '1', 0x00}},
        {"short name padded",
         [](TGasVix& v) { return v.SetName("Vix", VixStick); },
         VixCmdSetName,
         {0xF0, 0x0D, 0x0F, 0x00, 'V', 'i', 'x', 0, 0, 0, 0, 0, 0, 0}},
        {"power 7",
         [](TGasVix& v) { return v.SetPower(7, VixStick); },
         VixCmdSetPower,
         {0xF0, 0x04, 0x13, 0x00, 76}},
        {"power 21",
         [](TGasVix& v) { return v.SetPower(21, VixRemote); },
         VixCmdSetPower,
         {0xF0, 0x04, 0x13, 0x01, 255}},
        {"stick address",
         [](TGasVix& v) { return v.SetLocalAddress(0x1234); },
         VixCmdSetAddress,
         {0xF0, 0x06, 0x16, 0x00, 0xEC, 0x34, 0x12}},
        {"module speed",
         [](TGasVix& v) { return v.SetRemoteBaud(19200); },
         VixCmdSetBaud,
         {0xF0, 0x05, 0x02, 0x01, 0x80, 0x25}},
        {"byte mode",
         [](TGasVix& v) { return v.SetEcuLineMode(1); },
         VixCmdEcuLineMode,
         {0xF0, 0x04, 0x22, 0x01, 0x01}},
        {"link quality",
         [&](TGasVix& v) { return v.ReadLinkQuality(&level, VixRemote); },
         VixCmdLinkQuality,
         {0xF0, 0x03, 0x10, 0x01}},
        {"channel energy",
         [&](TGasVix& v) { return v.ReadChannelEnergy(&level, VixStick); },
         VixCmdChannelEnergy,
         {0xF0, 0x03, 0x11, 0x00}},
        {"energy scan",
         [&](TGasVix& v) { return v.EnergyScan(values, 16); },
         VixCmdEnergyScan,
         {0xF0, 0x03, 0x29, 0x00}},
        {"read PIN",
         [&](TGasVix& v) { return v.ReadPin(pin, VixStick); },
         VixCmdReadPin,
         {0xF0, 0x03, 0x24, 0x00}},
        {"PIN change",
         [](TGasVix& v) { return v.SendPinChange("    ", "5678", VixStick); },
         VixCmdChangePin,
         {0xF0, 0x0B, 0x23, 0x00, ' ', ' ', ' ', ' ', '5', '6', '7', '8'}},
        {"boot loader",
         [](TGasVix& v) { return v.EnterBootLoader(); },
         VixCmdEnterBootLoader,
         {0xF0, 0x03, 0x1C, 0x00}},
        {"check-up register",
         [](TGasVix& v) { return v.WriteCheckupRegister(); },
         VixCmdWriteCheckup,
         {0xF0, 0x05, 0x1A, 0x01, 0x00, 0xFF}},
        {"remote boot",
         [](TGasVix& v) { return v.StartRemoteBoot(); },
         VixCmdStartRemoteBoot,
         {0xF0, 0x03, 0x19, 0x01}},
        {"channel pair",
         [](TGasVix& v) { return v.SetChannelPair(4); },
         VixCmdSetChannel,
         {0xF0, 0x04, 0x03, 0x01, 0x04}},
        {"stick channel",
         [](TGasVix& v) { return v.SetChannel(5); },
         VixCmdSetChannel,
         {0xF0, 0x04, 0x03, 0x00, 0x05}},
        {"disconnect",
         [](TGasVix& v) { return v.DisconnectRemote(); },
         VixCmdDisconnect,
         {0xF0, 0x03, 0x0D, 0x01}},
    };
    for (const TCase& c : cases) {
        // The transport is dropped before the simulator is reset, so each case opens a new
        // transport against default state; OpenLinked then clears the packets of the open.
        Vix.reset();
        Stick.Edit([](TStickState& s) { s = TStickState{}; });
        ASSERT_NO_FATAL_FAILURE(OpenLinked());
        EXPECT_TRUE(c.Run(*Vix)) << c.Name;
        EXPECT_THAT(FirstRaw(c.Command), ElementsAreArray(c.Raw)) << c.Name;
    }
}

// A change made on the module shows only once the module's information is read back; the
// ten-character name comes back as nine.
TEST_F(StickLink, CommandsChangeTheStickAndTheModule)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    ASSERT_TRUE(Vix->SetName("Officina12", VixRemote));
    ASSERT_TRUE(Vix->SetPower(21, VixRemote));
    ASSERT_TRUE(Vix->ReadRemoteInfo());
    EXPECT_STREQ(Vix->GetCurrentNode()->Name, "Officina1");
    EXPECT_EQ(Vix->GetCurrentNode()->PowerIndex, 21);

    // Setting the channel pair moves the module and the stick, updates the current node and stores
    // the settings once on each side.
    ASSERT_TRUE(Vix->SetChannelPair(4));
    EXPECT_EQ(Stick.State().Module.Channel, 4);
    EXPECT_EQ(Stick.State().Stick.Channel, 4);
    EXPECT_EQ(Vix->GetCurrentNode()->Channel, 4u);
    EXPECT_EQ(Stick.State().Module.Stores, 1);
    EXPECT_EQ(Stick.State().Stick.Stores, 1);

    ASSERT_TRUE(Vix->DisconnectRemote());
    EXPECT_FALSE(Vix->GetCurrentNode()->Connected);
    EXPECT_FALSE(Vix->GetLocal().LinkUp);
    EXPECT_TRUE(Vix->DisconnectRemote()); // nothing left to disconnect
    // Connecting again brings the stick's link status back up.
    ASSERT_TRUE(Vix->ConnectRemote(true));
    EXPECT_TRUE(Vix->GetLocal().LinkUp);
}

// The crafted replies drive the parsing. After the ten identity bytes, the stick's layout is a
// two-byte address low byte first, then a name ended by a zero, then a PIN byte, then four PIN
// bytes. So 0x2C, 0x01 gives 300, the versions take the first three bytes, and VersionM is 0x34,
// 0x12 read as 0x1234.
TEST_F(StickLink, RepliesFillTheRecordsWithinTheirLength)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    const Packet identity = {7, 8, 9, 0x34, 0x12, 21, 22, 23, 24, 25};
    auto withIdentity = [&](Packet tail) {
        Packet payload = identity;
        payload.insert(payload.end(), tail.begin(), tail.end());
        return Reply(payload);
    };

    // A name with a zero, the PIN byte and the four bytes after it.
    Stick.Answer(VixCmdReadInfo, VixStick,
                 withIdentity({0x2C, 0x01, 'S', 'T', 'K', 0, 1, 0xB1, 0xB2, 0xB3, 0xB4}));
    ASSERT_TRUE(Vix->ReadLocalInfo());
    const TVixLocalInfo& local = Vix->GetLocal();
    EXPECT_EQ(local.VersionH, 7);
    EXPECT_EQ(local.VersionF, 8);
    EXPECT_EQ(local.VersionP, 9);
    EXPECT_EQ(local.VersionM, 0x1234);
    EXPECT_EQ(local.FurtherBytes[4], 25);
    EXPECT_EQ(local.Address, 300);
    EXPECT_STREQ(local.Name, "STK");
    EXPECT_TRUE(local.PinProtected);
    EXPECT_EQ(local.PinBytes[3], 0xB4);

    struct TNameCase
    {
        const char* Label;
        Packet Tail;
        const char* Name;
        bool Pin;
    };
    // The PIN flag is read from the byte after the zero that ends the name data. A name cut at
    // nine characters or at a control character still reaches that zero. A reply without the zero,
    // or one ending inside the identity, leaves the flag false, and the read still succeeds.
    const TNameCase names[] = {
        {"a name that runs to the end of the reply",
         {0x01, 0x01, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
         "ABCDEFGHI",
         false},
        {"twelve characters keep nine",
         {0x01, 0x01, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 0, 1},
         "ABCDEFGHI",
         true},
        {"a control character ends the name", {0x01, 0x01, 'A', 'B', 0x07, 'C', 'D', 0, 1}, "AB", true},
        {"a reply that ends inside the identity", {}, "", false},
    };
    for (const TNameCase& c : names) {
        Stick.Answer(VixCmdReadInfo, VixStick, withIdentity(c.Tail));
        ASSERT_TRUE(Vix->ReadLocalInfo()) << c.Label;
        EXPECT_STREQ(Vix->GetLocal().Name, c.Name) << c.Label;
        EXPECT_EQ(Vix->GetLocal().PinProtected, c.Pin) << c.Label;
    }

    // The longest reply with a name up to its last byte: nothing is read beyond it.
    Packet longest = identity;
    // Ten identity bytes and two address bytes, padded to 108 with 'N', make a reply of length
    // 110, the largest accepted. The 96 N bytes run to the last byte, so there is no PIN byte: the
    // flag stays false and PinBytes keeps zero.
    longest.insert(longest.end(), {0x01, 0x01});
    longest.resize(108, 'N');
    Stick.Answer(VixCmdReadInfo, VixStick, Reply(longest));
    ASSERT_TRUE(Vix->ReadLocalInfo());
    EXPECT_STREQ(Vix->GetLocal().Name, "NNNNNNNNN");
    EXPECT_FALSE(Vix->GetLocal().PinProtected);
    EXPECT_EQ(Vix->GetLocal().PinBytes[0], 0);

    // The module's own layout: partner, then its address, then the name.
    Stick.Answer(VixCmdReadInfo, VixRemote, withIdentity({0x05, 0x00, 0x02, 0x02, 'M', 'O', 'D', 0, 0}));
    // In the module's reply, 0x05, 0x00 is partner 5 and 0x02, 0x02 is address 0x0202, followed by
    // the name and a PIN byte of 0.
    ASSERT_TRUE(Vix->ReadRemoteInfo());
    EXPECT_EQ(Vix->GetCurrentNode()->PartnerAddress, 5);
    EXPECT_EQ(Vix->GetCurrentNode()->Address, 0x0202u);
    EXPECT_STREQ(Vix->GetCurrentNode()->Name, "MOD");
    EXPECT_FALSE(Vix->GetCurrentNode()->PinProtected);
}

TEST_F(StickLink, LinkStatusLevelsSettingsAndScanValuesAreDecoded)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    struct TLinkCase
    {
        Packet Payload;
        unsigned Address;
        bool Up;
    };
    // A status byte of 1 means the link is up and 2 means it is not. A one-byte payload gives the
    // address as that byte alone, 0x2C, with the link down.
    for (const TLinkCase& c : {TLinkCase{{0x2C, 0x01, 0x01}, 300, true},
                               TLinkCase{{0x2C, 0x01, 0x02}, 300, false}, TLinkCase{{0x2C}, 0x2C, false}}) {
        Stick.Answer(VixCmdLinkStatus, VixStick, Reply(c.Payload));
        ASSERT_TRUE(Vix->ReadLinkStatus());
        EXPECT_EQ(Vix->GetLocal().LinkedAddress, c.Address);
        EXPECT_EQ(Vix->GetLocal().LinkUp, c.Up);
    }

    struct TLevelCase
    {
        Packet Payload;
        int Level;
    };
    // The same payload decodes to the same level through link quality and through channel energy.
    // The level starts at 1, so the 0 from 0xFF, 0xFF shows that it was written.
    for (const TLevelCase& c : {TLevelCase{{0xFF, 0xFF}, 0}, TLevelCase{{0xA2, 0xFF}, -93}}) {
        int level = 1;
        Stick.Answer(VixCmdLinkQuality, VixRemote, Reply(c.Payload));
        ASSERT_TRUE(Vix->ReadLinkQuality(&level, VixRemote));
        EXPECT_EQ(level, c.Level);
        Stick.Answer(VixCmdChannelEnergy, VixStick, Reply(c.Payload));
        ASSERT_TRUE(Vix->ReadChannelEnergy(&level, VixStick));
        EXPECT_EQ(level, c.Level);
    }

    // Raw 80 gives 15, raw 100 wraps to 251; channels the reply does not reach read 95.
    uint8_t values[16] = {};
    Stick.Answer(VixCmdEnergyScan, VixStick, Reply({80, 100, 0}));
    ASSERT_TRUE(Vix->EnergyScan(values, 16));
    EXPECT_EQ(values[0], 15);
    EXPECT_EQ(values[1], 251);
    EXPECT_EQ(values[2], 95);
    EXPECT_EQ(values[15], 95);

    // Settings: the speed is twice the word, the power code's position in the table or 255.
    Stick.Answer(VixCmdReadSettings, VixRemote, Reply({0, 2, 5, 4, 1, 0xC0, 0x12, 76, 9}));
    ASSERT_TRUE(Vix->ReadSettings(VixRemote));
    const TVixNode& node = *Vix->GetCurrentNode();
    EXPECT_EQ(node.BaudRate, 9600);
    EXPECT_EQ(node.PowerIndex, 7);
    EXPECT_DOUBLE_EQ(node.SettingScale, 0.4);
    EXPECT_DOUBLE_EQ(node.SettingProduct, 2.0);
    EXPECT_TRUE(node.SettingFlag);
    EXPECT_EQ(node.SettingByte8, 9u);
    // For the stick, 0x00, 0x96 is 38400, which gives 76800. Code 77 is not in the table, so the
    // index is 255.
    Stick.Answer(VixCmdReadSettings, VixStick, Reply({1, 0, 0, 0, 0, 0x00, 0x96, 77}));
    ASSERT_TRUE(Vix->ReadSettings(VixStick));
    EXPECT_EQ(Vix->GetLocal().StickBaud, 76800);
    EXPECT_EQ(Vix->GetLocal().PowerIndex, 255);
    EXPECT_FALSE(Vix->GetLocal().SettingFlag);

    QString pin;
    // The simulator's default PIN is four blanks.
    ASSERT_TRUE(Vix->ReadPin(pin, VixStick));
    EXPECT_EQ(pin, "    ");
}

TEST_F(StickLink, InvalidArgumentsAreRefusedBeforeAnythingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    struct TCase
    {
        const char* Name;
        std::function<bool(TGasVix&)> Run;
        uint32_t Flags;
    };
    const TCase cases[] = {
        {"channel 16", [](TGasVix& v) { return v.SetChannel(16); }, efBadChannel},
        {"channel -1", [](TGasVix& v) { return v.SetChannel(-1); }, efBadChannel},
        {"power 22", [](TGasVix& v) { return v.SetPower(22, VixStick); }, 0},
        {"stick address 0", [](TGasVix& v) { return v.SetLocalAddress(0); }, 0},
        {"stick address 65535", [](TGasVix& v) { return v.SetLocalAddress(65535); }, 0},
        {"stick address 70000 is not cut to 16 bits", [](TGasVix& v) { return v.SetLocalAddress(70000); }, 0},
        {"module address 70000", [](TGasVix& v) { return v.SetRemoteAddress(70000); }, 0},
        {"module address 0", [](TGasVix& v) { return v.SetRemoteAddress(0); }, 0},
        {"module speed above 115200", [](TGasVix& v) { return v.SetRemoteBaud(230400); }, 0},
        {"a PIN of two characters", [](TGasVix& v) { return v.SendPinChange("    ", "12", VixStick); }, 0},
    };
    // Flags is cleared before each case. A bad channel raises efBadChannel, while every other
    // refusal leaves the flags at 0.
    for (const TCase& c : cases) {
        Flags = 0;
        EXPECT_FALSE(c.Run(*Vix)) << c.Name;
        EXPECT_EQ(Flags, c.Flags) << c.Name;
    }
    // The simulator logs from its own thread, so a short wait lets any stray packet arrive before
    // the log is checked. The stick also keeps its default address 0x0101.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Stick.Packets().empty());
    EXPECT_EQ(Stick.State().Stick.Address, 0x0101);
}

TEST_F(StickLink, AddressesChangeOnStickAndModule)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    ASSERT_TRUE(Vix->SetLocalAddress(0x0405));
    EXPECT_EQ(Stick.State().Stick.Address, 0x0405);
    EXPECT_EQ(Vix->GetLocal().Address, 0x0405);

    // A new module address also retargets the stick's link and is stored on the module once.
    ASSERT_TRUE(Vix->SetRemoteAddress(0x0303));
    TStickState state = Stick.State();
    EXPECT_EQ(state.Module.Address, 0x0303);
    EXPECT_EQ(state.LinkTarget, 0x0303);
    EXPECT_EQ(state.Module.Stores, 1);
    EXPECT_EQ(Vix->GetCurrentNode()->Address, 0x0303u);

    // When the module cannot store its address, the stick links with the old one again.
    Vix->SetTimeout(20);
    // The module's store is refused nine times, so every attempt fails. The stick is relinked to
    // 0x0303, and both records keep the old address.
    Stick.Silence(VixCmdStoreSettings, VixRemote, 9);
    EXPECT_FALSE(Vix->SetRemoteAddress(0x0404));
    EXPECT_EQ(Stick.State().LinkTarget, 0x0303);
    EXPECT_EQ(Vix->GetCurrentNode()->Address, 0x0303u);
    EXPECT_EQ(Vix->GetLocal().LinkedAddress, 0x0303u);
}

TEST_F(StickLink, ChangePinAnswersItsCodesAndLeavesBothPinsAlikeOnFailure)
{
    struct TSilence
    {
        uint8_t Command;
        int Target;
        int Times;
    };
    struct TCase
    {
        const char* Name;
        bool ModuleLinked;
        const char* Current;
        const char* Next;
        std::vector<TSilence> Silences;
        int Code;
        const char* StickPin;
        const char* ModulePin;
    };
    // The codes these cases pin down are: 0 when both sides change or only the stick is linked; 1
    // for a short PIN with a module, or a refusal by the module; 2 when the module cannot store; 3
    // when the stick refuses, or a short PIN meets no module; 4 when the stick cannot store; 5
    // when only the final link status read fails, after both PINs changed.
    const TCase cases[] = {
        {"both change", true, "", "1234", {}, 0, "1234", "1234"},
        {"only the stick without a module", false, "", "1234", {}, 0, "1234", "    "},
        {"a short PIN with a module", true, "", "12", {}, 1, "    ", "    "},
        {"a short PIN without a module", false, "", "12", {}, 3, "    ", "    "},
        {"the module refuses", true, "", "1234", {{VixCmdChangePin, VixRemote, 1}}, 1, "    ", "    "},
        {"the module cannot store",
         true,
         "",
         "1234",
         {{VixCmdStoreSettings, VixRemote, 3}},
         2,
         "    ",
         "    "},
        {"the stick refuses", true, "", "1234", {{VixCmdChangePin, VixStick, 1}}, 3, "    ", "    "},
        {"the stick cannot store", true, "", "1234", {{VixCmdStoreSettings, VixStick, 1}}, 4, "    ", "    "},
        {"the link status is not read",
         true,
         "",
         "1234",
         {{VixCmdLinkStatus, VixStick, 1}},
         5,
         "1234",
         "1234"},
    };
    for (const TCase& c : cases) {
        Vix.reset();
        Stick.Edit([](TStickState& s) { s = TStickState{}; });
        ASSERT_NO_FATAL_FAILURE(OpenLinked());
        // A short timeout keeps the silenced commands from dragging out the cases.
        Vix->SetTimeout(20);
        if (!c.ModuleLinked) {
            // Without a linked module, only the stick's PIN is changed.
            ASSERT_TRUE(Vix->DisconnectRemote());
        }
        for (const TSilence& s : c.Silences)
            Stick.Silence(s.Command, s.Target, s.Times);
        EXPECT_EQ(Vix->ChangePin(c.Current, c.Next), c.Code) << c.Name;
        const TStickState state = Stick.State();
        EXPECT_EQ(state.Stick.Pin, c.StickPin) << c.Name;
        EXPECT_EQ(state.Module.Pin, c.ModulePin) << c.Name;
        // A short PIN with a module is refused before any change-PIN packet goes out.
        if (c.Code == 1 && c.Silences.empty()) {
            EXPECT_TRUE(Stick.PacketsOf(VixCmdChangePin).empty()) << c.Name;
        }
    }

    // RemovePin sends four blanks as the new PIN.
    Vix.reset();
    Stick.Edit([](TStickState& s) {
        s = TStickState{};
        s.Stick.Pin = s.Module.Pin = "4321";
    });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    EXPECT_EQ(Vix->RemovePin("4321"), 0);
    EXPECT_EQ(Stick.State().Stick.Pin, "    ");
    EXPECT_EQ(Stick.State().Module.Pin, "    ");
}

TEST_F(StickLink, AScanListsEachDeviceOnceAndLeavesNoCurrentNode)
{
    // Two bystanders share the name PUMP on the current channel 11, and one of them has a partner.
    // FAR is on channel 12, outside a single-channel scan.
    Stick.Edit([](TStickState& s) {
        s.Bystanders = {{.Address = 0x0A0A, .Name = "PUMP", .Channel = 11, .Partner = 0x0C0C},
                        {.Address = 0x0B0B, .Name = "PUMP", .Channel = 11},
                        {.Address = 0x0D0D, .Name = "FAR", .Channel = 12}};
    });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    Vix->SetTimeout(20);
    Vix->SetScanRepeats(6);
    std::vector<int> requests;
    // The callback is called once per repeat, six times, and is always given the repeat count.
    // Returning false lets the scan go on.
    Vix->OnScanProgress = [&](int repeats, int index) {
        EXPECT_EQ(repeats, 6);
        requests.push_back(index);
        return false;
    };

    Vix->Scan(5, 3); // first above last: the current channel only
    EXPECT_TRUE(Stick.PacketsOf(VixCmdSetChannel).empty());
    EXPECT_EQ(requests.size(), 6u);
    // After a scan no node is current. The list holds the linked module first under its default
    // name, then each channel-11 bystander once, in order; a missing partner reads as 0xFFFF.
    EXPECT_EQ(Vix->GetCurrentNode(), nullptr);
    const auto& nodes = Vix->GetNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_STREQ(nodes[0]->Name, "MODULE");
    EXPECT_EQ(nodes[1]->Address, 0x0A0Au);
    EXPECT_TRUE(nodes[1]->Connected);
    EXPECT_EQ(nodes[1]->PartnerAddress, 0x0C0C);
    EXPECT_EQ(nodes[2]->Address, 0x0B0Bu);
    EXPECT_EQ(nodes[2]->PartnerAddress, 0xFFFF);
    EXPECT_EQ(nodes[2]->Channel, 11u);

    // Selecting by name needs the address as well. 0x0D0D is not in the list, so the selection
    // becomes empty, as it does for index 3, past the three nodes.
    Vix->SelectNodeByName("PUMP", 0x0B0B);
    EXPECT_EQ(Vix->GetCurrentNode(), nodes[2].get());
    Vix->SelectNodeByName("PUMP", 0x0D0D);
    EXPECT_EQ(Vix->GetCurrentNode(), nullptr);
    Vix->SelectNode(0);
    EXPECT_EQ(Vix->GetCurrentNode(), nodes[0].get());
    Vix->SelectNode(3);
    EXPECT_EQ(Vix->GetCurrentNode(), nullptr);
}

TEST_F(StickLink, AScanOverChannelsReturnsToTheChannelItStartedOn)
{
    Stick.Edit([](TStickState& s) { s.Bystanders = {{.Address = 0x0D0D, .Name = "FAR", .Channel = 12}}; });
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    Vix->SetTimeout(20);
    Vix->SetScanRepeats(2);
    std::vector<std::tuple<int, int, int>> channels;
    // The callback gets the repeat count, the channel's index counted from the first channel, and
    // a found count. Returning true at index 2 ends the scan after channels 10, 11 and 12.
    Vix->OnChannelProgress = [&](int repeats, int index, int found) {
        channels.emplace_back(repeats, index, found);
        return index == 2;
    };
    Vix->Scan(10, 14);
    EXPECT_EQ(channels, (std::vector<std::tuple<int, int, int>>{{2, 0, 0}, {2, 1, 1}, {2, 2, 1}}));
    // The module on 11 and FAR on 12 are both listed, and the stick is put back on channel 11.
    ASSERT_EQ(Vix->GetNodes().size(), 2u);
    EXPECT_EQ(Vix->GetNodes()[0]->Channel, 11u);
    EXPECT_EQ(Vix->GetNodes()[1]->Channel, 12u);
    EXPECT_EQ(Stick.State().Stick.Channel, 11);
}
