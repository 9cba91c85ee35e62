#pragma once
// The popup menu as Win32 shows it. An entry whose text the system's menu
// font has no glyphs for (Japanese in a Latin face, where no font link
// fills in) is drawn here, in the face the dialogs pick for that text, with
// the system's own check mark, colours, access-key underline and size; the
// entries the menu font can draw stay the system's.
#include "platform/win32/win32.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32_font_choice.h"

namespace hemu::win32 {

class Win32PopupMenu {
public:
    // Each entry's command is its position in the description plus one.
    explicit Win32PopupMenu(const platform::MenuDesc& menu);
    Win32PopupMenu(const Win32PopupMenu&) = delete;
    Win32PopupMenu& operator=(const Win32PopupMenu&) = delete;

    HMENU Handle() const { return menu_.Get(); }
    // The owner window's messages while the menu is open; false (or no
    // result) for what is not one of the entries drawn here.
    bool Measure(MEASUREITEMSTRUCT& item) const;
    bool Draw(const DRAWITEMSTRUCT& item) const;
    // A typed letter: the system matches it against its own entries only,
    // so an entry drawn here is chosen by its access key from here.
    std::optional<LRESULT> MenuChar(WPARAM wp, LPARAM lp) const;

private:
    struct DrawnEntry {
        UINT command = 0;
        UINT position = 0;  // among the menu's items, separators included
        std::wstring text;  // with its '&'
        wchar_t key = 0;    // the letter after the '&', if any
        bool enabled = true;
    };
    const DrawnEntry* Find(UINT command) const;

    UniqueMenu menu_;
    // The system's menu font, and the face that draws what it lacks.
    FontChoice font_;
    HFONT drawnFont_ = nullptr;  // one of font_'s
    std::vector<DrawnEntry> drawn_;
};

}  // namespace hemu::win32
