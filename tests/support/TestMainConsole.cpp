// Test entry point for a console host: a QCoreApplication and no widgets.
#include "ScriptedMessageBox.h"
#include "SettledSerialBackend.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    InstallUnexpectedMessageBoxGuard();
    const TSettledSerialBackend serialLines;
    return RUN_ALL_TESTS();
}
