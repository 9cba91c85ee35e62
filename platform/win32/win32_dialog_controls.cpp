// The dialog's child controls: made from the description in focus order,
// placed through their frames, and brought in step with the description on
// each Refresh without firing their own notifications.
#include "platform/win32/win32_dialog_window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/win32/gdi.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_colour_box.h"
#include "platform/win32/win32_focus_mark.h"
#include "platform/win32/win32_whole_text.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

// Control ids start above IDOK and IDCANCEL, which the dialog keys send
// from no control: Escape's IDCANCEL is the close request, and Enter comes
// as the default button's own id.
constexpr int kFirstControlId = 100;

// The window class a control is made of, and what it is made with.
struct ChildClass {
    const wchar_t* name = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int extraHeight = 0;
    bool hasCaption = true;
};

ChildClass LabelClass(const platform::Control& c) {
    return {L"STATIC", static_cast<DWORD>((c.rightAligned ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX)};
}

ChildClass DropDownListClass() {
    // The height of a combo box is that of its open list; the closed field
    // follows the font.
    return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 200, false};
}

// The default one is marked once the dialog shows.
ChildClass ButtonClass() { return {L"BUTTON", BS_PUSHBUTTON}; }

ChildClass FrameClass() { return {L"BUTTON", BS_GROUPBOX}; }

ChildClass VScrollClass() { return {L"SCROLLBAR", SBS_VERT, 0, 0, false}; }

ChildClass OptionButtonClass() { return {L"BUTTON", BS_AUTORADIOBUTTON}; }

ChildClass ColourBoxClass() { return {Win32Toolkit::kColourBoxClass, 0, WS_EX_CLIENTEDGE, 0, false}; }

// Its text is set by the sync, which shortens a text too long for it.
ChildClass ReadOnlyTextClass() { return {L"EDIT", ES_READONLY | ES_AUTOHSCROLL | ES_LEFT, 0, 0, false}; }

ChildClass PictureClass() { return {L"STATIC", SS_OWNERDRAW | WS_BORDER, 0, 0, false}; }

ChildClass ClassOf(const platform::Control& c) {
    using platform::ControlKind;
    switch (c.kind) {
        case ControlKind::Label: return LabelClass(c);
        case ControlKind::DropDownList: return DropDownListClass();
        case ControlKind::Button: return ButtonClass();
        case ControlKind::Frame: return FrameClass();
        case ControlKind::VScroll: return VScrollClass();
        case ControlKind::OptionButton: return OptionButtonClass();
        case ControlKind::ColourBox: return ColourBoxClass();
        case ControlKind::ReadOnlyText: return ReadOnlyTextClass();
        case ControlKind::Picture: return PictureClass();
    }
    return {};
}

}  // namespace

bool Win32DialogWindow::IsOption(const platform::Control& c) { return c.kind == platform::ControlKind::OptionButton; }

void Win32DialogWindow::ControlPlace(std::size_t index, double& leftTw, double& topTw) const {
    const platform::Control* c = &desc_.controls[index];
    leftTw = c->left;
    topTw = c->top;
    // Frames are children of the dialog like everything else, so a control
    // in a frame is placed by the frames' offsets; a parent loop ends at
    // the depth bound.
    for (int depth = 0; depth < 16 && !c->parent.empty(); ++depth) {
        const auto it = std::find_if(desc_.controls.begin(), desc_.controls.end(),
                                     [&](const platform::Control& p) { return p.name == c->parent; });
        if (it == desc_.controls.end()) break;
        c = &*it;
        leftTw += c->left;
        topTw += c->top;
    }
}

bool Win32DialogWindow::ControlShown(std::size_t index) const {
    // A hidden frame hides what it holds.
    const platform::Control* c = &desc_.controls[index];
    for (int depth = 0; depth < 16; ++depth) {
        if (!c->visible) return false;
        if (c->parent.empty()) return true;
        const auto it = std::find_if(desc_.controls.begin(), desc_.controls.end(),
                                     [&](const platform::Control& p) { return p.name == c->parent; });
        if (it == desc_.controls.end()) return true;
        c = &*it;
    }
    return true;
}

Win32DialogWindow::ControlWindow* Win32DialogWindow::FindChild(HWND hwnd) {
    for (ControlWindow& cw : controls_)
        if (cw.hwnd == hwnd) return &cw;
    return nullptr;
}

