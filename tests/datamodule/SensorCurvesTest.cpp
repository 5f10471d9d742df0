// The temperature curves: the built-in characteristics, both conversions with extrapolation and
// clamping, the curve the ECU holds, and characteristics that make no curve.
#include "SensorCurves.h"
#include "DataModuleFixture.h"

#include <cmath>
#include <cstdint>

namespace {

// Keeps the program's two curves as they were around each test.
class TCurveGuard
{
public:
    // Copies both global curves on construction and writes them back on destruction; as a fixture
    // member it is destroyed after TearDown, so whatever a test loads is undone after it.
    TCurveGuard() : Gas(GasTempCurve), Reducer(ReducerTempCurve) {}
    ~TCurveGuard()
    {
        GasTempCurve = Gas;
        ReducerTempCurve = Reducer;
    }

private:
    TSensorCurve Gas;
    TSensorCurve Reducer;
};

} // namespace

class SensorCurve : public TDataModuleFixture
{
protected:
    void SetUp() override
    {
        BindVariant("Resources.dll");
        Dati = Start(WithFakeProtocol());
    }
    void TearDown() override
    {
        // The data module is released before the base TearDown runs.
        Dati.reset();
        TDataModuleFixture::TearDown();
    }

    TCurveGuard Guard;
    std::unique_ptr<TStreamDati> Dati;
};

struct TFromRawCase
{
    int TypeWord;
    // Raw byte from the sensor and the temperature in degrees C it must convert to.
    int Raw;
    double Degrees;
};

class GasCurveFromRaw : public SensorCurve, public testing::WithParamInterface<TFromRawCase>
{
};

TEST_P(GasCurveFromRaw, InterpolatesAndExtrapolates)
{
    Dati->LoadGasTempCurve(GetParam().TypeWord);
    EXPECT_DOUBLE_EQ(GasTempFromRaw(GetParam().Raw), GetParam().Degrees);
}

// For type word 4, raw 173 is 25 and raw 185 is 20, so raw 179, halfway, gives 22.5. Raw 255 and
// raw 0 lie beyond the table and are extrapolated to -50 and 167.5. 0x24 & 0x1F is 4, so type word
// 0x24 gives the type 4 curve.
INSTANTIATE_TEST_SUITE_P(Examples, GasCurveFromRaw,
                         testing::Values(TFromRawCase{4, 173, 25}, TFromRawCase{4, 179, 22.5},
                                         TFromRawCase{4, 185, 20}, TFromRawCase{4, 255, -50},
                                         TFromRawCase{4, 0, 167.5}, TFromRawCase{5, 173, 25},
                                         TFromRawCase{0x24, 173, 25}, // only the low five bits choose
                                         TFromRawCase{0, 1, 177.5}, TFromRawCase{0, 0, 177.5},
                                         TFromRawCase{0, 127, 25}));

struct TToRawCase
{
    int TypeWord;
    float Degrees;
    int Raw;
};

class GasCurveToRaw : public SensorCurve, public testing::WithParamInterface<TToRawCase>
{
};

TEST_P(GasCurveToRaw, InterpolatesAndClampsToAByte)
{
    Dati->LoadGasTempCurve(GetParam().TypeWord);
    EXPECT_EQ(GasTempToRaw(GetParam().Degrees), GetParam().Raw);
}

// The inverse of the same curve: 22.5 gives 179, while -60, 200 and ±1e30 lie beyond the table and
// are clamped to 255 or 0, the ends of a byte.
INSTANTIATE_TEST_SUITE_P(Examples, GasCurveToRaw,
                         testing::Values(TToRawCase{4, 22.5f, 179}, TToRawCase{4, 25, 173},
                                         TToRawCase{4, -60, 255}, TToRawCase{4, 200, 0},
                                         TToRawCase{4, -42.5f, 252}, TToRawCase{0, 25, 127},
                                         TToRawCase{4, 1e30f, 0}, TToRawCase{4, -1e30f, 255}));

