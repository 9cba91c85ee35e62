#pragma once
// A dialog's window: builds Qt's own widgets for the described controls,
// keeps them in step with the description, and turns the user's clicks and
// changes into the core's events. The core may unload the dialog from one
// of those events, so deletes wait until its handler has returned.
#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "common/pixels.h"
#include "platform/linux/qt_dispose_guard.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit;

// A dialog description: a fixed-size top-level window with a caption and a
// close button, and its controls as native widgets. A QDialog for the keys
// every dialog takes: Enter presses the focused button or else the default
// one, and Escape closes the window as its title bar does.
class DialogWidget : public QDialog {
public:
    DialogWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    // Follows the description: title, captions, list lines and positions.
    void Sync();
    // Puts the keyboard focus on the control the core asked for, else on
    // the first control of the focus order.
    void FocusFirst();
    // Gives a control the keyboard focus now, and again when the window is
    // shown.
    void FocusControl(const std::string& name);
    // Once, before the window is first shown: the desktop's font size for
    // the text, and a layout grown until every caption fits.
    void FitText();
    // As QtStrip::Dispose.
    void Dispose();

    // Escape: the same request as the title bar's close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Runs one event into the core, counting it so a dispose from inside
    // it defers the delete until the handler has returned.
    template <typename F>
    void Dispatch(F&& f);
    void Build();
    // One control kind each, wired to report the user's actions.
    QWidget* MakeControl(const platform::Control& c);
    QWidget* MakeDropDownList(const std::string& name);
    QWidget* MakeButton(const std::string& name);
    QWidget* MakeUpDown(const std::string& name);
    QWidget* MakeOption(const std::string& name);
    QWidget* MakeColourBox(const std::string& name);
    QWidget* MakePicture();
    QWidget* MakeLabel();
    static bool TakesFocus(platform::ControlKind kind);
    // The names and shown values assistive technology reads, from the
    // captions of the labels the description links to each control.
    void SyncAccessibleTexts();
    // Twips to pixels for the layout, grown with the desktop's font.
    PixelScale LayoutScale() const;
    void OptionClicked(const std::string& name);
    // Where each control stands, for the tools that drive the dialogs (the
    // layout grows with the desktop's font): appended to the file the
    // toolkit names, if it names one.
    void ReportPlaces();

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    std::map<std::string, QWidget*> controls_;
    // The list lines each drop-down list shows, to rebuild only on a change.
    std::map<std::string, std::vector<std::string>> shownItems_;
    std::string wantedFocus_;
    bool fitted_ = false;
    // How much larger than designed the layout is drawn, for the desktop's
    // font and the faces that stand in for the design's.
    double grow_ = 1.0;
    DisposeGuard guard_;
};

}  // namespace hemu::qt
