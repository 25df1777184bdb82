#pragma once
#include <QRegion>

typedef struct _XDisplay Display;

// The part of a window that is drawn and the part that takes the pointer, through the X Shape
// extension. A translucent window's transparent pixels show as black where no compositing manager
// runs, and everywhere they take clicks meant for the windows below; with its outline set, the
// window takes clicks only inside it and, without a compositor, shows only inside it (with one, its
// alpha decides what shows, shadows included). Requests go out on Qt's own connection, so they take
// effect in order with the window's moves and drawing. Without the extension, or on another Qt
// platform than X11, nothing changes.
class X11WindowShape {
public:
    explicit X11WindowShape(unsigned long window);
    ~X11WindowShape();
    X11WindowShape(const X11WindowShape&) = delete;
    X11WindowShape& operator=(const X11WindowShape&) = delete;

    // The drawn outline, in the window's device pixels.
    void setOutline(const QRegion& outline);
    // Until the next setOutline(), only `region` shows and takes the pointer, compositor or not: for
    // the moment after a move or resize, when the server still shows the old picture.
    void holdTo(const QRegion& region);
    // Whether a compositing manager draws the window.
    void setCompositing(bool compositing);
    const QRegion& outline() const { return outline_; }

private:
    void apply(bool bounding, bool input);

    Display* display_ = nullptr;
    bool available_ = false;
    unsigned long window_;
    QRegion outline_;
    bool compositing_ = false;
    bool applied_ = false;
    bool held_ = false;
};
