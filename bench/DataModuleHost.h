// The host of a benchmark that needs the data module: an offscreen application with settings in
// a temporary folder, the Resources library bound and one data module alive while run runs.
#pragma once

#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

// run gets the data module and its program folder; its result is the program's.
inline int RunWithDataModule(int argc, char** argv, const std::function<int(TStreamDati&, QTemporaryDir&)>& run)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QTemporaryDir programFolder;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8()); // leaves the user's own settings alone
    QApplication application(argc, argv);
    if (!BindResourceLibrary("Resources.dll")) {
        std::printf("the Resources library is missing\n");
        return 1;
    }
    ResourceFunctionTable.InitPers();
    InitPersCodes();
    int result = 0;
    {
        TStreamDatiForm form;
        form.ProgramFolder = programFolder.path();
        TStreamDati dati(nullptr, form);
        result = run(dati, programFolder);
    }
    FreeResourceLibrary();
    return result;
}
