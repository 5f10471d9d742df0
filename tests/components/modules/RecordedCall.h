// The calls the recording protocol library reports through its status callback, as the kind.
#pragma once

enum TRecordedCall { rcIsConnected = 1, rcDisconnect, rcClosePort, rcDestroyed };
