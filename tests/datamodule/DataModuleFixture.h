// What a data-module test starts from: a resource library bound and initialised as the start-up
// does it, settings in a fresh folder, a program folder of its own for language files, and
// message boxes recorded.
#pragma once

#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "ScriptedMessageBox.h"
#include "StreamDati.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Points XDG_CONFIG_HOME at a fresh folder while it lives.
class TSettingsHome
{
public:
    TSettingsHome() : Previous(qgetenv("XDG_CONFIG_HOME")), HadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", Folder.path().toUtf8());
    }
    ~TSettingsHome()
    {
        if (HadPrevious)
            qputenv("XDG_CONFIG_HOME", Previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString Path(const QString& relative) const { return Folder.filePath(relative); }

private:
    QTemporaryDir Folder;
    QByteArray Previous;
    bool HadPrevious;
};

class TDataModuleFixture : public testing::Test
{
protected:
    void TearDown() override { FreeResourceLibrary(); }

    // Binds a resource library and builds the feature codes, as the start-up does.
    void BindVariant(const char* library)
    {
        ASSERT_TRUE(BindResourceLibrary(library));
        ResourceFunctionTable.InitPers();
        InitPersCodes();
    }

    // Writes the user's settings file of a registry key below "Vorn\".
    void WriteSettings(const QString& keyName, const QByteArray& lines)
    {
        const QString file = Settings.Path(QStringLiteral("Vorn/") + keyName + QStringLiteral(".ini"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines);
    }

    QByteArray ReadSettings(const QString& keyName) const
    {
        QFile in(Settings.Path(QStringLiteral("Vorn/") + keyName + QStringLiteral(".ini")));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    void WriteProgramFile(const QString& name, const QByteArray& text)
    {
        QFile out(QDir(ProgramFolder.path()).filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    std::unique_ptr<TStreamDati> Start(TStreamDatiForm form = TStreamDatiForm())
    {
        if (form.ProgramFolder.isEmpty())
            form.ProgramFolder = ProgramFolder.path();
        return std::make_unique<TStreamDati>(nullptr, form);
    }

    static TStreamDatiForm WithFakeProtocol()
    {
        TStreamDatiForm form;
        form.ProtocolDllName = QStringLiteral("TestProtoFake.dll");
        form.LanguageFileProtocolDllName = form.ProtocolDllName;
        return form;
    }

    TSettingsHome Settings;
    QTemporaryDir ProgramFolder;
    TScriptedMessageBox Boxes;
};
