// Test entry point for code that needs a QApplication (widgets, message boxes).
#include "ScriptedMessageBox.h"
#include "SettledSerialBackend.h"

#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    InstallUnexpectedMessageBoxGuard();
    const TSettledSerialBackend serialLines;
    return RUN_ALL_TESTS();
}
