// Opening and saving configuration files, and the question that guards unsaved changes.
#include "FormMain.h"

#include "CodePage.h"
#include "FileDialog.h"
#include "FormAttesa.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// When this option flag is set, configurations live in the CNG folder, otherwise in the LPG
// folder.
constexpr int FuelOption = 1;
// These two ECU types stand for the two groups: each supplies its group's extension and becomes
// the off-line identity when a file is opened off line.
constexpr int FirstGroupType = 55;
constexpr int SecondGroupType = 56;

// ECU types whose configuration files form the second group; every other type is in the first.
bool InSecondGroup(int ecuType)
{
    return ecuType == 31 || ecuType == 38 || ecuType == 53 || ecuType == 56;
}

QString ConfigExtension(int ecuType)
{
    // When the resource table has no extension function, or the function returns null, the
    // extension is empty and the pattern ends in a bare "*.".
    const char* extension = ResourceFunctionTable.GetConfExt ? ResourceFunctionTable.GetConfExt(ecuType) : nullptr;
    return extension ? FromWindows1252(extension) : QString();
}

void HandFileKeyToDataModule()
{
    // The data module needs the file key before any file transfer, so each dialog path hands it
    // over first.
    StreamDati->SetFileCipherKey(ResourcePass().c_str());
}

} // namespace

QString TFormMain::ConfigFolder() const
{
    return DataFolder + (StreamDati->GetOptionFlag(FuelOption) ? QStringLiteral("/ConfigCNG") : QStringLiteral("/ConfigLPG"));
}

// The dialogs start in the configuration folder, which is made when it is missing.
QString TFormMain::DialogConfigFolder() const
{
    const QString folder = ConfigFolder();
    QDir().mkpath(folder);
    return folder;
}

QString TFormMain::ConfigFilterEntry(bool secondGroup, int ecuType) const
{
    // Builds one entry as "description |*.ext"; the description is text 286 for the second group
    // and 285 for the first, so type 31 gives text 286 with type 31's extension.
    return TextConfigFiles + u' ' + StreamDati->Translator->GetString(secondGroup ? 286 : 285) + QStringLiteral(" |*.") +
           ConfigExtension(ecuType);
}

void TFormMain::PrepareSaveDialog()
{
    const int ecuType = StreamDati->EcuType;
    // Saving offers only the current ECU type's own extension.
    SaveDialog->Filter = ConfigFilterEntry(InSecondGroup(ecuType), ecuType);
    SaveDialog->DefaultExt = ConfigExtension(ecuType);
    HandFileKeyToDataModule();
}

// Yes saves first; the answer is Yes only when the configuration was saved, and Cancel when the
// save was cancelled or failed, so that nothing goes on to discard the changes.
int TFormMain::AskSaveChanges()
{
    // With nothing modified the answer is No without asking, so callers go on at once.
    if (!StreamDati->IsModified())
        return IDNO;
    TModalScope modal(ModalDepth);
    const int answer =
        ShowMessageBox(this, StoredText(50), windowTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES)
        return answer;
    return SaveConfiguration() ? IDYES : IDCANCEL;
}

