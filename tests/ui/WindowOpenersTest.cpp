// The way the configuration window reaches the diagnosis window: only through what was
// registered, with the owner and caption it gives.
#include "WindowOpeners.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

QWidget* SeenOwner = nullptr;
QString SeenCaption;

void RecordOpening(QWidget* owner, const QString& caption)
{
    SeenOwner = owner;
    SeenCaption = caption;
}

TEST(WindowOpeners, DiagnosisOpensOnlyOnceRegistered)
{
    QWidget owner;
    SetDiagnosisOpener(nullptr);
    EXPECT_FALSE(OpenDiagnosisWindow(&owner, QStringLiteral("Config")));
    EXPECT_EQ(SeenOwner, nullptr);

    SetDiagnosisOpener(RecordOpening);
    EXPECT_TRUE(OpenDiagnosisWindow(&owner, QStringLiteral("Config")));
    EXPECT_EQ(SeenOwner, &owner);
    EXPECT_EQ(SeenCaption, QStringLiteral("Config"));
    SetDiagnosisOpener(nullptr);
}

} // namespace
