#pragma once
#include "shell/NotchWindow.h"

#include <QWidget>

// The notch window: one frameless, translucent panel over the top centre of the screen, above the
// desktop's own top bar and full-screen windows, on every workspace, out of the task bar, the pager
// and the window cycle. A click never activates the application; the panel takes the keyboard only
// when asked (makeKey) for a text field in it.
//
// It is an override-redirect window, so no window manager moves it off the top edge or stacks its
// own windows over it; the EWMH type and state it carries tell compositors and pagers what it is.
class NotchPanel : public QWidget, public NotchWindow {
public:
    explicit NotchPanel(const ScreenRect& frame);

    // The panel's one child, kept at the panel's full size. The panel takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows the panel on top without taking the keyboard.
    void orderFront();

    ScreenRect frame() const override;
    void setFrame(const ScreenRect& frame) override;
    bool isKey() const override;
    void makeKey() override;
    void resignKey() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void describeToWindowSystem();

    QWidget* content_ = nullptr;
    ScreenRect requested_;
};
