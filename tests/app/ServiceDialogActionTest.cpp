// The main window's service picture against a simulated ECU: it opens the service dialog dressed
// with the resource library's pictures and the gas inhibition shown, the live poll waits meanwhile,
// and what the dialog left in the ECU shows in the indicators and the firmware update's button.
#include "ConnectionFixture.h"

#include "ButtonImage.h"
#include "FormService.h"
#include "PanelImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

class ServiceDialogAction : public TConnectionFixture
{
};

TEST_F(ServiceDialogAction, OpensTheDressedDialogAndShowsWhatItLeft)
{
    Start();
    ConnectNow();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(FormMain->ImageServiceOff->isVisibleTo(FormMain));
    ASSERT_TRUE(FormMain->ButtonRiprogramma->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, FormMain, [this, &ran] {
        auto* dialog = qobject_cast<TFormService*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_FALSE(FormMain->TimerDati->isActive());
        for (TPanelImage* panel : {dialog->PanelPin, dialog->PanelData, dialog->PanelService, dialog->PanelNewPin})
            for (int piece = TPanelImage::TopLeft; piece <= TPanelImage::BottomRight; ++piece)
                EXPECT_FALSE(panel->Picture(TPanelImage::TPiece(piece)).isNull()) << piece;
        EXPECT_FALSE(dialog->ButtonExit->PictureNotSelected().isNull());
        EXPECT_FALSE(dialog->ButtonExit->PictureSelected().isNull());
        EXPECT_TRUE(dialog->CheckDisableGas->isVisible());
        ASSERT_TRUE(dialog->Unlocked()) << "the ECU has no PIN";
        dialog->CheckEnableService->click();
        dialog->ButtonExit->click();
    });

    FormMain->ImageServiceClick();

    ASSERT_TRUE(ran);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_TRUE(StreamDati->GetServiceFlag(0));
    EXPECT_TRUE(FormMain->ImageServiceOnAlrt->isVisibleTo(FormMain)) << "countdown on, no hours left, no PIN";
    EXPECT_FALSE(FormMain->ImageServiceOff->isVisibleTo(FormMain));
    EXPECT_FALSE(FormMain->ButtonRiprogramma->isEnabled()) << "no firmware update while the countdown is on";
}
