// The simulator program's demo car as the configuration window loads it from the ECU: lambda
// probe 1 in front and switching around its reference while its engine runs, the standard
// reducer, and the petrol ECU's trims over OBD.
#include "FormConfigFixture.h"

#include "KeyComboBox.h"
#include "LiveEngine.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QLabel>

namespace {

constexpr int FrontPosition = 1;
constexpr int NotFitted = 0;
constexpr int ZeroToOneVoltText = 140;

class DemoCar : public TFormConfigFixture
{
protected:
    void SetUp() override
    {
        TFormConfigFixture::SetUp();
        HoldDemoCar();
        Sim.Edit([this](TEcuModel& ecu) { Engine.Install(ecu); });
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
    }

    // The probe 1 caption's colour with the engine this far into its drive cycle.
    QColor ProbeColourAt(uint32_t ms)
    {
        Now = ms;
        FormConfig->TimerDatiTimer();
        EXPECT_TRUE(FormConfig->LabelLambda->isEnabled()) << ms;
        EXPECT_NE(FormConfig->LabLambda->text(), FormConfig->TextNotAvailable) << ms;
        return FormConfig->LabelLambda->palette().color(QPalette::Window);
    }

    uint32_t Now = 0;
    TLiveEngine Engine{[this] { return Now; }};
};

} // namespace

TEST_F(DemoCar, ShowsItsProbeAndReducer)
{
    FormConfig->ShowPage(FormConfig->TabLambda);
    TTabLambda* l = FormConfig->TabLambda;
    EXPECT_EQ(l->ComboSonda1->currentIndex(), FrontPosition);
    EXPECT_EQ(l->ComboSonda2->currentIndex(), NotFitted);
    EXPECT_EQ(l->ComboTipoLambda->currentText(), Text(ZeroToOneVoltText));

    FormConfig->ShowPage(FormConfig->TabCambio);
    EXPECT_EQ(FormConfig->TabCambio->ComboRiduttore->currentText(), QStringLiteral("STD"));
}

// A quarter of a second into the cycle the probe is at its rich peak, three quarters at its lean
// trough: the caption turns from one colour to the other.
TEST_F(DemoCar, ProbeSwitchesAroundItsReferenceAndTheTrimsAreValid)
{
    const QColor rich = ProbeColourAt(250);
    const QColor lean = ProbeColourAt(750);
    EXPECT_NE(rich, lean);
    EXPECT_EQ(ProbeColourAt(1250), rich);

    TTabKCoefficienti* k = FormConfig->TabKCoefficienti;
    EXPECT_EQ(k->LabCorrFast0->text(), Shown("2.3"));
    EXPECT_EQ(k->LabCorrSlow0->text(), Shown("-3.9"));
}
