// What a main-window test starts from: the demo resource library bound as the start-up binds it,
// settings and a Documents folder of its own, the data module with a chosen protocol library, the
// main and configuration windows, message boxes and file dialogs scripted, and a clock that does
// not really sleep.
#pragma once

#include "DataModuleFixture.h"
#include "FakeClock.h"
#include "FakeProtocol.h"
#include "FileDialog.h"
#include "FormConfig.h"
#include "FormMain.h"

#include <deque>
#include <functional>

class TMainWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Documents()));
        QFile dirs(Settings.Path(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + Documents().toUtf8() + "\"\n");
        dirs.close();
        ASSERT_TRUE(BindResourceLibrary("Resources.dll"));
        ResourceFunctionTable.InitPers();
        InitPersCodes();
        PreviousRunner = TFileDialog::SetRunner([this](TFileDialog& dialog) { return RunDialog(dialog); });
    }

    void TearDown() override
    {
        delete FormConfig;
        delete FormMain;
        delete StreamDati;
        FreeResourceLibrary();
        TFileDialog::SetRunner(PreviousRunner);
    }

    // Writes settings of the demo variant's registry key, e.g. "Zoom=dword:110\n".
    void WriteSettings(const QByteArray& lines)
    {
        const QString file = Settings.Path(QStringLiteral("Vorn/VornC Demo.ini"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines);
    }

    // Creates the data module and both windows as the start-up does.
    void Start(const char* protocolDll = "ProtoTek.dll")
    {
        TStreamDatiForm form;
        form.ProtocolDllName = QLatin1String(protocolDll);
        StreamDati = new TStreamDati(nullptr, form);
        FormMain = new TFormMain();
        FormConfig = new TFormConfig();
    }

    TFakeProtocol* Fake() const { return static_cast<TFakeProtocol*>(StreamDati->Protocol()); }

    QString Documents() const { return Settings.Path(QStringLiteral("Documents")); }
    QString DataFolder() const { return Documents() + QStringLiteral("/Velminj"); }

    // The next file dialog chooses this file (and filter); an empty name cancels it.
    void Choose(const QString& fileName, int filterIndex = 1) { Choices.push_back({fileName, filterIndex}); }

    QString Text(int id) const { return StreamDati->Translator->GetString(id); }

    struct TChoice
    {
        QString FileName;
        int FilterIndex;
    };
    struct TDialogRun
    {
        TFileDialog::TKind Kind;
        QString Filter;
        int FilterIndex;
        QString DefaultExt;
        QString InitialDir;
        QString FileName;
        bool MayStartConnection;
    };

    TSettingsHome Settings;
    TFakeClock Clock;
    TScriptedMessageBox Boxes;
    std::deque<TChoice> Choices;
    std::vector<TDialogRun> Dialogs; // every dialog run, as it was set up

private:
    bool RunDialog(TFileDialog& dialog)
    {
        Dialogs.push_back({dialog.Kind, dialog.Filter, dialog.FilterIndex, dialog.DefaultExt, dialog.InitialDir,
                           dialog.FileName, FormMain->MayStartConnection()});
        if (Choices.empty()) {
            ADD_FAILURE() << "unscripted file dialog";
            return false;
        }
        const TChoice choice = Choices.front();
        Choices.pop_front();
        dialog.FileName = choice.FileName;
        dialog.FilterIndex = choice.FilterIndex;
        return !choice.FileName.isEmpty();
    }

    TFileDialog::TRunner PreviousRunner;
};
