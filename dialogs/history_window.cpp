#include "dialogs/history_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "common/draw_elements.h"
#include "dialogs/history_graph.h"

namespace hemu {

using platform::Colour;
using platform::Element;
using platform::ElementKind;
using platform::TextAlign;

namespace {

// The size the window opens with at 96 dpi, and the least it is let shrink to.
constexpr int kOpenWidthPx = 720, kOpenHeightPx = 640;
constexpr int kLeastWidthPx = 420, kLeastHeightPx = 400;
constexpr double kFontPoints = 9;

constexpr std::array<HistorySpan, 3> kSpans{HistorySpan::TenMinutes, HistorySpan::OneHour, HistorySpan::OneDay};

const char* SpanCaption(HistorySpan span) {
    switch (span) {
        case HistorySpan::TenMinutes:
            return "10 minutes";
        case HistorySpan::OneHour:
            return "1 hour";
        case HistorySpan::OneDay:
            return "24 hours";
    }
    return "";
}

struct GraphRow {
    graph::Series series;
    const char* name;
    const char* title;
    std::int32_t StripColours::*colour;
};
constexpr std::array<GraphRow, 4> kGraphs{{
    {graph::Series::Memory, "graph.memory", "Memory", &StripColours::memory},
    {graph::Series::Cpu, "graph.cpu", "CPU", &StripColours::cpu},
    {graph::Series::Send, "graph.send", "Send", &StripColours::send},
    {graph::Series::Receive, "graph.receive", "Receive", &StripColours::receive},
}};

// `part` of the way from `from` to `to`, channel by channel.
Colour Blend(Colour from, Colour to, double part) {
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * part)); };
    return platform::Rgb(mix(platform::RedOf(from), platform::RedOf(to)),
                         mix(platform::GreenOf(from), platform::GreenOf(to)),
                         mix(platform::BlueOf(from), platform::BlueOf(to)));
}

// Builds the elements back to front, as they are painted; the description
// holds them front to back.
class Painter {
public:
    explicit Painter(int penPx) : pen_(penPx) {}

    void Fill(const std::string& name, int x, int y, int w, int h, Colour c) {
        back_.push_back(draw::Rect(name.c_str(), ElementKind::FilledRect, x, y, w, h, c));
    }
    void Frame(const std::string& name, int x, int y, int w, int h, Colour c) {
        back_.push_back(draw::Rect(name.c_str(), ElementKind::OutlineRect, x, y, w, h, c));
    }
    void Button(const std::string& name, int x, int y, int w, int h) {
        back_.push_back(draw::Rect(name.c_str(), ElementKind::Image, x, y, w, h));
    }
    void Text(const std::string& name, int x, int y, int w, int h, const std::string& text, Colour c, TextAlign align) {
        back_.push_back(draw::Text(name.c_str(), x, y, w, h, text.c_str(), c, align));
    }
    void Line(const std::string& name, int x1, int y1, int x2, int y2, Colour c, int width) {
        back_.push_back(draw::Line(name.c_str(), x1, y1, x2, y2, c, width));
    }
    int Pen() const { return pen_; }
    std::vector<Element> FrontToBack() && {
        std::reverse(back_.begin(), back_.end());
        return std::move(back_);
    }

private:
    int pen_;
    std::vector<Element> back_;
};

// The line of one graph: the minute band behind, the mean over it.
void DrawRuns(Painter& p, const std::string& name, const std::vector<graph::Run>& runs, bool band, Colour line,
              Colour bandColour) {
    const int pen = p.Pen();
    if (band) {
        for (const graph::Run& run : runs)
            for (const graph::Column& c : run)
                if (c.bandBottom > c.bandTop) p.Line(name + ".band", c.x, c.bandTop, c.x, c.bandBottom + 1, bandColour, pen);
    }
    for (const graph::Run& run : runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            const graph::Column& c = run[i];
            if (i > 0) p.Line(name + ".line", run[i - 1].x, run[i - 1].lastY, c.x, c.firstY, line, pen);
            if (c.maxY > c.minY)
                p.Line(name + ".line", c.x, c.minY, c.x, c.maxY + 1, line, pen);
            else if (run.size() == 1)
                p.Line(name + ".line", c.x, c.minY, c.x + 1, c.minY, line, pen);  // a lone sample is a dot
        }
    }
}

