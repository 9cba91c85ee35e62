#pragma once
// Windows as data. The core fills these descriptions; each backend realises
// them (Qt, Win32, the scripted fake) and redraws from them on Refresh().
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hemu::platform {

// 0x00BBGGRR, red in the low byte.
using Colour = std::int32_t;

constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The system's menu-bar colour, which each backend looks up when it paints.
constexpr Colour kMenuBarColour = static_cast<Colour>(0x80000004u);
// The theme's colours for a window of the program's own, by their Windows
// colour index as kMenuBarColour is.
constexpr Colour kWindowColour = static_cast<Colour>(0x80000005u);      // a view's background
constexpr Colour kWindowTextColour = static_cast<Colour>(0x80000008u);  // text on it
constexpr Colour kHighlightColour = static_cast<Colour>(0x8000000Du);   // a chosen item
constexpr Colour kHighlightTextColour = static_cast<Colour>(0x8000000Eu);
constexpr Colour kFaceColour = static_cast<Colour>(0x8000000Fu);        // a dialog's face
constexpr Colour kShadowColour = static_cast<Colour>(0x80000010u);      // grid and frames
constexpr Colour kGreyTextColour = static_cast<Colour>(0x80000011u);    // secondary text
constexpr Colour kFaceTextColour = static_cast<Colour>(0x80000012u);    // text on the face
constexpr bool IsSystemColour(Colour c) { return (static_cast<std::uint32_t>(c) & 0x80000000u) != 0; }

constexpr int RedOf(Colour c) { return c & 0xFF; }
constexpr int GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Colour c) { return (c >> 16) & 0xFF; }

enum class ElementKind {
    Line,         // x1,y1 to x2,y2; `lineWidthPx` pixels wide
    OutlineRect,  // outline only, in `colour`
    FilledRect,   // solid fill in `colour`, no outline
    Text,         // one line at the top of its box, aligned by `align`, transparent background, in `colour`
    Image,        // picture area: single border, tool tip, pointer, mouse input
};

enum class Pointer { Default, Crosshair };

enum class TextAlign { Right, Left, Centre };

// One drawn element. Geometry is in the window's drawing units (twips until
// a user scale is set). Rectangles, text and images use left/top/width/height;
// lines use x1/y1/x2/y2.
struct Element {
    std::string name;
    ElementKind kind = ElementKind::FilledRect;
    double left = 0, top = 0, width = 0, height = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int lineWidthPx = 1;
    Colour colour = 0;
    bool visible = true;
    std::string text;
    // Text: which edge of its box it keeps to.
    TextAlign align = TextAlign::Right;
    std::string toolTip;
    Pointer pointer = Pointer::Default;
    // A filled rectangle is drawn only within this element's rectangle (a
    // bar within its box) when named.
    std::string clipTo;
};

struct Font {
    std::string face;
    double points = 8.0;
    bool bold = false;
};

// Dialog controls: child windows of a dialog, laid out in twips within the
// client area of their parent ("" for the window itself, else a frame).
enum class ControlKind {
    Label,
    DropDownList,  // a list without an edit field, unsorted
    Button,
    Frame,
    VScroll,       // a vertical scroll bar used as an up/down control
    OptionButton,  // exclusive within its parent
    ColourBox,     // a filled box showing `colour`, clickable
    ReadOnlyText,  // selectable and copyable, no border
    Picture,       // shows the program icon
};

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent;
    double left = 0, top = 0, width = 0, height = 0;
    std::string caption;
    // DropDownList: its lines and the selected position, -1 for none.
    std::vector<std::string> items;
    int listIndex = -1;
    // VScroll.
    int value = 0, min = 0, max = 0, smallChange = 1, largeChange = 1;
    // OptionButton.
    bool checked = false;
    // ColourBox fill; ReadOnlyText background.
    Colour colour = 0;
    // Label: text flush with the right edge instead of the left.
    bool rightAligned = false;
    // Keyboard focus order; -1 takes no focus.
    int tabIndex = -1;
    bool visible = true;
    // Label: its own font when `font.face` is set, else the window's.
    Font font{"", 0, false};
};

