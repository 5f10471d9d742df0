// Texts kept with the configuration: the configuration name in the ECU header, the note packed
// six bits a character, the vehicle record, and the ECU's feature bits.
#include "ParamFixture.h"

#include <string>

namespace {

// Unpacks the 48 bytes of the note as the ECU holds them, trailing blanks dropped.
std::string DecodeNote(const TEcuSimulator& sim)
{
    // Every 3 bytes hold 4 characters, so the 16 groups give the 64 characters of the note.
    std::string text;
    for (int g = 0; g < 16; ++g) {
        const int b0 = sim.Param(27, 3 * g), b1 = sim.Param(27, 3 * g + 1), b2 = sim.Param(27, 3 * g + 2);
        // The first character is built from the top two bits of b2, b1 and b0, in that order; the
        // other three are the low six bits of each byte. For example, bytes 0x62, 0x00, 0x80 give
        // 2<<4 | 0<<2 | 1 = 33 and 0x22 = 34, which plus 32 are 'A' and 'B'.
        const int codes[] = {((b2 >> 6) & 3) << 4 | ((b1 >> 6) & 3) << 2 | ((b0 >> 6) & 3), b0 & 0x3F, b1 & 0x3F,
                             b2 & 0x3F};
        for (int c : codes)
            text.push_back(static_cast<char>(c + 32)); // a space and the padding both pack to 0
    }
    // When only blanks are found, find_last_not_of returns npos and npos + 1 wraps to 0, giving an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Text goes into SetNoteConfig; OnEcu is what DecodeNote recovers from the simulator, and Cached
// is what GetNoteConfig returns.
struct TNoteCase
{
    const char* Name;
    std::string Text;
    std::string OnEcu; // as it unpacks
    std::string Cached;
};

// Each character travels as its code minus 32 in six bits, so 'a' (97) unpacks as '!' while the
// cache keeps 'a'. 70 characters are cut to the 64 that 48 bytes hold.
const TNoteCase NoteCases[] = {
    {"TwoLetters", "AB", "AB", "AB"},
    {"Punctuation", "TEST 1/2, OK?", "TEST 1/2, OK?", "TEST 1/2, OK?"},
    {"LowerCaseLosesItsHighBits", "ab", "!\"", "ab"},
    {"CutAt64", std::string(70, 'Z'), std::string(64, 'Z'), std::string(64, 'Z')},
};

} // namespace

class NoteConfig : public TParamFixture, public testing::WithParamInterface<TNoteCase>
{
};

TEST_P(NoteConfig, PacksSixBitsACharacterAndReadsBack)
{
    const TNoteCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetNoteConfig(c.Text.c_str());
    EXPECT_EQ(Sim.Trace().size(), 48u + 1u); // the note, then the official mark
    EXPECT_EQ(DecodeNote(Sim), c.OnEcu);
    EXPECT_EQ(std::string(Dati->GetNoteConfig()), c.Cached);
    // A stored note marks the stream modified.
    EXPECT_TRUE(Dati->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteConfig, testing::ValuesIn(NoteCases),
                         [](const testing::TestParamInfo<TNoteCase>& info) { return info.param.Name; });

class VehicleTexts : public TParamFixture
{
};

TEST_F(VehicleTexts, NoteOfTwoLettersPacksIntoTheseBytes)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    Dati->SetNoteConfig("AB");
    // These three bytes are the worked example in DecodeNote; every later byte is zero since
    // blanks pack to 0.
    EXPECT_EQ(Sim.Param(27, 0), 0x62);
    EXPECT_EQ(Sim.Param(27, 1), 0x00);
    EXPECT_EQ(Sim.Param(27, 2), 0x80);
    for (int i = 3; i < 48; ++i)
        EXPECT_EQ(Sim.Param(27, i), 0) << i;
}

// With retries off and the first write rejected, only that one message is sent. The cached note
// stays empty and the stream stays unmodified.
TEST_F(VehicleTexts, RefusedNoteByteStopsAndStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Sim.InjectReject(0, 1);
    Dati->SetNoteConfig("AB");
    EXPECT_EQ(Sim.Trace().size(), 1u);
    EXPECT_STREQ(Dati->GetNoteConfig(), "");
    EXPECT_FALSE(Dati->IsModified());
}

// In the second family setting a note sends nothing at all.
TEST_F(VehicleTexts, SecondFamilyKeepsNoNote)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    UseSecondFamily();
    Dati->SetNoteConfig("AB");
    EXPECT_TRUE(Sim.Trace().empty());
}

