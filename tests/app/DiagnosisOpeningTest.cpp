// The main window's error picture opens the diagnosis window on the connected ECU of the demo
// simulator: modal, with the main window's caption and the ECU's errors; when it closes the main
// window polls the live frame again.
#include "ConnectionFixture.h"

#include "DemoDiagnosis.h"
#include "FormDiagnosi.h"
#include "FormConfig.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A left click in the middle of a widget, as the mouse delivers it.
void Click(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The owner of the diagnosis window that a click on the widget opens, closing it at once; null
// when none opens.
QWidget* DiagnosisOwnerOfAClickOn(QWidget* widget)
{
    QWidget* owner = nullptr;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&owner] {
        if (auto* diagnosis = qobject_cast<TFormDiagnosi*>(QApplication::activeModalWidget())) {
            owner = diagnosis->parentWidget();
            diagnosis->reject();
        }
    });
    probe.start(0);
    Click(widget);
    return owner;
}

class DiagnosisOpening : public TConnectionFixture
{
protected:
    void SetUp() override
    {
        TConnectionFixture::SetUp();
        SetUpDemoDiagnosis(Sim);
        Start();
        FormMain->TranslateForm();
        ConnectNow();
        ASSERT_TRUE(Connected());
    }
};

TEST_F(DiagnosisOpening, ErrorPictureOpensTheWindowModallyAndTheMainWindowPollsAgainAfterwards)
{
    FormMain->TimerDatiTimer(); // the slow cycle finds the errors
    ASSERT_FALSE(FormMain->ImageError->isHidden());

    QString caption;
    QStringList errors;
    bool modal = false;
    bool mainPolling = true;
    QTimer::singleShot(0, [&] {
        auto* diagnosis = qobject_cast<TFormDiagnosi*>(QApplication::activeModalWidget());
        ASSERT_NE(diagnosis, nullptr);
        modal = diagnosis->isModal();
        mainPolling = FormMain->TimerDati->isActive() || StreamDati->TimerIO->isActive();
        caption = diagnosis->windowTitle();
        for (int row = 0; row < diagnosis->ListDiagnosi->topLevelItemCount(); ++row)
            errors << diagnosis->ListDiagnosi->topLevelItem(row)->text(0);
        diagnosis->reject();
    });
    FormMain->ImageError->click();

    EXPECT_TRUE(modal);
    EXPECT_FALSE(mainPolling);
    EXPECT_EQ(caption, FormMain->windowTitle() + QStringLiteral(" - ") + Text(25) + QStringLiteral(": ") +
                           QString::fromLatin1(StreamDati->GetConfigName()));
    // The demo ECU: injectors 1 and 3, the petrol signal of injector 2, the level sensor.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("P1012 - Level sensor"), Text(214), Text(212) + QStringLiteral(" (2)"),
                                   Text(211) + QStringLiteral(" (1, 3)")}));
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_FALSE(StreamDati->TimerIO->isActive());
    EXPECT_EQ(StreamDati->LiveRequest, 1);
    EXPECT_TRUE(BoxTexts().empty());
}

// The caption over the error picture opens the diagnosis window as the picture does, while the
// ECU has errors to look at.
TEST_F(DiagnosisOpening, ErrorCaptionOpensTheWindowLikeThePicture)
{
    FormMain->TimerDatiTimer(); // the slow cycle finds the errors
    ASSERT_TRUE(FormMain->LabelError->isEnabled());
    EXPECT_EQ(DiagnosisOwnerOfAClickOn(FormMain->LabelError), FormMain);
    EXPECT_TRUE(FormMain->TimerDati->isActive()) << "the main window polls again afterwards";
}

// The configuration window's caption over its error picture does the same.
TEST_F(DiagnosisOpening, ConfigurationWindowsErrorCaptionOpensItToo)
{
    QWidget* owner = nullptr;
    bool captionEnabled = false;
    QTimer::singleShot(0, [&] {
        FormConfig->TickCount = 0;
        FormConfig->TimerDatiTimer(); // its error poll finds the errors
        captionEnabled = FormConfig->LabelError->isEnabled();
        owner = DiagnosisOwnerOfAClickOn(FormConfig->LabelError);
        FormConfig->reject();
    });
    FormMain->ActionConfExecute();
    EXPECT_TRUE(captionEnabled);
    EXPECT_EQ(owner, FormConfig);
}

// The configuration window opened from the main window opens it from its own error picture.
TEST_F(DiagnosisOpening, ConfigurationWindowOpensItUnderItsOwnCaption)
{
    QWidget* owner = nullptr;
    QString caption;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto* diagnosis = qobject_cast<TFormDiagnosi*>(QApplication::activeModalWidget());
            ASSERT_NE(diagnosis, nullptr);
            owner = diagnosis->parentWidget();
            caption = diagnosis->windowTitle();
            diagnosis->reject();
        });
        FormConfig->ImageErrorClick();
        FormConfig->reject();
    });
    FormMain->ActionConfExecute();
    EXPECT_EQ(owner, FormConfig);
    EXPECT_EQ(caption, FormConfig->windowTitle());
}

} // namespace