struct Metrics {
    int unit;     // pixels for the design's one at 96 dpi
    int fontPx;   // the font's em
    int lineH;    // a line of text
    int textTop;  // the text's offset in its line
    int margin;
};

Metrics MetricsFor(double dpi) {
    Metrics m{};
    const double scale = dpi > 0 ? dpi / 96.0 : 1.0;
    m.unit = std::max(1, static_cast<int>(std::lround(scale)));
    m.fontPx = std::max(6, static_cast<int>(std::lround(kFontPoints * (dpi > 0 ? dpi : 96) / 72.0)));
    m.lineH = static_cast<int>(std::lround(m.fontPx * 1.6));
    m.textTop = (m.lineH - static_cast<int>(std::lround(m.fontPx * 1.25))) / 2;
    m.margin = static_cast<int>(std::lround(8 * scale));
    return m;
}

}  // namespace

const char* SpanButtonName(HistorySpan span) {
    switch (span) {
        case HistorySpan::TenMinutes:
            return "span.tenMinutes";
        case HistorySpan::OneHour:
            return "span.oneHour";
        case HistorySpan::OneDay:
            return "span.oneDay";
    }
    return "";
}

platform::WindowDesc MakeHistoryWindowDesc(double twipsPerPixelX, double twipsPerPixelY) {
    platform::WindowDesc d;
    d.name = "history";
    d.caption = "Hemu History";
    d.normalWindow = true;
    d.borderless = false;
    d.showInTaskbar = true;
    d.systemPlaced = true;
    d.reportsPointer = true;
    d.background = platform::kFaceColour;
    d.font = {"", kFontPoints, false};
    // The design's pixels at 96 dpi, in the screen's twips.
    const double tx = 15.0 / twipsPerPixelX, ty = 15.0 / twipsPerPixelY;
    auto whole = [](double px, double twipsPerPixel) { return std::round(px) * twipsPerPixel; };
    d.widthTw = whole(kOpenWidthPx * tx, twipsPerPixelX);
    d.heightTw = whole(kOpenHeightPx * ty, twipsPerPixelY);
    d.minWidthTw = whole(kLeastWidthPx * tx, twipsPerPixelX);
    d.minHeightTw = whole(kLeastHeightPx * ty, twipsPerPixelY);
    return d;
}

