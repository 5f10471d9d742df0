// The live view's recording menu: start and end of a recording, the row of each tick, the chart
// of a saved recording and sending one by e-mail.
#include "FormVisualizza.h"

#include "Clock.h"
#include "FormGraficoDrt.h"
#include "LiveFrame.h"
#include "MailSender.h"
#include "MenuBarPictureStyle.h"
#include "MessageBox.h"
#include "StreamDati.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned FixedManifoldScaleOption = 12;
constexpr double MaxRecordedDegrees = 110;

// The menu's mark while a recording runs.
QIcon RecordingIcon()
{
    QPixmap mark(14, 14);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 10, 10);
    return QIcon(mark);
}

} // namespace

void TFormVisualizza::CreateRecordingMenu(const QString& dataFolder)
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    new TMenuBarPictureStyle(MainMenu);
    MenuAcquisizioni = MainMenu->addMenu(QStringLiteral("Acquisizioni"));
    MenuAcquisizioni->setObjectName(QStringLiteral("MenuAcquisizioni"));
    MenuCominciaDrt = MenuAcquisizioni->addAction(QStringLiteral("Inizia"), this, &TFormVisualizza::MenuCominciaDrtClick);
    MenuTerminaDrt = MenuAcquisizioni->addAction(QStringLiteral("Termina"), this, &TFormVisualizza::MenuTerminaDrtClick);
    MenuTerminaDrt->setEnabled(false);
    MenuAcquisizioni->addSeparator();
    MenuGrafico = MenuAcquisizioni->addAction(QStringLiteral("Grafico"), this, &TFormVisualizza::MenuGraficoClick);
    MenuInviaEmail = MenuAcquisizioni->addAction(QStringLiteral("Invia per e-mail"), this, &TFormVisualizza::MenuSendClick);

    MainMenu->setGeometry(0, 0, width(), 0);
    FitMenuBar();
    if (Mode == SelfCalibrationRun)
        MainMenu->hide();

    const QString base = dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : dataFolder;
    for (TFileDialog* dialog : {&SaveDialogDrt, &OpenDialogDrt}) {
        dialog->InitialDir = base + QStringLiteral("/Acquisition");
        dialog->DefaultExt = QStringLiteral("txt");
    }
}

// The menu bar sits above the panels and takes the height its title needs in the window's font;
// the panels and the window move and grow by what it gained. A bar lower than its title would put
// the menu into its overflow button.
void TFormVisualizza::FitMenuBar()
{
    const int gained = MainMenu->sizeHint().height() - MainMenu->height();
    if (gained == 0)
        return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != MainMenu)
            child->move(child->x(), child->y() + gained);
    MainMenu->resize(MainMenu->width(), MainMenu->height() + gained);
    resize(width(), height() + gained);
}

void TFormVisualizza::TranslateRecordingMenu()
{
    MenuAcquisizioni->setTitle(Text(96));
    MenuCominciaDrt->setText(Text(97));
    MenuTerminaDrt->setText(Text(98));
    MenuGrafico->setText(Text(99));
    MenuInviaEmail->setText(Text(396));
    const QString filter = Text(184) + QStringLiteral("|*.") + SaveDialogDrt.DefaultExt;
    SaveDialogDrt.Title = Text(183);
    OpenDialogDrt.Title = Text(185);
    SaveDialogDrt.Filter = filter;
    OpenDialogDrt.Filter = filter;
}

void TFormVisualizza::ShowRecordingState(bool recording)
{
    Recording = recording;
    MenuTerminaDrt->setEnabled(recording);
    MenuCominciaDrt->setEnabled(!recording);
    MenuAcquisizioni->setIcon(recording ? RecordingIcon() : QIcon());
}

// A folder that cannot take the temporary file is reported at once, and no recording starts.
void TFormVisualizza::MenuCominciaDrtClick()
{
    if (Mode != LiveView || Recording)
        return;
    if (!Recorder.Start(SaveDialogDrt.InitialDir, StreamDati->HasSecondBank(), QDateTime::currentDateTime(), GetTickCount())) {
        ShowMessageBox(this, Text(187), windowTitle(), MB_OK | MB_ICONSTOP);
        return;
    }
    ShowRecordingState(true);
}