void Win32DialogWindow::CreateControls() {
    using platform::ControlKind;
    const PixelScale s = toolkit_.Scale();
    ScreenDc screen;
    ChooseDialogFont(screen.Get());

    // Creation order is the Z order, top first, and so the Tab order: the
    // controls that take the focus by tabIndex, then the rest, a later one
    // above an earlier one where they overlap (a value label's box runs a
    // pixel into the unit label after it), frames last so that nothing
    // they hold lies beneath them. The options of one frame stay together,
    // as the arrow keys and the automatic check mark move within a run.
    std::vector<std::size_t> sorted(desc_.controls.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    const auto rank = [&](std::size_t i) {
        const platform::Control& c = desc_.controls[i];
        if (c.tabIndex >= 0) return 0;
        return c.kind == ControlKind::Frame ? 2 : 1;
    };
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 0 && desc_.controls[a].tabIndex != desc_.controls[b].tabIndex)
            return desc_.controls[a].tabIndex < desc_.controls[b].tabIndex;
        return rank(a) == 0 ? a < b : a > b;
    });
    std::vector<std::size_t> order;
    std::vector<std::string> groupsPlaced;
    for (std::size_t i : sorted) {
        const platform::Control& c = desc_.controls[i];
        if (!IsOption(c)) {
            order.push_back(i);
            continue;
        }
        if (std::find(groupsPlaced.begin(), groupsPlaced.end(), c.parent) != groupsPlaced.end()) continue;
        groupsPlaced.push_back(c.parent);
        for (std::size_t j : sorted)
            if (IsOption(desc_.controls[j]) && desc_.controls[j].parent == c.parent) order.push_back(j);
    }

    std::optional<std::string> previousGroup;  // the frame of the option just made
    for (std::size_t i : order) {
        const platform::Control& c = desc_.controls[i];
        const ChildClass k = ClassOf(c);
        // Clipped by the controls above it, so a repaint never wipes a
        // neighbour.
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | k.style;
        // Each control is a group of its own but for a run of options, so
        // the arrow keys move only between the options of one frame.
        if (IsOption(c)) {
            if (previousGroup != c.parent) style |= WS_GROUP;
            previousGroup = c.parent;
        } else {
            style |= WS_GROUP;
            previousGroup.reset();
        }
        // The options' tab stops follow their check marks (SyncOptions).
        if (c.tabIndex >= 0 && !IsOption(c)) style |= WS_TABSTOP;
        if (ControlShown(i)) style |= WS_VISIBLE;
        double leftTw = 0, topTw = 0;
        ControlPlace(i, leftTw, topTw);
        const int id = kFirstControlId + static_cast<int>(controls_.size());
        HWND child = ::CreateWindowExW(
            k.exStyle, k.name, k.hasCaption ? Widen(c.caption).c_str() : L"", style,
            static_cast<int>(std::lround(leftTw / s.twipsPerPixelX)),
            static_cast<int>(std::lround(topTw / s.twipsPerPixelY)),
            static_cast<int>(std::lround(c.width / s.twipsPerPixelX)),
            static_cast<int>(std::lround(c.height / s.twipsPerPixelY)) + k.extraHeight, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), toolkit_.Instance(), nullptr);
        if (!child) continue;
        if (c.kind == ControlKind::VScroll) AddFocusMark(child);
        if (c.kind == ControlKind::ReadOnlyText) MakeWholeTextField(child);
        ControlWindow cw;
        cw.hwnd = child;
        cw.index = i;
        cw.caption = k.hasCaption ? c.caption : std::string();
        cw.rightAligned = c.rightAligned;
        if (c.kind == ControlKind::Label && !c.font.face.empty()) cw.ownFont = LabelFont(screen.Get(), c);
        controls_.push_back(std::move(cw));
    }
    SyncControls();
    SyncFonts();
}

void Win32DialogWindow::SyncControls() {
    using platform::ControlKind;
    const std::wstring title = Widen(desc_.caption);
    wchar_t current[256] = {};
    ::GetWindowTextW(hwnd_, current, 256);
    if (title != current) ::SetWindowTextW(hwnd_, title.c_str());
    bool textChanged = false;
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        const bool first = !cw.synced;
        cw.synced = true;
        switch (c.kind) {
            case ControlKind::Label: textChanged |= SyncLabel(cw, c); break;
            case ControlKind::Button:
            case ControlKind::Frame:
            case ControlKind::OptionButton: textChanged |= SyncCaption(cw, c); break;
            case ControlKind::ReadOnlyText: textChanged |= SyncReadOnlyText(cw, c, first); break;
            case ControlKind::DropDownList: textChanged |= SyncDropDownList(cw, c); break;
            case ControlKind::VScroll: SyncVScroll(cw, c, first); break;
            case ControlKind::ColourBox: SyncColourBox(cw, c, first); break;
            case ControlKind::Picture: break;
        }
        const bool wantShown = ControlShown(cw.index);
        const bool shown = (::GetWindowLongPtrW(cw.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != wantShown) ::ShowWindow(cw.hwnd, wantShown ? SW_SHOWNA : SW_HIDE);
    }
    SyncOptions();
    if (textChanged) SyncFonts();
}