TEST_F(SensorCurve, EveryBuiltInCharacteristicFallsWithTemperature)
{
    for (auto which : {TCharacteristic::Table0, TCharacteristic::Table0b, TCharacteristic::Table1,
                       TCharacteristic::Table2, TCharacteristic::Table3, TCharacteristic::Table4,
                       TCharacteristic::Table6, TCharacteristic::TableR1}) {
        const TSensorCharacteristic& c = BuiltInCharacteristic(which);
        const TSensorCurve curve = CurveOf(c);
        ASSERT_LE(curve.Count, TSensorCurve::Capacity);
        for (int i = 1; i < curve.Count; ++i)
            EXPECT_LE(curve.Points[i], curve.Points[i - 1]) << int(which) << " point " << i;
        if (c.Scale != 1) { // ratio tables are 1 at 25 degrees C
            // Index of the 25 degree point for 5-degree steps, e.g. Origin -40 gives (25 + 40) / 5
            // = 13. There a ratio of 1 must give the divider reading 255 * Scale / (Scale +
            // PullUp).
            const int at25 = (25 - c.Origin) / 5;
            EXPECT_EQ(c.Values[at25], 1.0f) << int(which);
            EXPECT_EQ(curve.Points[at25], int(255.0 * c.Scale / (c.Scale + c.PullUp))) << int(which);
        }
    }
}

// Any raw value converts, extrapolated far beyond the ends, without overflowing on the way.
TEST_F(SensorCurve, ExtremeRawValuesExtrapolateWithoutOverflow)
{
    Dati->LoadGasTempCurve(4);
    EXPECT_LT(GasTempFromRaw(INT32_MAX), -1e6);
    EXPECT_GT(GasTempFromRaw(INT32_MIN), 1e6);
    EXPECT_EQ(GasTempToRaw(1e30f), 0);
    EXPECT_EQ(GasTempToRaw(-1e30f), 255);
}

TEST_F(SensorCurve, UnknownGasSensorKeepsTheCurve)
{
    Dati->LoadGasTempCurve(4);
    // Type word 7 selects no curve, so the type 4 curve stays and 25 still gives 173.
    Dati->LoadGasTempCurve(7);
    EXPECT_EQ(GasTempToRaw(25), 173);
}

TEST_F(SensorCurve, ReducerCurveFromTheEcuCharacteristic)
{
    // Words 2 to 4 of ParametriTempMotore give the step (5), the origin (-20) and the point count
    // (30); the points fall by 8 from 240.
    const int32_t defaults[5] = {18, 92, 5, -20, 30};
    std::copy(std::begin(defaults), std::end(defaults), Dati->ParametriTempMotore);
    for (int i = 0; i < 30; ++i)
        Dati->EcuTempMotore[i] = 240 - 8 * i;

    Dati->LoadReducerTempCurve(true);

    EXPECT_EQ(ReducerTempCurve.Count, 30);
    EXPECT_EQ(ReducerTempCurve.PullUp, 4700);
    EXPECT_EQ(ReducerTempCurve.Origin, -20);
    EXPECT_EQ(ReducerTempCurve.Step, 5);
    // Point 0 (240) is -20 and point 1 (232) is -15, so raw 236 reads -17.5. 0 degrees is point (0
    // + 20) / 5 = 4, raw 240 - 4 * 8 = 208.
    EXPECT_DOUBLE_EQ(ReducerTempFromRaw(240), -20);
    EXPECT_DOUBLE_EQ(ReducerTempFromRaw(236), -17.5);
    EXPECT_EQ(ReducerTempToRaw(0), 208);
}

struct TBadCharacteristicCase
{
    const char* Name;
    int32_t Step;
    int32_t Count;
    int32_t Point = 100; // every point of the characteristic but the last
};

class ReducerCurveRefusal : public SensorCurve, public testing::WithParamInterface<TBadCharacteristicCase>
{
};

TEST_P(ReducerCurveRefusal, KeepsTheCurveItHad)
{
    // Loads the curve without the ECU characteristic first and notes its raw value at 25 degrees,
    // which every refused characteristic below must leave unchanged.
    Dati->LoadReducerTempCurve(false);
    const int before = ReducerTempToRaw(25);
    const int32_t characteristic[5] = {18, 92, GetParam().Step, -20, GetParam().Count};
    std::copy(std::begin(characteristic), std::end(characteristic), Dati->ParametriTempMotore);
    std::fill(std::begin(Dati->EcuTempMotore), std::end(Dati->EcuTempMotore), GetParam().Point);
    Dati->EcuTempMotore[29] = 10;

    Dati->LoadReducerTempCurve(true);

    EXPECT_EQ(ReducerTempToRaw(25), before);
    EXPECT_TRUE(ReducerTempCurve.IsUsable());
}

