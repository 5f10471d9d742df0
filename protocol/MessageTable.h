// The protocol object's replaceable user texts: the library shows entries 1, 2, 3 and 5 itself,
// hosts keep 0 and 4, and the wireless manager dialog uses 10 to 85.
#pragma once

#include <array>

enum TMessageIndex {
    miSettingsFailed = 0,
    miDisconnectedError = 1,
    miAskReconnect = 2,
    miOperationFailed = 3,
    miTooManyErrors = 4,
    miAutoReconnectFailed = 5,
    miWirelessFirst = 10,
    miWirelessLast = 85,
};

constexpr int MessageCount = 86;

// The default texts in index order.
const std::array<const wchar_t*, MessageCount>& DefaultMessageTable();
