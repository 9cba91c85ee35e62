#pragma once
// The history window: four graphs (memory, CPU, send and receive rate) over
// a span the user picks, the monitored interface's totals, and a read-out of
// the moment under the pointer. Laid out here in the window's own pixels
// from the size the backend reports, so the picture is crisp at any DPI and
// the same on every backend.
#include <memory>
#include <optional>
#include <string>

#include "dialogs/history_graph.h"
#include "history/history_point.h"
#include "platform/toolkit.h"
#include "settings/settings.h"

namespace hemu {

// How the graphs look: the strip's colours and unit, and the decimal mark.
struct HistoryLook {
    StripColours colours;
    bool kilobytes = true;
    char decimalMark = '.';
};

// Where the pointer stands in the client area, when it is over it.
struct PointerSpot {
    int x = 0, y = 0;
};

// The window as it first opens, at the screen's scale.
platform::WindowDesc MakeHistoryWindowDesc(double twipsPerPixelX, double twipsPerPixelY);

// Where the graphs stand: each one's plot and the top of its title.
struct HistoryLayout {
    struct Graph {
        graph::Placing at;
        int top = 0;
    };
    std::vector<Graph> graphs;
};

// Lays out the whole picture into `d`'s elements for a client area of
// `size`. The read-out and the pointer's line are the first two elements,
// so that a move of the pointer changes only those (ShowPointer).
HistoryLayout DrawHistory(platform::WindowDesc& d, const HistoryView& view, const HistoryLook& look,
                          const platform::ClientSize& size, std::optional<PointerSpot> pointer);
void ShowPointer(platform::WindowDesc& d, const HistoryView& view, const HistoryLook& look, const HistoryLayout& layout,
                 std::optional<PointerSpot> pointer);

// The element names of the span selector's buttons.
const char* SpanButtonName(HistorySpan span);

class HistoryEvents {
public:
    virtual ~HistoryEvents() = default;
    virtual void OnHistorySpanChosen(HistorySpan span) = 0;
};

class HistoryWindow : public platform::WindowEvents {
public:
    HistoryWindow(platform::Toolkit& toolkit, HistoryEvents& events);
    ~HistoryWindow() override;
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;

    // Draws `view` and shows the window.
    void Show(HistoryView view, const HistoryLook& look);
    // Draws the record anew while the window is open.
    void Render(HistoryView view, const HistoryLook& look);
    void BringToFront();
    // Until the user closes it or the program unloads it.
    bool Loaded() const { return loaded_; }
    void Unload();

    platform::WindowDesc& Desc() { return desc_; }
    // The read-out as it stands ("" while the pointer is off the graphs).
    std::string Readout() const;

    void OnMouseDown(const std::string& element, platform::MouseButton button) override;
    bool OnQueryUnload(platform::CloseReason reason) override;
    void OnResized(const platform::ClientSize& size) override;
    void OnPointerMoved(int xPx, int yPx) override;
    void OnPointerLeft() override;

private:
    void Redraw();
    void MovePointer(std::optional<PointerSpot> pointer);

    platform::WindowDesc desc_;
    HistoryEvents& events_;
    std::unique_ptr<platform::Window> window_;
    HistoryView view_;
    HistoryLook look_;
    platform::ClientSize size_;
    HistoryLayout layout_;
    std::optional<PointerSpot> pointer_;
    bool loaded_ = true;
};

}  // namespace hemu
