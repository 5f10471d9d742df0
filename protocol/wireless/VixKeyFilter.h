// The characters the dialog's edits take: addresses take digits, names and the PIN take letters,
// digits, space, '-' and '_'. Backspace and Escape always pass; Enter starts the edit's action.
#pragma once

class QKeyEvent;

class TVixKeyFilter
{
public:
    static constexpr int Backspace = 8;
    static constexpr int Enter = 13;
    static constexpr int Escape = 27;

    // The character a key press types (Enter 13, Escape 27, Backspace 8), or 0 for a key that
    // types none (arrows, Delete, function keys), which no filter touches.
    static int CharOf(const QKeyEvent& event);

    static bool PassesAddress(int c);
    static bool PassesName(int c);
};
