// Pictures of the wireless manager's pages for a look by eye: run with VORNC_SCREENSHOT_DIR set
// (under Xvfb, for example); skipped otherwise.
#include "FormLightFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

TEST_F(FormLight, PagesToPictures)
{
    const QString folder = qEnvironmentVariable("VORNC_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VORNC_SCREENSHOT_DIR not set";
    Stick.Edit([](TStickState& s) {
        s.Stick.Pin = "1234";
        s.Module.Pin = "1234";
        s.Energy[4] = -80;
        s.Energy[9] = -60;
        s.Bystanders = {TStickRadio{.Address = 0x0303, .Name = "NEIGHBOUR", .Pin = "4321", .Channel = 11,
                                    .Partner = 0x0404}};
    });
    OpenOwn();
    Form->show();
    Form->TimerUpdateTimer();
    const auto grab = [&](const QString& name) {
        // Pending paint and layout events are run first, so each picture shows the page as it
        // stands after the preceding clicks.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form->grab().save(QDir(folder).filePath(name)));
    };
    grab("devices.png");
    Form->PageControl->setCurrentWidget(Form->TabScansione);
    Form->EditStartCh->setText("11");
    // The scan covers channel 11 alone, the bystander's channel, and the IDOK answer is queued
    // before the click that may ask for it.
    Form->EditEndCh->setText("11");
    Boxes.Answer(IDOK);
    Form->ButtonScanClick();
    grab("network.png");
    Form->PageControl->setCurrentWidget(Form->TabTest);
    Form->ButtonScanEnergyClick();
    grab("spectrum.png");
}
