// Marks a stretch in which a window runs a nested event loop (a modal dialog, a message box, the
// wait window's progress pumping). Queued messages delivered meanwhile are stale by the time they
// could act: the window asks its depth before it starts long work from one of them.
#pragma once

#include "DepthScope.h"

using TModalScope = TDepthScope<int>;
