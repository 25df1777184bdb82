#include "X11WindowShape.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <utility>
#include <vector>

X11WindowShape::X11WindowShape(unsigned long window) : window_(window) {
    // Only a window of Qt's X11 platform is an X window.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        display_ = x11->display();
    if (!display_) return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Input shapes came with version 1.1.
    available_ = XShapeQueryExtension(display_, &eventBase, &errorBase) &&
                 XShapeQueryVersion(display_, &major, &minor) && (major > 1 || (major == 1 && minor >= 1));
}

X11WindowShape::~X11WindowShape() = default;

void X11WindowShape::setOutline(const QRegion& outline) {
    if (applied_ && !held_ && outline == outline_) return;
    outline_ = outline;
    apply(!compositing_ || held_, true);
    held_ = false;
}

void X11WindowShape::holdTo(const QRegion& region) {
    const bool compositing = std::exchange(compositing_, false);
    outline_ = region;
    apply(true, true);
    compositing_ = compositing;
    held_ = true;
}

void X11WindowShape::setCompositing(bool compositing) {
    if (compositing == compositing_) return;
    compositing_ = compositing;
    if (applied_) apply(true, false);
}

void X11WindowShape::apply(bool bounding, bool input) {
    if (!available_) return;
    applied_ = true;
    std::vector<XRectangle> rects;
    for (const QRect& r : outline_)
        rects.push_back(
            {short(r.x()), short(r.y()), (unsigned short)(r.width()), (unsigned short)(r.height())});
    auto set = [&](int kind) {
        XShapeCombineRectangles(display_, window_, kind, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                                YXBanded);
    };
    if (input) set(ShapeInput);
    if (bounding) {
        if (compositing_)
            XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet); // the whole window
        else
            set(ShapeBounding);
    }
    XFlush(display_);
}
