#include "NotchPanel.h"

#include "platform/X11CompositorWatch.h"
#include "platform/X11WindowShape.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {
QRect toPixels(const ScreenRect& r) {
    // Round the edges, not the size, so neighbouring frames stay flush.
    const int left = int(std::lround(r.minX()));
    const int top = int(std::lround(r.minY()));
    return QRect(left, top, int(std::lround(r.maxX())) - left, int(std::lround(r.maxY())) - top);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t a = reply->atom;
    free(reply);
    return a;
}
} // namespace

NotchPanel::NotchPanel(const ScreenRect& frame) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The panel is never the active window; its help texts show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(QStringLiteral("Quillaby"));
    requested_ = frame;
    setGeometry(toPixels(frame));
    winId(); // the native window exists from here on, so it can be described before it is mapped
    describeToWindowSystem();
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::setOutline(std::function<QPainterPath()> outline) {
    outline_ = std::move(outline);
    if (!shape_) {
        shape_ = std::make_unique<X11WindowShape>(winId());
        compositor_ = std::make_unique<X11CompositorWatch>();
        shape_->setCompositing(compositor_->running());
        compositor_->changed = [this](bool running) { shape_->setCompositing(running); };
    }
    outlineChanged();
}

void NotchPanel::outlineChanged() {
    if (!outline_ || !shape_) return;
    QPainterPath path = outline_();
    // Nothing drawn yet: the window keeps the shape it has.
    if (path.isEmpty() || path == shaped_) return;
    const double scale = devicePixelRatioF();
    shape_->setOutline(
        QRegion(path.toFillPolygon(QTransform::fromScale(scale, scale)).toPolygon(), Qt::WindingFill));
    shaped_ = std::move(path);
}

void NotchPanel::describeToWindowSystem() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const auto window = xcb_window_t(winId());
    const xcb_atom_t atomType = atom(c, "ATOM");
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), atomType, 32, 1,
                        &type);
    const std::vector<xcb_atom_t> state = {atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
                                           atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                           atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), atomType, 32,
                        uint32_t(state.size()), state.data());
    // On every workspace.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_DESKTOP"), atom(c, "CARDINAL"), 32,
                        1, &allDesktops);
    xcb_flush(c);
}

void NotchPanel::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

void NotchPanel::orderFront() {
    show();
    raise();
}

ScreenRect NotchPanel::frame() const {
    // The frame last asked for, as long as the window still has it: frames may fall on half pixels.
    if (geometry() == toPixels(requested_)) return requested_;
    const QRect g = geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void NotchPanel::setFrame(const ScreenRect& frame) {
    requested_ = frame;
    const QRect to = toPixels(frame);
    // Until the content is drawn at the new size, the server shows the old picture at the window's
    // top left: the shape, moved first, keeps to what stays in place on screen, until the next paint.
    if (shape_ && isVisible()) {
        const double scale = devicePixelRatioF();
        shape_->holdTo(shape_->outline().translated(((geometry().topLeft() - to.topLeft()) * scale)));
        // The next paint gives the window its shape again, even an outline equal to the last one.
        shaped_ = QPainterPath();
    }
    setGeometry(to);
    // An open notch must be on top of whatever the window system stacked since.
    raise();
    if (isVisible()) repaint();
}

bool NotchPanel::isKey() const {
    return windowHandle() && QGuiApplication::focusWindow() == windowHandle();
}

void NotchPanel::makeKey() {
    if (!windowHandle()) return;
    windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    windowHandle()->requestActivate();
}

void NotchPanel::resignKey() {
    if (!windowHandle()) return;
    windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // Taking the window off the screen for a moment hands the focus back; it comes straight back.
    hide();
    orderFront();
}

void NotchPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

void NotchPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (pointerEntered) pointerEntered();
}
