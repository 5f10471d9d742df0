// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of a test.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TSettingsFolder
{
public:
    // The old value and whether it was set are read before qputenv changes the variable, so the
    // destructor can tell an unset variable from an empty one.
    TSettingsFolder()
        : Previous(qgetenv("XDG_CONFIG_HOME")),
          HadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        EXPECT_TRUE(Folder.isValid());
        qputenv("XDG_CONFIG_HOME", Folder.path().toUtf8());
    }

    // The destructor body runs before the members are destroyed, so the variable is restored
    // before QTemporaryDir removes the folder.
    ~TSettingsFolder()
    {
        if (HadPrevious)
            qputenv("XDG_CONFIG_HOME", Previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString Path(const QString& relative) const { return Folder.filePath(relative); }

    QByteArray Read(const QString& relative) const
    {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void Write(const QString& relative, const QByteArray& text) const
    {
        QFile file(Path(relative));
        // A failed open ends Write here as a fatal test failure, and nothing is written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir Folder;
    QByteArray Previous;
    bool HadPrevious;
};