void TFormMain::ActionApriExecute()
{
    TModalScope modal(ModalDepth);
    if (AskSaveChanges() == IDCANCEL)
        return;
    OpenDialog->DefaultExt.clear();
    OpenDialog->FilterIndex = 1;
    HandFileKeyToDataModule();
    // Read before the transfer, which decides whether the file goes to the ECU or only sets the
    // off-line identity.
    const bool connected = IsEcuConnected();
    const bool secondGroup = InSecondGroup(StreamDati->EcuType);
    if (connected) {
        // Connected, only the ECU's own group is offered, and FilterIndex stays 1.
        OpenDialog->Filter = ConfigFilterEntry(secondGroup, secondGroup ? SecondGroupType : FirstGroupType);
    } else {
        OpenDialog->Filter = ConfigFilterEntry(false, FirstGroupType) + u'|' + ConfigFilterEntry(true, SecondGroupType);
        // Off line both groups are listed; index 2 preselects the second group when the current
        // type belongs to it.
        OpenDialog->FilterIndex = secondGroup ? 2 : 1;
    }
    OpenDialog->FileName.clear();
    OpenDialog->InitialDir = DialogConfigFolder();
    if (!OpenDialog->Execute())
        return;

    ShowWaitWindow(StoredText(44));
    // Polling stays off while the file is read and written, and resumes before the wait window
    // closes.
    TimerDati->stop();
    // The local byte array keeps the path's bytes alive for the whole transfer call.
    const QByteArray fileName = OpenDialog->FileName.toLocal8Bit();
    const bool loaded = StreamDati->TransferAll(TStreamDati::tmLoadFile, fileName.constData(), 0,
                                                TStreamDati::AllGroups, true);
    if (connected) {
        // A file that could not be read leaves the ECU as it is.
        if (loaded) {
            FormAttesa->Label->setText(StoredText(45));
            FormAttesa->repaint();
            // The loaded configuration goes to the ECU together with the injector check; no file
            // name is needed here.
            StreamDati->TransferAll(TStreamDati::tmCheckInjector | TStreamDati::tmWriteEcu, "", 0,
                                    TStreamDati::AllGroups, true);
        }
    } else {
        // The filter the installer picked sets the identity: entry 2 gives type 56, otherwise 55.
        StreamDati->SetOfflineIdentity(OpenDialog->FilterIndex == 2 ? SecondGroupType : FirstGroupType);
    }
    ResumeDataTimer();
    CloseWaitWindow();
    RefreshConfigStatus();
}

void TFormMain::ActionSalvaExecute()
{
    SaveConfiguration();
}

bool TFormMain::SaveConfiguration()
{
    TModalScope modal(ModalDepth);
    PrepareSaveDialog();
    // The suggested name is the configuration's name, made usable as a file name.
    SaveDialog->FileName = PlainFileName(FromWindows1252(StreamDati->GetConfigName()));
    SaveDialog->InitialDir = DialogConfigFolder();
    if (!SaveDialog->Execute())
        return false;

    // The wait cursor is restored further down; no return comes in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitWindow(StoredText(46));
    // The chosen file's name becomes the configuration name and vehicle text 1, in Windows-1252.
    const QByteArray name = ToWindows1252(ConfigNameOfFile(SaveDialog->FileName));
    StreamDati->SetConfigName(name.constData());
    StreamDati->SetVehicleText(1, name.constData());
    TimerDati->stop();
    const QByteArray fileName = SaveDialog->FileName.toLocal8Bit();
    const bool saved = StreamDati->TransferAll(TStreamDati::tmSaveFile, fileName.constData(), 0,
                                               TStreamDati::AllGroups, true);
    ResumeDataTimer();
    CloseWaitWindow();
    QApplication::restoreOverrideCursor();
    RefreshConfigStatus();
    // A failed save returns false, which AskSaveChanges turns into Cancel.
    return saved;
}

void TFormMain::ActionFileEhcfExecute()
{
}

QString TFormMain::ConfigNameOfFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    // For "car.v2.cfg" the name is "car.v2"; a name with no suffix, such as "car", is kept whole.
    return file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
}

QString TFormMain::PlainFileName(const QString& configName)
{
    QString name;
    for (QChar c : configName)
        name += c == u'/' || c == u'\\' || c.unicode() < 0x20 ? QChar(u'_') : c;
    name = name.trimmed();
    // "." and ".." would name folders, so they give an empty name.
    return name == u"." || name == u".." ? QString() : name;
}

void TFormMain::ShowWaitWindow(const QString& text)
{
    // Each call makes a new window in FormAttesa, which CloseWaitWindow deletes and clears.
    FormAttesa = new TFormAttesa(this);
    FormAttesa->Label->setText(text);
    FormAttesa->SuffixText = StoredText(51);
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred across the primary screen, top at three fifths of its height: a 400-wide window on a
    // 1920×1040 area goes to 760, 624.
    FormAttesa->move((workArea.width() - FormAttesa->width()) / 2, workArea.height() * 3 / 5);
    FormAttesa->show();
    FormAttesa->repaint();
}

void TFormMain::CloseWaitWindow()
{
    FormAttesa->close();
    delete FormAttesa;
    FormAttesa = nullptr;
    // With the wait window gone, the main window comes back to the front.
    raise();
    activateWindow();
}