HistoryLayout DrawHistory(platform::WindowDesc& d, const HistoryView& view, const HistoryLook& look,
                          const platform::ClientSize& size, std::optional<PointerSpot> pointer) {
    const Metrics m = MetricsFor(size.dpi);
    const int w = std::max(size.widthPx, 1), h = std::max(size.heightPx, 1);
    Painter p(m.unit);
    const Colour text = platform::kFaceTextColour;
    const Colour plotBack = look.colours.background;
    const Colour grid = Blend(look.colours.background, look.colours.text, 0.3);

    // The span selector, then the interface on the same line.
    int x = m.margin, y = m.margin;
    const int buttonW = m.fontPx * 7;
    for (const HistorySpan span : kSpans) {
        const bool chosen = span == view.span;
        const std::string name = SpanButtonName(span);
        if (chosen) p.Fill(name + ".chosen", x, y, buttonW, m.lineH, platform::kHighlightColour);
        p.Text(name + ".caption", x, y + m.textTop, buttonW - m.unit * 2, m.lineH - m.textTop, SpanCaption(span),
               chosen ? platform::kHighlightTextColour : text, TextAlign::Centre);
        p.Button(name, x, y, buttonW, m.lineH);
        x += buttonW + m.margin / 2;
    }
    const std::string shownName = view.interfaceName.empty() ? "(none)" : view.interfaceName;
    p.Text("interface", x, y + m.textTop, std::max(1, w - m.margin - x), m.lineH, "Interface: " + shownName, text,
           TextAlign::Right);
    y += m.lineH + m.margin / 2;

    const TrafficTotals& t = view.totals;
    auto bytes = [&](std::uint64_t b) { return graph::BytesText(b, look.decimalMark); };
    p.Text("totals", m.margin, y + m.textTop, w - 2 * m.margin, m.lineH,
           "Today: sent " + bytes(t.sentToday) + ", received " + bytes(t.receivedToday) + "      This month: sent " +
               bytes(t.sentThisMonth) + ", received " + bytes(t.receivedThisMonth),
           text, TextAlign::Left);
    y += m.lineH;
    const int readoutY = y;
    y += m.lineH + m.margin / 2;

    // Four graphs share what is left above the time labels.
    const int labelW = m.fontPx * 4;
    const int plotLeft = m.margin + labelW + m.margin / 2;
    const int plotW = std::max(2, w - plotLeft - m.margin);
    const int bottom = h - m.margin - m.lineH;
    const int slot = std::max(4 * m.lineH, (bottom - y) / 4);
    const std::int64_t end = view.points.empty() ? 0 : view.points.back().unixMillis;
    const std::int64_t span = graph::SpanSeconds(view.span) * 1000;
    const bool minutes = view.span == HistorySpan::OneDay;
    const std::string unit = look.kilobytes ? "KB/s" : "Kbps";

    HistoryLayout layout;
    for (std::size_t i = 0; i < kGraphs.size(); ++i) {
        const GraphRow& row = kGraphs[i];
        const int top = y + static_cast<int>(i) * slot;
        const bool percent = row.series == graph::Series::Memory || row.series == graph::Series::Cpu;
        p.Text(std::string(row.name) + ".title", plotLeft, top + m.textTop, plotW, m.lineH,
               std::string(row.title) + (percent ? " (%)" : " (" + unit + ")"), text, TextAlign::Left);
        graph::Placing at;
        at.box = {plotLeft, top + m.lineH, plotW, std::max(2, slot - m.lineH - m.margin / 2)};
        at.endMillis = end;
        at.spanMillis = span;
        graph::Axis axis{100, 25};
        if (!percent) {
            double highest = 0;
            for (const HistoryPoint& pt : view.points)
                if (!pt.gap && pt.unixMillis >= end - span)
                    highest = std::max(highest, graph::InUnit(minutes ? graph::RangeOf(pt, row.series).high
                                                                      : graph::RangeOf(pt, row.series).mean,
                                                              row.series, look.kilobytes));
            axis = graph::RoundAxis(highest);
        }
        at.axisTop = axis.top;
        const graph::Box& b = at.box;
        p.Fill(row.name, b.left, b.top, b.width, b.height, plotBack);
        for (int k = 0; axis.step * k <= axis.top * (1 + 1e-9); ++k) {
            const double v = axis.step * k;
            const int gy = graph::YOf(v, at);
            if (k > 0) p.Line(std::string(row.name) + ".grid", b.left, gy, b.left + b.width, gy, grid, 1);
            p.Text(std::string(row.name) + ".axis", m.margin, gy - m.fontPx * 2 / 3, labelW, m.lineH,
                   graph::AxisLabel(v, axis.step, look.decimalMark), text, TextAlign::Right);
        }
        const Colour lineColour = look.colours.*row.colour;
        DrawRuns(p, row.name, graph::Runs(view.points, row.series, look.kilobytes, at), minutes, lineColour,
                 Blend(plotBack, lineColour, 0.45));
        p.Frame(std::string(row.name) + ".frame", b.left - 1, b.top - 1, b.width + 2, b.height + 2,
                platform::kShadowColour);
        layout.graphs.push_back({at, top});
    }
    if (view.points.empty())
        p.Text("empty", plotLeft, y + slot / 2, plotW, m.lineH, "Nothing recorded in this span yet", text,
               TextAlign::Centre);

    // The span's clock times under the last graph.
    if (!view.points.empty()) {
        const int ty = bottom + m.textTop;
        const int quarterW = plotW / 4;
        for (int k = 0; k <= 4; ++k) {
            const std::int64_t when = end - span + span * k / 4;
            const TextAlign align = k == 0 ? TextAlign::Left : (k == 4 ? TextAlign::Right : TextAlign::Centre);
            const int left = k == 0 ? plotLeft : (k == 4 ? plotLeft + plotW - quarterW : plotLeft + quarterW * k - quarterW / 2);
            p.Text("time", left, ty, quarterW, m.lineH, graph::ClockText(when, view.utcOffsetSeconds, !minutes), text,
                   align);
        }
    }

    // Front-most: the read-out and the pointer's line across the graphs, set
    // by ShowPointer.
    p.Line("pointerLine", 0, y + m.lineH, 0, y + 4 * slot - m.margin / 2, text, 1);
    p.Text("readout", m.margin, readoutY + m.textTop, w - 2 * m.margin, m.lineH, "", text, TextAlign::Left);

    d.elements = std::move(p).FrontToBack();
    // One unit is one of the client area's pixels.
    d.scaleWidth = w;
    d.scaleHeight = h;
    ShowPointer(d, view, look, layout, pointer);
    return layout;
}

