// The K map against the simulated ECU: cells and axes with their bounds and clamps, sizes that
// come from a file or the ECU bounded to the map, and the self-calibration zones.
#include "ParamFixture.h"

namespace {

// Checks the K map through the data module against the simulated ECU. Cells go to parameter 84 at
// row * 12 + column. A row may be as large as NumeroRighe (one extra row), a column only up to
// NumeroColonne - 1, and both sizes are clamped to 0..12. Values are clamped to a byte. The
// injection-time axis (55) and rpm axis (61) are bounded by the same sizes. The self-calibration
// tests add a delta to a zone of cells and to that zone's correction in parameter 149.
struct TCellCase
{
    const char* Name;
    int Row;
    int Col;
    unsigned Value;
    bool Writes;
    int OnEcu;
};

// Values above 255, including -5 cast to unsigned, become 255; row 12 is the extra row, while
// column 12 and any negative row are refused without a frame.
const TCellCase CellCases[] = {
    {"Kept", 3, 4, 140, true, 140},
    {"Zero", 3, 4, 0, true, 0},
    {"AboveByteBecomes255", 3, 4, 300, true, 255},
    {"NegativeBecomes255", 3, 4, static_cast<unsigned>(-5), true, 255},
    {"LastRowOfTheMap", 12, 11, 7, true, 7},
    {"RowPastTheMap", 13, 0, 7, false, 0},
    {"ColumnPastTheMap", 0, 12, 7, false, 0},
    {"NegativeRow", -1, 0, 7, false, 0},
};

} // namespace

class KMapCell : public TParamFixture, public testing::WithParamInterface<TCellCase>
{
};

TEST_P(KMapCell, WritesTheCellBoundedAndReadsItBack)
{
    const TCellCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    Dati->NumeroRighe = 12;
    Dati->NumeroColonne = 12;
    // Dati is connected, so every accepted cell sends one frame.
    Dati->SetKMapCell(c.Row, c.Col, c.Value);
    EXPECT_EQ(Sim.Trace().size(), c.Writes ? 1u : 0u);
    if (c.Writes) {
        EXPECT_EQ(Sim.Param(84, c.Row * 12 + c.Col), c.OnEcu);
        EXPECT_EQ(Dati->GetKMapCell(c.Row, c.Col), static_cast<unsigned>(c.OnEcu));
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, KMapCell, testing::ValuesIn(CellCases),
                         [](const testing::TestParamInfo<TCellCase>& info) { return info.param.Name; });

class KMap : public TParamFixture
{
};

TEST_F(KMap, SizesFromAFileAreBoundedToTheMap)
{
    Dati->NumeroRighe = 200;
    Dati->NumeroColonne = 99;
    // 200 and 99 are clamped to 12, and negative sizes to 0, after which no cell is readable.
    EXPECT_EQ(Dati->GetKMapRows(), 12);
    EXPECT_EQ(Dati->GetKMapColumns(), 12);
    Dati->NumeroRighe = -4;
    Dati->NumeroColonne = -1;
    EXPECT_EQ(Dati->GetKMapRows(), 0);
    EXPECT_EQ(Dati->GetKMapColumns(), 0);
    EXPECT_EQ(Dati->GetKMapCell(0, 0), 0u);
}

TEST_F(KMap, CellsOutsideTheSizeInUseAreNeitherReadNorWritten)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->NumeroRighe = 5;
    Dati->NumeroColonne = 6;
    Dati->MappaK[7 * 12 + 0] = 99;
    // Row 7 lies beyond the five rows in use, so the 99 stored there is read as 0.
    EXPECT_EQ(Dati->GetKMapCell(7, 0), 0u);
    Dati->SetKMapCell(0, 7, 1);
    EXPECT_TRUE(Sim.Trace().empty());
    Dati->SetKMapCell(6, 0, 1);
    Dati->SetKMapCell(0, 6, 1);
    EXPECT_TRUE(Sim.Trace().empty());
    // With five rows in use, row 5 is still accepted, as row 12 is with twelve.
    Dati->SetKMapCell(5, 5, 1); // the extra row below the last shown one is the ECU's too
    EXPECT_EQ(Sim.Param(84, 5 * 12 + 5), 1);
}

TEST_F(KMap, RefusedCellStillMarksTheConfiguration)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->NumeroRighe = 12;
    Dati->NumeroColonne = 12;
    Sim.InjectReject(0, 1);
    Dati->SetKMapCell(1, 1, 50);
    // The refused write leaves the cached cell at 0, yet the configuration counts as modified and
    // no longer official.
    EXPECT_EQ(Dati->GetKMapCell(1, 1), 0u);
    EXPECT_TRUE(Dati->IsModified());
    EXPECT_FALSE(Dati->IsOfficialConfig());
}