void TFormVisualizza::WriteRecordingRow()
{
    if (!Recording || !Recorder.IsOpen())
        return;
    TAcquisitionRow row;
    row.Giri = Rpm;
    row.Lambda = std::trunc(Lambda1 * 100) * 0.01;
    row.Inj = GasTime;
    row.InjBnz = PetrolTime;
    row.Press = Pressure == 0 ? 0 : Pressure * 0.01;
    row.TRid = std::min(ReducerTemp, MaxRecordedDegrees);
    row.TMot = std::min(GasTemp, MaxRecordedDegrees);
    const double raw = ManifoldRaw;
    row.Map = StreamDati->GetOptionFlag(FixedManifoldScaleOption)
                  ? std::trunc(raw * 1000 / 1020 + 10) * 0.01
                  : std::trunc(StreamDati->GetSensorCalibration(3) * (raw * 2) / 1020 + StreamDati->GetSensorCalibration(2) * 0.1) * 0.01;
    row.Liv = Level;
    const struct
    {
        int Bank;
        double& Slow;
        double& Fast;
        double& Ox;
    } banks[] = {{1, row.Slow, row.Fast, row.Ox}, {2, row.Slow2, row.Fast2, row.Ox2}};
    for (const auto& b : banks) {
        const uint8_t valid = Obd.Validity(b.Bank);
        b.Slow = valid & TObdStatusBlock::vbSlowTrim ? Obd.SlowTrim(b.Bank) : 0;
        b.Fast = valid & TObdStatusBlock::vbFastTrim ? Obd.FastTrim(b.Bank) : 0;
        b.Ox = valid & TObdStatusBlock::vbOxygen ? Obd.OxygenVolts(b.Bank) : 0;
    }
    row.Lambda2 = std::trunc(Lambda2 * 100) * 0.01;
    row.Inj2 = GasTime2;
    row.InjBnz2 = PetrolTime2;
    Recorder.WriteRow(row, GetTickCount());
}

// Saves over the chosen name, atomically; a name that cannot be replaced is reported and asked
// again; cancelling deletes the recording.
void TFormVisualizza::MenuTerminaDrtClick()
{
    if (!Recording)
        return;
    Recorder.Close();
    ShowRecordingState(false);
    for (;;) {
        if (!SaveDialogDrt.Execute()) {
            Recorder.Discard();
            return;
        }
        if (Recorder.SaveAs(SaveDialogDrt.FileName))
            return;
        ShowMessageBox(this, Text(187) + QStringLiteral("\n") + Text(188), windowTitle(), MB_OK | MB_ICONSTOP);
    }
}

// The open dialog, with the last saved recording proposed when it has no name yet.
bool TFormVisualizza::ChooseRecording()
{
    if (OpenDialogDrt.FileName.isEmpty() && !SaveDialogDrt.FileName.isEmpty() && QFileInfo::exists(SaveDialogDrt.FileName))
        OpenDialogDrt.FileName = SaveDialogDrt.FileName;
    return OpenDialogDrt.Execute();
}

// Charts a recording; the last saved one is proposed when the open dialog has no name yet.
void TFormVisualizza::MenuGraficoClick()
{
    QDir().mkpath(SaveDialogDrt.InitialDir);
    if (!ChooseRecording())
        return;
    TFormGraficoDrt::ShowModal(this, OpenDialogDrt.FileName);
}

void TFormVisualizza::MenuSendClick()
{
    if (!ChooseRecording())
        return;
    const int result = MailSender::Send(QFileInfo(OpenDialogDrt.FileName).fileName(), OpenDialogDrt.FileName);
    if (result == 0 || result == 1)
        return;
    ShowMessageBox(this, MailSender::ResultText(result), windowTitle(), MB_OK | MB_ICONSTOP);
}
