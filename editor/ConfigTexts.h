// The texts of the configuration window by text id: the captions of its controls, pages and
// menus, the items of its fixed lists, and the texts it keeps for its handlers.
#pragma once

#include <span>

struct TCaptionText
{
    const char* Control;
    int TextId;
    const char* Suffix = ""; // appended to the text
};

struct TListText
{
    const char* Control;
    std::span<const int> Items;
};

class TConfigTexts
{
public:
    // The page buttons and their pages, which share their caption.
    struct TPageText
    {
        const char* Page;
        const char* Button;
        int TextId;
    };
    static std::span<const TPageText> Pages();
    // Menus and menu items, labels, check boxes, radio buttons and push buttons.
    static std::span<const TCaptionText> Captions();
    // The lists whose items are texts, each rebuilt from empty in this order.
    static std::span<const TListText> Lists();
    // The texts the window's handlers and page prompts show, kept at each translation.
    static std::span<const int> StoredTextIds();

    // Text ids of the kept texts with a name of their own.
    static constexpr int UnitVolt = 106;
    static constexpr int UnitDegrees = 107;
    static constexpr int UnitSeconds = 108;
    static constexpr int UnitBar = 109;
    static constexpr int UnitRpm = 110;
    static constexpr int UnitMs = 111;
    static constexpr int NotAvailable = 112;
    static constexpr int Config = 25;
};