// Each case breaks one rule: a count of 0, 1, -3 or 51, a step of 0 or -5, or points outside 0 to
// 255.
INSTANTIATE_TEST_SUITE_P(
    Characteristics, ReducerCurveRefusal,
    testing::Values(TBadCharacteristicCase{"NoPoints", 5, 0}, TBadCharacteristicCase{"OnePoint", 5, 1},
                    TBadCharacteristicCase{"NegativeCount", 5, -3},
                    TBadCharacteristicCase{"OverCapacity", 5, 51}, TBadCharacteristicCase{"NoStep", 0, 30},
                    TBadCharacteristicCase{"Falling", -5, 30},
                    TBadCharacteristicCase{"PointAboveAByte", 5, 30, INT32_MAX},
                    TBadCharacteristicCase{"PointBelowZero", 5, 30, INT32_MIN}),
    [](const testing::TestParamInfo<TBadCharacteristicCase>& info) { return info.param.Name; });

TEST_F(SensorCurve, EcuCharacteristicBeyondItsThirtyPointsReadsZero)
{
    // A count of 32 is accepted, but the points from index 30 on read 0 instead of the 100 every
    // ECU point holds.
    const int32_t characteristic[5] = {18, 92, 5, -20, 32};
    std::copy(std::begin(characteristic), std::end(characteristic), Dati->ParametriTempMotore);
    std::fill(std::begin(Dati->EcuTempMotore), std::end(Dati->EcuTempMotore), 100);
    Dati->LoadReducerTempCurve(true);
    EXPECT_EQ(ReducerTempCurve.Points[29], 100);
    EXPECT_EQ(ReducerTempCurve.Points[30], 0);
    EXPECT_EQ(ReducerTempCurve.Points[31], 0);
}

struct TReducerTypeCase
{
    const char* Variant;
    int TypeWord;
    TCharacteristic Expected;
};

class ReducerCurveType : public TDataModuleFixture, public testing::WithParamInterface<TReducerTypeCase>
{
protected:
    TCurveGuard Guard;
};

TEST_P(ReducerCurveType, ChoosesTheCharacteristicBySensorAndVariant)
{
    BindVariant(GetParam().Variant);
    WriteProgramFile(QStringLiteral("English.ini"), "[MessStrings]\n");
    auto dati = Start(WithFakeProtocol());
    dati->TipoSensoreTemperaturaGas = GetParam().TypeWord;
    // With false the curve comes from the built-in characteristic that the sensor word and the
    // variant select, not from the ECU.
    dati->LoadReducerTempCurve(false);
    const TSensorCurve expected = CurveOf(BuiltInCharacteristic(GetParam().Expected));
    EXPECT_EQ(ReducerTempCurve.Count, expected.Count);
    EXPECT_TRUE(std::equal(expected.Points, expected.Points + expected.Count, ReducerTempCurve.Points));
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, ReducerCurveType,
    testing::Values(TReducerTypeCase{"Resources.dll", 0x20, TCharacteristic::TableR1},
                    TReducerTypeCase{"Resources.dll", 0x40, TCharacteristic::Table4},
                    TReducerTypeCase{"Resources.dll", 0x04, TCharacteristic::Table0},
                    TReducerTypeCase{"Resources.dll", 0x60, TCharacteristic::Table0},
                    TReducerTypeCase{"TestResourcesIni.dll", 0x00, TCharacteristic::Table6},
                    TReducerTypeCase{"TestResourcesIni.dll", 0x20, TCharacteristic::TableR1}));

TEST(SensorCurveEmpty, ConvertsWithoutTouchingAnyPoint)
{
    // A default curve is not usable, and both conversions return 0 instead of reading a point.
    const TSensorCurve empty;
    EXPECT_FALSE(empty.IsUsable());
    EXPECT_EQ(empty.FromRaw(100), 0.0);
    EXPECT_EQ(empty.ToRaw(25), 0);
}
