// The protocol object from the inside: its message table and caption.
#include "MessageTable.h"
#include "ProtoGas.h"

#include <gtest/gtest.h>

// The table has 86 entries addressed by the mi constants, with indices 6 through 9 left empty.
TEST(MessageTable, HoldsTheEightySixDefaultTextsInIndexOrder)
{
    TProtoGas gas(DefaultBaudIndex);
    const auto& messages = gas.GetMessages();
    ASSERT_EQ(messages.size(), 86u);
    EXPECT_EQ(messages[miAskReconnect], L"Provare a riconnettersi?");
    EXPECT_EQ(messages[miOperationFailed], L"Operazione fallita, centralina non connessa.");
    for (int empty = 6; empty <= 9; ++empty)
        EXPECT_TRUE(messages[empty].empty()) << empty;
    // Leading and trailing blanks belong to the texts.
    EXPECT_EQ(messages[miWirelessFirst], L"Impossibile caricare i parametri del dispositivo. \nErrore n. ");
    EXPECT_EQ(messages[31], L" dispositivi remoti.");
    EXPECT_EQ(messages[43], L"Errore nella programmazione del record n. ");
    EXPECT_EQ(messages[85], L"Interrompi");
}

TEST(MessageTable, SetMessageReplacesOnlyEntriesInRange)
{
    TProtoGas gas(DefaultBaudIndex);
    const std::vector<std::wstring> before = gas.GetMessages();
    // Indices 86 and -1 fall outside 0..85 and must leave every entry unchanged.
    gas.SetMessage(L"Stop", 86);
    gas.SetMessage(L"Stop", -1);
    EXPECT_EQ(gas.GetMessages(), before);
    gas.SetMessage(L"Stop", 85);
    EXPECT_EQ(gas.GetMessages()[85], L"Stop");
    // A null text stores an empty string instead of being refused.
    gas.SetMessage(nullptr, 0);
    EXPECT_EQ(gas.GetMessages()[0], L"");
}

TEST(Caption, DefaultsToTheLibrarysNameAndNullGivesAnEmptyCaption)
{
    TProtoGas gas(DefaultBaudIndex);
    EXPECT_EQ(gas.GetCaption(), L"Modulo di comunicazione seriale");
    gas.SetCaption(L"VornC");
    EXPECT_EQ(gas.GetCaption(), L"VornC");
    // A null caption likewise empties the caption.
    gas.SetCaption(nullptr);
    EXPECT_EQ(gas.GetCaption(), L"");
}

TEST(Construction, StoresTheBaudIndexUnchecked)
{
    // Index 12 is kept although SetBaudIndex accepts only 2 through 9, so the constructor does no
    // range check.
    TProtoGas gas(12);
    EXPECT_EQ(gas.GetBaudIndex(), 12);
}
