#include "strip/strip_window.h"

#include <stdexcept>

#include "common/shade.h"
#include "strip/layout.h"

namespace hemu {

namespace {
constexpr const char* kGrip = "grip";
}

// desc_ is declared before window_, so it is complete when CreateWindow receives it and outlives
// the window at destruction.
StripWindow::StripWindow(platform::Toolkit& toolkit, StripEvents& events)
    : events_(events), desc_(MakeStripDesc()) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

StripWindow::~StripWindow() = default;

platform::Element& StripWindow::Element(const char* name) {
    auto* e = desc_.Find(name);
    if (!e) throw std::logic_error(std::string("strip has no element ") + name);
    return *e;
}

// The pointers lead into desc_'s own elements, so adding or removing elements afterwards could
// leave them dangling. Their order must follow the fields of SampledElements: all have one type,
// and a swapped pair would still compile.
void StripWindow::UseDrawingScale() {
    ApplyScale(desc_, kStripScaleWidth, kStripScaleHeight);
    sampled_ = {&Element("memoryText"),     &Element("cpuText"),     &Element("sendText"),
                &Element("receiveText"),    &Element("memoryBar"),   &Element("cpuBar"),
                &Element("cpuPrevious"),    &Element("sendBar"),     &Element("sendPrevious"),
                &Element("receiveBar"),     &Element("receivePrevious"), &Element("cpuAverage"),
                &Element("sendAverage"),    &Element("receiveAverage")};
}

void StripWindow::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    window_->Move(leftTw, topTw);
}

// Light top and left edges against dark bottom and right ones make the strip look raised. The
// average marks are not touched and keep the white of the layout.
void StripWindow::ApplyColours(const StripColours& c) {
    using platform::Colour;
    desc_.background = c.background;
    const Colour light = ShadeColor(c.background, 2, ShadeMode::Lighten);
    const Colour dark = ShadeColor(c.background, 2, ShadeMode::Darken);
    Element("topEdge").colour = light;
    Element("leftEdge").colour = light;
    Element("bottomEdge").colour = dark;
    Element("rightEdge").colour = dark;
    for (const char* box : {"sendBox", "receiveBox", "memoryBox", "cpuBox"}) Element(box).colour = dark;
    Element("sendBar").colour = c.send;
    Element("sendPrevious").colour = ShadeColor(c.send, 2, ShadeMode::Darken);
    Element("receiveBar").colour = c.receive;
    Element("receivePrevious").colour = ShadeColor(c.receive, 2, ShadeMode::Darken);
    Element("cpuBar").colour = c.cpu;
    Element("cpuPrevious").colour = ShadeColor(c.cpu, 2, ShadeMode::Darken);
    Element("memoryBar").colour = c.memory;
    for (const char* text : {"sendText", "receiveText", "memoryText", "cpuText"}) Element(text).colour = c.text;
    window_->Refresh();
}

// Does not redraw by itself; the zeros appear with the next Refresh.
void StripWindow::ShowNoRates() {
    // assign() rather than "= \"0\"": g++ 12 at -O3 warns falsely (restrict)
    // on a short literal assigned over a longer string.
    Element("sendText").text.assign(1, '0');
    Element("receiveText").text.assign(1, '0');
}

void StripWindow::SetGripPointer() { Element(kGrip).pointer = platform::Pointer::Crosshair; }

void StripWindow::ShowReadout(const StripReadout& r, const std::string& readings) {
    desc_.description = readings;
    auto& e = sampled_;
    e.sendText->text = r.sendText;
    e.receiveText->text = r.receiveText;
    e.sendBar->width = r.sendBar;
    e.receiveBar->width = r.receiveBar;
    e.cpuText->text = r.cpuText;
    e.cpuBar->width = r.cpuBar;
    e.sendPrevious->width = r.sendPrevious;
    e.receivePrevious->width = r.receivePrevious;
    e.cpuPrevious->width = r.cpuPrevious;
    e.memoryText->text = r.memoryText;
    e.memoryBar->width = r.memoryBar;
    auto place = [](platform::Element* mark, double x) {
        mark->x1 = x;
        mark->x2 = x;
    };
    place(e.sendAverage, r.sendAverage);
    place(e.receiveAverage, r.receiveAverage);
    place(e.cpuAverage, r.cpuAverage);
    window_->Refresh();
}

void StripWindow::Destroy() {
    if (destroyed_) return;
    // Set before the window goes, so that a nested call to Destroy returns at once and events
    // raised during destruction are not passed on.
    destroyed_ = true;
    window_->Destroy();
}

void StripWindow::OnMouseDown(const std::string& element, platform::MouseButton button) {
    if (element != kGrip || destroyed_) return;
    if (button == platform::MouseButton::Left) {
        // Before the drag: a window system's move loop may run it to its
        // end inside BeginDrag.
        events_.OnStripDragged();
        window_->BeginDrag();
    } else if (button == platform::MouseButton::Right) {
        events_.OnGripRightPress();
    }
}

void StripWindow::OnDblClick(const std::string& element) {
    if (element == kGrip && !destroyed_) events_.OnGripDoubleClick();
}

void StripWindow::OnMoved(double leftTw, double topTw) {
    if (destroyed_) return;
    // The description is what the strip is drawn and placed from.
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    events_.OnStripMoved(leftTw, topTw);
}

void StripWindow::OnDragEnded() {
    if (!destroyed_) events_.OnStripDragEnded();
}

// The answer is true whatever the reason; the owner learns of the request through the event, and a
// request arriving after Destroy is not reported again.
bool StripWindow::OnQueryUnload(platform::CloseReason) {
    if (!destroyed_) events_.OnStripCloseRequest();
    return true;
}

}  // namespace hemu
