#pragma once
// Move-only owners of Win32 handles. Each closes its handle once, and only
// when it holds a valid one: the APIs report failure with either nullptr or
// INVALID_HANDLE_VALUE, and neither may be passed to a close function.
#include "platform/win32/win32.h"

#include <utility>

namespace hemu::win32 {

template <typename Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    Owned() = default;
    explicit Owned(Handle h) : h_(h) {}
    ~Owned() { Close(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : h_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return h_; }
    bool Valid() const { return Traits::IsValid(h_); }
    explicit operator bool() const { return Valid(); }

    // Gives up ownership without closing.
    Handle Release() { return std::exchange(h_, Traits::Invalid()); }
    void Reset(Handle h = Traits::Invalid()) {
        const Handle old = std::exchange(h_, h);
        if (Traits::IsValid(old)) Traits::Close(old);
    }
    void Close() { Reset(); }

private:
    Handle h_ = Traits::Invalid();
};

// Kernel objects: files, mutexes, events. CreateFile fails with
// INVALID_HANDLE_VALUE, CreateMutex with nullptr.
struct KernelTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

struct WindowTraits {
    using Handle = HWND;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DestroyWindow(h); }
};

// A memory DC from CreateCompatibleDC (not one from GetDC: see ScreenDc).
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteDC(h); }
};

// Fonts, bitmaps, brushes and pens are all GDI objects deleted alike.
template <typename H>
struct GdiTraits {
    using Handle = H;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteObject(h); }
};

struct IconTraits {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DestroyIcon(h); }
};

struct MenuTraits {
    using Handle = HMENU;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DestroyMenu(h); }
};

// A search of FindFirstFile, which fails with INVALID_HANDLE_VALUE and is
// ended by FindClose, not CloseHandle.
struct FindTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};

using UniqueHandle = Owned<KernelTraits>;
using UniqueFind = Owned<FindTraits>;
using UniqueHwnd = Owned<WindowTraits>;
using UniqueMemoryDc = Owned<MemoryDcTraits>;
using UniqueFont = Owned<GdiTraits<HFONT>>;
using UniqueBitmap = Owned<GdiTraits<HBITMAP>>;
using UniqueBrush = Owned<GdiTraits<HBRUSH>>;
using UniquePen = Owned<GdiTraits<HPEN>>;
using UniqueIcon = Owned<IconTraits>;
using UniqueMenu = Owned<MenuTraits>;

// A DC borrowed with GetDC, given back with ReleaseDC to the same window.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ::ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& other) noexcept : hwnd_(other.hwnd_), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// The screen's DC: GetDC(nullptr).
class ScreenDc : public WindowDc {
public:
    ScreenDc() : WindowDc(nullptr) {}
};

// Selects a GDI object into a DC and puts the previous one back, so the
// object can be deleted after the DC lets go of it.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
    ~Selected() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace hemu::win32
