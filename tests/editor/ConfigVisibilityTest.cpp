// Which controls the configuration window offers for an ECU type, fuel options and changeover
// mode: the rules as a table, and the window applying them.
#include "ConfigVisibility.h"
#include "FormConfigFixture.h"

#include "ButtonImage.h"
#include "NumericEdit.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>

namespace {

struct TVisibilityCase
{
    const char* Name;
    TConfigVisibility::TInputs In;
    // Emissions, petrol page, changeover rpm, changeover temperature, minimum delay, priming,
    // reducer, lambda type, return-to-petrol check, its delay, banks and OBD, leaning enabled.
    bool Emissions, Petrol, Rpm, Temperature, Delay, Priming, Reducer, LambdaType, ReturnCheck, ReturnDelay,
        Banks, Leaning;
};

constexpr bool Y = true;
constexpr bool N = false;

const TVisibilityCase VisibilityCases[] = {
    {"LpgInAcceleration", {55, N, N, 0, Y}, Y, Y, Y, Y, Y, N, Y, Y, Y, Y, Y, Y},
    {"CngInDeceleration", {55, N, Y, 1, N}, Y, Y, Y, Y, Y, N, N, Y, Y, N, Y, Y},
    {"StartOnGas", {55, N, N, 2, Y}, Y, Y, N, Y, Y, N, Y, Y, N, N, Y, Y},
    {"Monofuel", {55, Y, N, 0, Y}, Y, Y, N, N, N, Y, Y, Y, N, N, Y, Y},
    {"EcuWithoutEmissions", {50, N, N, 0, N}, N, Y, Y, Y, Y, N, Y, Y, Y, N, Y, Y},
    {"EcuWithoutLambda", {93, N, N, 0, Y}, N, N, Y, N, Y, N, Y, N, Y, Y, N, N},
    {"EcuWithoutLambdaMonofuelCng", {93, Y, Y, 2, Y}, N, N, N, N, N, Y, N, N, N, N, N, N},
};

class ConfigVisibility : public testing::TestWithParam<TVisibilityCase>
{
};

} // namespace

TEST_P(ConfigVisibility, FollowsTypeOptionsAndMode)
{
    const TVisibilityCase& c = GetParam();
    const TConfigVisibility v = TConfigVisibility::Of(c.In);
    EXPECT_EQ(v.Emissions, c.Emissions);
    EXPECT_EQ(v.PetrolPageEnabled, c.Petrol);
    EXPECT_EQ(v.LeaveLambdaAndPetrolPages, !c.Petrol);
    EXPECT_EQ(v.ChangeoverRpm, c.Rpm);
    EXPECT_EQ(v.ChangeoverTemperature, c.Temperature);
    EXPECT_EQ(v.MinimumDelay, c.Delay);
    EXPECT_EQ(v.Priming, c.Priming);
    EXPECT_EQ(v.Reducer, c.Reducer);
    EXPECT_EQ(v.LambdaType, c.LambdaType);
    EXPECT_EQ(v.ReturnToPetrolCheck, c.ReturnCheck);
    EXPECT_EQ(v.ReturnToPetrolDelay, c.ReturnDelay);
    EXPECT_EQ(v.Banks, c.Banks);
    EXPECT_EQ(v.Obd, c.Banks);
    EXPECT_EQ(v.LeaningEnabled, c.Leaning);
    EXPECT_EQ(v.EnrichmentEnabled, c.Leaning);
}

INSTANTIATE_TEST_SUITE_P(Rules, ConfigVisibility, testing::ValuesIn(VisibilityCases),
                         [](const testing::TestParamInfo<TVisibilityCase>& info) {
                             return std::string(info.param.Name);
                         });

// An ECU without lambda: showing the window with the petrol page in front brings the changeover
// page to front and leaves the petrol page's button disabled; the rules reach the controls.
TEST_F(TFormConfigFixture, WindowAppliesTheRules)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    StreamDati->EcuType = 93;
    FormConfig = new TFormConfig();
    FormConfig->SelectPage(4);
    ASSERT_EQ(FormConfig->PageControl->currentWidget(), FormConfig->TabBenzina);
    Open();

    EXPECT_EQ(FormConfig->PageControl->currentWidget(), FormConfig->TabCambio);
    EXPECT_TRUE(FormConfig->ButtonCambio->Selected());
    EXPECT_FALSE(FormConfig->ButtonBenzina->isEnabled());
    EXPECT_FALSE(FormConfig->ButtonCorrezioni->isHidden());
    EXPECT_TRUE(FormConfig->TabLambda->PanelEmissioni->isHidden());
    EXPECT_TRUE(FormConfig->TabKCoefficienti->PanelBancata1->isHidden());
    EXPECT_TRUE(FormConfig->TabCambio->EditTempRiduttore->isHidden());
    EXPECT_FALSE(FormConfig->TabCambio->EditGiriCambio->isHidden());
    EXPECT_TRUE(FormConfig->TabCambio->EditCicchetto->isHidden());
}