TEST_F(KMap, InjectionTimeAxisNeverGoesNegative)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->NumeroRighe = 12;
    Dati->SetKMapTinjAxis(2, 3.0);
    // 3.0 / 0.00256 = 1171.875, which is rounded to 1172.
    EXPECT_EQ(Sim.Param(55, 2), 1172);
    EXPECT_NEAR(Dati->GetKMapTinjAxis(2), 1172 * 0.00256, 1e-9);
    Dati->SetKMapTinjAxis(3, -2.0);
    EXPECT_EQ(Sim.Param(55, 3), 0);
    Dati->SetKMapTinjAxis(4, 1000.0);
    // Negative times become 0, and large ones stop at 32767.
    EXPECT_EQ(Sim.Param(55, 4), 32767);
    Dati->RifTempiK[5] = -100; // as a file may hold it
    EXPECT_EQ(Dati->GetKMapTinjAxis(5), 0.0);
    Dati->SetKMapTinjAxis(13, 1.0);
    // Index 13 lies beyond twelve rows plus one, so nothing is written and it reads 0.
    EXPECT_EQ(Dati->GetKMapTinjAxis(13), 0.0);
}

TEST_F(KMap, RpmAxisIsASignedWord)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->NumeroColonne = 12;
    Dati->SetKMapRpmAxis(11, 6500);
    EXPECT_EQ(Sim.Param(61, 11), 6500);
    EXPECT_EQ(Dati->GetKMapRpmAxis(11), 6500u);
    Dati->SetKMapRpmAxis(12, 100);
    // With twelve columns the last index is 11, so index 12 is neither written nor read.
    EXPECT_EQ(Dati->GetKMapRpmAxis(12), 0u);
}

struct TZoneCase
{
    const char* Name;
    unsigned Row;
    unsigned Col;
    int Delta;
    int32_t CellBefore;
    // Each cell is encoded as row * 100 + column and decoded at the check.
    std::vector<std::pair<int, int>> Cells; // (row, col) -> expected value after
    int CorrectionAfter;
};

class AutoCalibZone : public TParamFixture, public testing::WithParamInterface<TZoneCase>
{
};

TEST_P(AutoCalibZone, MovesTheZonesCellsAndItsCorrection)
{
    const TZoneCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->NumeroRighe = 12;
    Dati->NumeroColonne = 12;
    for (int i = 0; i < 13 * 12; ++i)
        Dati->MappaK[i] = c.CellBefore;
    Dati->MappaK[1 * 12 + 3] = 2; // one cell of zone 1 that a delta of -5 would take below 0
    // Corrections are indexed row * 4 + column in the cache and in parameter 149, and every case
    // starts at 120.
    Dati->MappaCorrAutotaratura[c.Row * 4 + c.Col] = 120;

    Dati->AddAutoCalibCorrection(c.Row, c.Col, c.Delta);

    for (const auto& [cell, value] : c.Cells)
        EXPECT_EQ(static_cast<int>(Dati->GetKMapCell(cell / 100, cell % 100)), value) << cell;
    EXPECT_EQ(Dati->GetAutoCalibCorrection(c.Row, c.Col), c.CorrectionAfter);
    EXPECT_EQ(Sim.Param(149, static_cast<int>(c.Row * 4 + c.Col)), c.CorrectionAfter);
}

// Cells are given as row * 100 + column.
INSTANTIATE_TEST_SUITE_P(
    Zones, AutoCalibZone,
    testing::Values(TZoneCase{"ZoneColumnTwoCoversNoCell", 0, 2, 5, 100, {{0, 100}, {1, 100}, {205, 100}}, 125},
                    TZoneCase{"CellsLeavingTheByteStay", 0, 1, -5, 100, {{103, 2}, {5, 95}, {211, 95}, {0, 100}, {300, 100}}, 115},
                    TZoneCase{"LastZoneRowHoldsRows9To12", 3, 0, 1, 100, {{900, 101}, {1200, 101}, {800, 100}, {901, 100}}, 121},
                    TZoneCase{"CorrectionClampedTo127", 3, 1, 50, 10, {{1205, 60}}, 127}),
    [](const testing::TestParamInfo<TZoneCase>& info) { return info.param.Name; });