// A top-level window. Position and size are in twips (screen coordinates).
struct WindowDesc {
    std::string name;
    std::string caption;
    double leftTw = 0, topTw = 0, widthTw = 0, heightTw = 0;
    // User drawing scale across and down the client area; 0 means twips.
    double scaleWidth = 0, scaleHeight = 0;
    Colour background = Rgb(255, 255, 255);
    bool borderless = true;
    bool showInTaskbar = false;
    Font font;
    // Front to back: an element earlier in the list is drawn over later ones.
    std::vector<Element> elements;
    // A dialog has a fixed frame with a caption and a close button, and no
    // minimize or maximize button; its size is the outer size.
    bool dialog = false;
    // Placed at the centre of the screen when first shown; leftTw/topTw
    // then follow.
    bool centred = false;
    // Placed where the window system puts a new window (cascaded on
    // Windows, the window manager's choice on Linux); leftTw/topTw then
    // follow. Not with `centred`.
    bool systemPlaced = false;
    // A dialog in the thin frame with the small caption of a tool window.
    bool toolFrame = false;
    // A dialog's keys: Enter presses the focused button, or this one while
    // the keyboard is on any other control; Escape is the title bar's close.
    std::string defaultButton;
    std::vector<Control> controls;
    // A normal top-level window, neither strip nor dialog: a frame with a
    // caption, minimise, maximise and close, a taskbar entry with the
    // program icon, never top-most, placed by the window system. The user
    // sizes it: the backend reports the client area's size in the screen's
    // own pixels (OnResized) and draws the elements with one drawing unit to
    // one of those pixels, so the core lays the picture out in whole pixels
    // at any DPI. widthTw/heightTw are the client size it opens with.
    bool normalWindow = false;
    // The client size the user cannot make a normal window smaller than.
    double minWidthTw = 0, minHeightTw = 0;
    // A normal window reports the pointer's motion over its client area
    // (OnPointerMoved) and its leaving (OnPointerLeft).
    bool reportsPointer = false;

    Element* Find(const std::string& elementName);
    const Element* Find(const std::string& elementName) const;
};

// The frame every dialog of the program shares: a caption, no taskbar
// entry, the dialog grey and the dialog font. Size is the outer size.
inline WindowDesc DialogDesc(std::string name, std::string caption, double widthTw, double heightTw) {
    WindowDesc d;
    d.name = std::move(name);
    d.caption = std::move(caption);
    d.widthTw = widthTw;
    d.heightTw = heightTw;
    d.dialog = true;
    d.borderless = false;
    d.showInTaskbar = false;
    d.background = Rgb(212, 208, 200);
    d.font = {"MS UI Gothic", 9, false};
    return d;
}

inline Control* FindControl(WindowDesc& d, const std::string& controlName) {
    for (auto& c : d.controls)
        if (c.name == controlName) return &c;
    return nullptr;
}

inline Element* WindowDesc::Find(const std::string& elementName) {
    for (auto& e : elements)
        if (e.name == elementName) return &e;
    return nullptr;
}
inline const Element* WindowDesc::Find(const std::string& elementName) const {
    for (const auto& e : elements)
        if (e.name == elementName) return &e;
    return nullptr;
}

enum class MenuKind { Command, Separator, Check };

struct MenuEntry {
    std::string name;
    std::string caption;
    MenuKind kind = MenuKind::Command;
    bool checked = false;
};

struct MenuDesc {
    std::string name;     // the submenu, e.g. "popup"
    std::string caption;  // its own caption
    std::vector<MenuEntry> entries;  // in display order

    MenuEntry* Find(const std::string& entryName) {
        for (auto& e : entries)
            if (e.name == entryName) return &e;
        return nullptr;
    }
    const MenuEntry* Find(const std::string& entryName) const {
        for (const auto& e : entries)
            if (e.name == entryName) return &e;
        return nullptr;
    }
};

}  // namespace hemu::platform
