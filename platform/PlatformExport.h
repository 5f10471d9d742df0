// Symbols of the platform library seen by the program, the protocol library and the tests.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