// The name keeps 28 characters starting at byte 2 of parameter 53, so its 28th character '7' lands
// at byte 29. A shorter name zeroes what follows, such as byte 6 after "Golf" and the old byte 29.
TEST_F(VehicleTexts, ConfigNameKeeps28CharactersAndZeroesTheRest)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetConfigName("0123456789012345678901234567890123456789");
    EXPECT_STREQ(Dati->GetConfigName(), "0123456789012345678901234567");
    EXPECT_EQ(Sim.Param(53, 29), '7');
    Dati->SetConfigName("Golf");
    EXPECT_STREQ(Dati->GetConfigName(), "Golf");
    EXPECT_EQ(Sim.Param(53, 6), 0);
    EXPECT_EQ(Sim.Param(53, 29), 0);
    // Each name change posts one esConfigName status with 0, seen once posted events are
    // delivered; afterwards the configuration no longer counts as official.
    Sink.DeliverPosted();
    EXPECT_EQ(Sink.Statuses(), (std::vector<std::pair<int, int>>{{esConfigName, 0}, {esConfigName, 0}}));
    EXPECT_FALSE(Dati->IsOfficialConfig());
}

// Runs without Connect. Text 2 is cut to the 10 characters of Euro and text 1 to the 50 of
// DescrizAuto; an unknown text number such as 9 still marks the stream modified.
TEST_F(VehicleTexts, VehicleTextsAreCutToTheirFields)
{
    Dati->SetVehicleText(2, "EURO6-D-TEMP-EVAP-ISC");
    EXPECT_STREQ(Dati->Euro, "EURO6-D-TE");
    Dati->SetVehicleText(1, std::string(60, 'V').c_str());
    EXPECT_EQ(std::string(Dati->DescrizAuto), std::string(50, 'V'));
    Dati->ClearModified();
    Dati->SetVehicleText(9, "ignored");
    EXPECT_TRUE(Dati->IsModified());
}

// Has is the feature getter under test; Word and Bit locate its flag in EcuInfoBlock.
struct TFeatureCase
{
    const char* Name;
    bool (TStreamDati::*Has)() const;
    int Word;
    int Bit;
};

class EcuFeature : public TParamFixture, public testing::WithParamInterface<TFeatureCase>
{
};

// The three checks show the getter answers to its one bit alone (every other bit set gives false),
// and only while EcuInfoSupported is set (all bits set but unsupported gives false).
TEST_P(EcuFeature, IsItsOwnBitOnlyWhileTheBlockIsSupported)
{
    const TFeatureCase& c = GetParam();
    TStreamDati& d = *Dati;
    d.EcuInfoSupported = 1;
    d.EcuInfoBlock[c.Word] = 1 << c.Bit;
    EXPECT_TRUE((d.*c.Has)());
    d.EcuInfoBlock[c.Word] = 0xFFFF & ~(1 << c.Bit);
    EXPECT_FALSE((d.*c.Has)());
    d.EcuInfoBlock[c.Word] = 0xFFFF;
    d.EcuInfoSupported = 0;
    EXPECT_FALSE((d.*c.Has)());
}

INSTANTIATE_TEST_SUITE_P(
    Features, EcuFeature,
    testing::Values(TFeatureCase{"InjectorHeating", &TStreamDati::HasInjectorHeating, 6, 0},
                    TFeatureCase{"LowGasTempCheck", &TStreamDati::HasLowGasTempCheck, 6, 1},
                    TFeatureCase{"RpmSignalSelection", &TStreamDati::HasRpmSignalSelection, 6, 2},
                    TFeatureCase{"SelectiveObdErrorClear", &TStreamDati::HasSelectiveObdErrorClear, 6, 3},
                    TFeatureCase{"ObdErrorClear", &TStreamDati::HasObdErrorClear, 6, 4},
                    TFeatureCase{"TwoCylinderOption", &TStreamDati::HasTwoCylinderOption, 7, 4},
                    TFeatureCase{"StartAndStop", &TStreamDati::HasStartAndStop, 7, 6},
                    TFeatureCase{"FallbackStarts", &TStreamDati::HasFallbackStarts, 8, 0},
                    TFeatureCase{"ExtraLevelSensor", &TStreamDati::HasExtraLevelSensor, 8, 2},
                    TFeatureCase{"ReducerTempSensorSelection", &TStreamDati::HasReducerTempSensorSelection, 8, 4}),
    [](const testing::TestParamInfo<TFeatureCase>& info) { return info.param.Name; });
