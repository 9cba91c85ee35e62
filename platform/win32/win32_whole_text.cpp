// The shortening of a whole-text field, redone whenever its text, font,
// size or keyboard focus changes.
#include "platform/win32/win32_whole_text.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "platform/win32/handles.h"

namespace hemu::win32 {
namespace {

constexpr UINT_PTR kWholeTextId = 2;
// Where SetWholeText finds the state (the subclass holds it too; the import
// library exports no GetWindowSubclass by name).
constexpr const wchar_t* kStateProperty = L"Hemu.WholeText";

struct FieldState {
    std::wstring whole;
    // The tool tip window, owned by the field's dialog.
    HWND tip = nullptr;
    bool tipAdded = false;
};

// The text as DrawText's path ellipsis shortens it to `width` pixels in the
// field's font; the text itself when it fits.
std::wstring Shortened(HWND edit, const std::wstring& whole, int width) {
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dc || whole.empty()) return whole;
    Selected font(dc.Get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
    SIZE size{};
    if (::GetTextExtentPoint32W(dc.Get(), whole.c_str(), static_cast<int>(whole.size()), &size) && size.cx <= width)
        return whole;
    // DT_MODIFYSTRING writes the shortened text back, with up to four
    // characters more than the original.
    std::vector<wchar_t> buffer(whole.begin(), whole.end());
    buffer.resize(whole.size() + 5, L'\0');
    RECT r{0, 0, width, 100};
    ::DrawTextW(dc.Get(), buffer.data(), static_cast<int>(whole.size()), &r,
                DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    return std::wstring(buffer.data());
}

void UpdateTip(HWND edit, FieldState& state, bool shortened) {
    if (!state.tip) {
        state.tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(edit),
                                      nullptr, nullptr, nullptr);
        if (!state.tip) return;
        // A path is one line as wide as it needs, up to the screen.
        ::SendMessageW(state.tip, TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN));
    }
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = ::GetParent(edit);
    ti.uId = reinterpret_cast<UINT_PTR>(edit);
    ti.lpszText = const_cast<wchar_t*>(state.whole.c_str());
    if (shortened && !state.tipAdded) {
        state.tipAdded = ::SendMessageW(state.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    } else if (shortened) {
        ::SendMessageW(state.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    } else if (state.tipAdded) {
        ::SendMessageW(state.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        state.tipAdded = false;
    }
}

void Show(HWND edit, FieldState& state) {
    RECT r{};
    ::GetClientRect(edit, &r);
    const DWORD margins = static_cast<DWORD>(::SendMessageW(edit, EM_GETMARGINS, 0, 0));
    // The caret needs a pixel beside the last character.
    const int width = static_cast<int>(r.right - r.left) - LOWORD(margins) - HIWORD(margins) - 2;
    const std::wstring fitted = Shortened(edit, state.whole, width);
    const bool shortened = fitted != state.whole;
    UpdateTip(edit, state, shortened);
    const std::wstring& shown = shortened && ::GetFocus() != edit ? fitted : state.whole;
    const int length = ::GetWindowTextLengthW(edit);
    std::wstring current(static_cast<std::size_t>(length) + 1, L'\0');
    current.resize(static_cast<std::size_t>(::GetWindowTextW(edit, current.data(), length + 1)));
    // Setting the same text again would drop the user's selection.
    if (current != shown) ::SetWindowTextW(edit, shown.c_str());
}

LRESULT CALLBACK WholeTextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    auto* state = reinterpret_cast<FieldState*>(data);
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &WholeTextProc, id);
        ::RemovePropW(hwnd, kStateProperty);
        const std::unique_ptr<FieldState> owned(state);
        if (owned->tip && ::IsWindow(owned->tip)) ::DestroyWindow(owned->tip);
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    // The whole text before the focus arrives, so that the dialog's
    // select-all on Tab takes all of it.
    if (msg == WM_SETFOCUS) {
        if (::GetWindowTextLengthW(hwnd) != static_cast<int>(state->whole.size()))
            ::SetWindowTextW(hwnd, state->whole.c_str());
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
    if (msg == WM_KILLFOCUS || msg == WM_SETFONT || msg == WM_SIZE) Show(hwnd, *state);
    return result;
}

FieldState* StateOf(HWND edit) { return static_cast<FieldState*>(::GetPropW(edit, kStateProperty)); }

}  // namespace

void MakeWholeTextField(HWND edit) {
    if (!edit) return;
    auto state = std::make_unique<FieldState>();
    // The control owns its state from here; its WM_NCDESTROY frees it.
    if (!::SetPropW(edit, kStateProperty, state.get())) return;
    if (::SetWindowSubclass(edit, &WholeTextProc, kWholeTextId, reinterpret_cast<DWORD_PTR>(state.get())))
        static_cast<void>(state.release());
    else
        ::RemovePropW(edit, kStateProperty);
}

void SetWholeText(HWND edit, const std::wstring& text) {
    FieldState* state = StateOf(edit);
    if (!state) {
        ::SetWindowTextW(edit, text.c_str());
        return;
    }
    state->whole = text;
    Show(edit, *state);
}

}  // namespace hemu::win32
