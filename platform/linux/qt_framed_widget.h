#pragma once
// A normal window drawn from its description: a frame the window manager
// decorates, a taskbar entry, a size the user changes. It paints in device
// pixels, so the core's pixel layout stays crisp where the desktop scales,
// and reports its size, the pointer and presses on its images.
#include <QWidget>

#include "platform/linux/qt_dispose_guard.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit;

class FramedWidget : public QWidget {
public:
    FramedWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    // Follows the description's caption and asks for a paint.
    void Sync();
    // Tells the core the client size, as before the first show.
    void ReportSize();
    // As QtStrip's: hidden and deleted now, or once the handler being
    // run has returned.
    void Dispose();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    // The screen's pixels for one of Qt's.
    double Ratio() const;
    QPoint DevicePoint(QPointF logical) const;

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    platform::ClientSize reported_{};
    DisposeGuard guard_;
};

}  // namespace hemu::qt