void ShowPointer(platform::WindowDesc& d, const HistoryView& view, const HistoryLook& look, const HistoryLayout& layout,
                 std::optional<PointerSpot> pointer) {
    const HistoryLayout::Graph* under = nullptr;
    for (const HistoryLayout::Graph& g : layout.graphs) {
        const graph::Box& b = g.at.box;
        if (pointer && pointer->x >= b.left && pointer->x < b.left + b.width && pointer->y >= g.top &&
            pointer->y < b.top + b.height)
            under = &g;
    }
    std::string readout;
    Element& line = d.elements[1];
    line.visible = under != nullptr;
    if (under) {
        const graph::Placing& at = under->at;
        const bool minutes = view.span == HistorySpan::OneDay;
        const int x = std::clamp(pointer->x, at.box.left, at.box.left + at.box.width - 1);
        line.x1 = line.x2 = x;
        if (const HistoryPoint* point = graph::PointAt(view.points, x, at)) {
            readout = graph::ReadoutText(*point, view.span, view.utcOffsetSeconds, look.kilobytes, look.decimalMark);
        } else {
            const double part = static_cast<double>(x - at.box.left) / (at.box.width - 1);
            const auto when = at.endMillis - at.spanMillis +
                              static_cast<std::int64_t>(std::lround(part * static_cast<double>(at.spanMillis)));
            readout = graph::ClockText(when, view.utcOffsetSeconds, !minutes) + "   no reading";
        }
    }
    d.elements[0].text = std::move(readout);
}

HistoryWindow::HistoryWindow(platform::Toolkit& toolkit, HistoryEvents& events)
    : desc_(MakeHistoryWindowDesc(toolkit.TwipsPerPixelX(), toolkit.TwipsPerPixelY())), events_(events) {
    size_ = {static_cast<int>(std::lround(desc_.widthTw / toolkit.TwipsPerPixelX())),
             static_cast<int>(std::lround(desc_.heightTw / toolkit.TwipsPerPixelY())),
             1440.0 / toolkit.TwipsPerPixelY()};
    window_ = toolkit.CreateWindow(desc_, *this);
}

HistoryWindow::~HistoryWindow() {
    if (window_) window_->Destroy();
}

void HistoryWindow::Show(HistoryView view, const HistoryLook& look) {
    Render(std::move(view), look);
    window_->Show();
    window_->BringToFront();
}

void HistoryWindow::Render(HistoryView view, const HistoryLook& look) {
    view_ = std::move(view);
    look_ = look;
    Redraw();
}

void HistoryWindow::Redraw() {
    if (!loaded_) return;
    layout_ = DrawHistory(desc_, view_, look_, size_, pointer_);
    // A backend may tell the size while the window is being made.
    if (window_) window_->Refresh();
}

void HistoryWindow::MovePointer(std::optional<PointerSpot> pointer) {
    pointer_ = pointer;
    if (!loaded_) return;
    // The graphs stay as they are; only the read-out and its line follow.
    ShowPointer(desc_, view_, look_, layout_, pointer_);
    if (window_) window_->Refresh();
}

void HistoryWindow::BringToFront() { window_->BringToFront(); }

void HistoryWindow::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    window_->Destroy();
}

std::string HistoryWindow::Readout() const {
    const Element* e = desc_.Find("readout");
    return e ? e->text : std::string();
}

void HistoryWindow::OnMouseDown(const std::string& element, platform::MouseButton button) {
    if (button != platform::MouseButton::Left) return;
    for (const HistorySpan span : kSpans)
        if (element == SpanButtonName(span) && span != view_.span) events_.OnHistorySpanChosen(span);
}

bool HistoryWindow::OnQueryUnload(platform::CloseReason) {
    // The window goes at once; the strip runs on.
    Unload();
    return true;
}

void HistoryWindow::OnResized(const platform::ClientSize& size) {
    size_ = size;
    Redraw();
}

void HistoryWindow::OnPointerMoved(int xPx, int yPx) { MovePointer(PointerSpot{xPx, yPx}); }

void HistoryWindow::OnPointerLeft() {
    if (pointer_) MovePointer(std::nullopt);
}

}  // namespace hemu
