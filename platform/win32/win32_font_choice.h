#pragma once
// A font as described, and the same font in a face that has the glyphs of
// a text the described face lacks (Japanese captions in a Latin face).
#include "platform/win32/win32.h"

#include <string>

#include "platform/win32/handles.h"

namespace hemu::win32 {

// Whether the font has a glyph for every character of `text` beyond ASCII,
// which every face has. Halves of surrogate pairs are not looked up. The
// font is asked itself: what the system's font linking would add is not
// counted.
bool FontCovers(HDC dc, HFONT font, const std::wstring& text);

struct FontChoice {
    UniqueFont preferred;
    UniqueFont fallback;
    bool exact = false;  // `preferred` is the described face itself
    // The font to draw `text` in: the preferred one where it has the
    // glyphs, else the fallback, made (and a fallback made before for
    // another text let go) the first time it is needed; the preferred one
    // when no face has them all.
    HFONT For(HDC dc, const std::wstring& text);
    void Reset(HFONT f) {
        preferred.Reset(f);
        fallback.Reset();
    }
};

}  // namespace hemu::win32