bool Win32DialogWindow::SyncCaption(ControlWindow& cw, const platform::Control& c) {
    if (c.caption == cw.caption) return false;
    ::SetWindowTextW(cw.hwnd, Widen(c.caption).c_str());
    cw.caption = c.caption;
    return true;
}

bool Win32DialogWindow::SyncLabel(ControlWindow& cw, const platform::Control& c) {
    if (c.rightAligned != cw.rightAligned) {
        LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
        style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | (c.rightAligned ? SS_RIGHT : SS_LEFT);
        ::SetWindowLongPtrW(cw.hwnd, GWL_STYLE, style);
        ::InvalidateRect(cw.hwnd, nullptr, TRUE);
        cw.rightAligned = c.rightAligned;
    }
    return SyncCaption(cw, c);
}

bool Win32DialogWindow::SyncReadOnlyText(ControlWindow& cw, const platform::Control& c, bool first) {
    // It keeps the user's selection unless its text changes.
    const bool textChanged = c.caption != cw.caption;
    if (textChanged) {
        SetWholeText(cw.hwnd, Widen(c.caption));
        cw.caption = c.caption;
    }
    if (first || c.colour != cw.colour) {
        cw.brush.Reset(::CreateSolidBrush(ToColorRef(c.colour)));
        ::InvalidateRect(cw.hwnd, nullptr, TRUE);
        cw.colour = c.colour;
    }
    return textChanged;
}

bool Win32DialogWindow::SyncDropDownList(ControlWindow& cw, const platform::Control& c) {
    bool textChanged = false;
    // Rebuilt only on a change: refilling closes an open list and loses the
    // user's place in it.
    if (c.items != cw.items) {
        ::SendMessageW(cw.hwnd, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(cw.hwnd, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : c.items)
            ::SendMessageW(cw.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        ::SendMessageW(cw.hwnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(cw.hwnd, nullptr, TRUE);
        cw.items = c.items;
        textChanged = true;
    }
    const int wanted =
        c.listIndex >= 0 && static_cast<std::size_t>(c.listIndex) < c.items.size() ? c.listIndex : -1;
    if (static_cast<int>(::SendMessageW(cw.hwnd, CB_GETCURSEL, 0, 0)) != wanted)
        ::SendMessageW(cw.hwnd, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
    return textChanged;
}

void Win32DialogWindow::SyncVScroll(ControlWindow& cw, const platform::Control& c, bool first) {
    // An up/down control: the top end is the high end, so the bar's own
    // position runs the other way. Either order of min and max means the
    // same range.
    const int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    const int value = std::clamp(c.value, lo, hi);
    if (!first && lo == cw.min && hi == cw.max && value == cw.value) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = lo;
    si.nMax = hi;
    si.nPage = 0;
    si.nPos = lo + hi - value;
    ::SetScrollInfo(cw.hwnd, SB_CTL, &si, TRUE);
    cw.min = lo;
    cw.max = hi;
    cw.value = value;
}

void Win32DialogWindow::SyncColourBox(ControlWindow& cw, const platform::Control& c, bool first) {
    if (!first && c.colour == cw.colour) return;
    ::SetWindowLongPtrW(cw.hwnd, kColourBoxColourSlot, static_cast<LONG_PTR>(ToColorRef(c.colour)));
    ::InvalidateRect(cw.hwnd, nullptr, FALSE);
    cw.colour = c.colour;
}

void Win32DialogWindow::SyncOptions() {
    // Per frame: the option that Tab reaches is the checked one, or the
    // first when none is.
    std::map<std::string, HWND> tabStop;
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (!IsOption(c)) continue;
        const bool checked = ::SendMessageW(cw.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (checked != c.checked) ::SendMessageW(cw.hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        cw.checked = c.checked;
        if (c.tabIndex < 0) continue;
        auto [it, added] = tabStop.emplace(c.parent, cw.hwnd);
        if (!added && c.checked) {
            const ControlWindow* held = FindChild(it->second);
            if (!held || !desc_.controls[held->index].checked) it->second = cw.hwnd;
        }
    }
    for (ControlWindow& cw : controls_) {
        const platform::Control& c = desc_.controls[cw.index];
        if (!IsOption(c)) continue;
        const auto it = tabStop.find(c.parent);
        const bool stop = it != tabStop.end() && it->second == cw.hwnd;
        const LONG_PTR style = ::GetWindowLongPtrW(cw.hwnd, GWL_STYLE);
        if (((style & WS_TABSTOP) != 0) != stop)
            ::SetWindowLongPtrW(cw.hwnd, GWL_STYLE, stop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    }
}

}  // namespace hemu::win32
