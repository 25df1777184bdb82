#pragma once
#include "shell/NotchWindow.h"

#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class X11CompositorWatch;
class X11WindowShape;

// The notch window: one frameless, translucent panel over the top centre of the screen, above the
// desktop's own top bar and full-screen windows, on every workspace, out of the task bar, the pager
// and the window cycle. A click never activates the application; the panel takes the keyboard only
// when asked (makeKey) for a text field in it.
//
// It is an override-redirect window, so no window manager moves it off the top edge or stacks its
// own windows over it; the EWMH type and state it carries tell compositors and pagers what it is.
//
// Only the outline its content draws is part of the window: it alone takes clicks, and where no
// compositing manager runs it alone is shown (the transparent margins would show black there).
class NotchPanel : public QWidget, public NotchWindow {
public:
    explicit NotchPanel(const ScreenRect& frame);
    ~NotchPanel() override;

    // The panel's one child, kept at the panel's full size. The panel takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows the panel on top without taking the keyboard.
    void orderFront();

    // Where the content draws, in the panel's coordinates, as its next paint draws it; asked again at
    // every outlineChanged().
    void setOutline(std::function<QPainterPath()> outline);
    // The content is being drawn anew: the window's shape follows the outline that drawing has,
    // wherever that lies (past the panel's edges in a spring's overshoot, or left where it was on
    // screen after a move). An unchanged outline in an unchanged frame (a frame of the level bars)
    // costs a comparison of two paths.
    void outlineChanged();

    // The pointer came onto the panel (its outline: the rest takes no pointer).
    std::function<void()> pointerEntered;

    ScreenRect frame() const override;
    void setFrame(const ScreenRect& frame) override;
    bool isKey() const override;
    void makeKey() override;
    void resignKey() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void describeToWindowSystem();

    QWidget* content_ = nullptr;
    ScreenRect requested_;
    std::function<QPainterPath()> outline_;
    QPainterPath shaped_; // the outline last given to the window system, while it still holds
    std::unique_ptr<X11WindowShape> shape_;
    std::unique_ptr<X11CompositorWatch> compositor_;
};
