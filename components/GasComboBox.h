// The decoration style of the entry controls (TNumericEdit, TKeyComboBox).
#pragma once

#include <cstdint>

enum TSkinStyle : std::uint8_t {
    asNone = 0,  // no decoration
    asShape = 1, // a rounded shape behind the control
    asImage = 2, // a picture behind the control
};
