#include "ScreenColorSampler.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <vector>

namespace {
constexpr int loupeCells = 11;   // pixels across the loupe (odd, so one sits in the middle)
constexpr int loupeZoom = 11;    // points per pixel in the loupe
constexpr int loupeGap = 22;     // between the pointer and the loupe
constexpr int grabAttempts = 60; // every 25 ms: a window is grabbed once the server has mapped it

QString codeOf(QRgb pixel) {
    return QString::asprintf("#%02X%02X%02X", qRed(pixel), qGreen(pixel), qBlue(pixel));
}
} // namespace

// One screen's window: its picture of the screen, and the loupe while the pointer is over it.
class ScreenColorSampler::Window : public QWidget {
public:
    Window(Session& session, QScreen* screen, QImage picture);
    QScreen* screen() const { return screen_; }
    // The pixel at a global point of this screen; none outside it.
    std::optional<QRgb> pixel(QPoint global) const;
    void pointerAt(std::optional<QPoint> global);
    bool holdsInput = false;
    // The session is ending: later events reach no one.
    void leave() { session_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRect loupeRect(QPoint local) const;
    Session* session_;
    QScreen* screen_;
    QImage picture_;
    std::optional<QPoint> pointer_; // global, while over this screen
};

// One sampling: the windows and the answer still owed. Owned through std::shared_ptr (see create()):
// its answer and its retried grabs hold it weakly, so a sampling that has gone is never taken for a
// newer one.
class ScreenColorSampler::Session : public std::enable_shared_from_this<Session> {
public:
    using Done = std::function<void(const std::weak_ptr<Session>&, std::optional<RGBColor>)>;
    static std::shared_ptr<Session> create(Done done) {
        return std::shared_ptr<Session>(new Session(std::move(done)));
    }
    ~Session() {
        for (Window* w : windows_) {
            w->leave();
            w->hide();
            w->deleteLater(); // never from inside its own event handler
        }
    }
    // Pictures every screen and shows the windows; false when a screen could not be pictured.
    bool open() {
        for (QScreen* screen : QGuiApplication::screens()) {
            QImage picture = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            if (picture.isNull()) return false;
            windows_.push_back(new Window(*this, screen, std::move(picture)));
        }
        if (windows_.empty()) return false;
        for (Window* w : windows_) {
            w->setGeometry(w->screen()->geometry());
            w->show();
        }
        moved(QCursor::pos());
        holdInput(grabAttempts);
        return true;
    }
    void moved(QPoint global) {
        for (Window* w : windows_)
            w->pointerAt(w->pixel(global) ? std::optional(global) : std::nullopt);
    }
    void clicked(QPoint global) {
        for (Window* w : windows_)
            if (auto p = w->pixel(global)) {
                finish(RGBColor{qRed(*p) / 255.0, qGreen(*p) / 255.0, qBlue(*p) / 255.0});
                return;
            }
    }
    // Closes the windows, then answers on a later turn of the main loop.
    void finish(std::optional<RGBColor> color) {
        if (!answer_) return;
        auto answer = std::move(answer_);
        answer_ = nullptr;
        for (Window* w : windows_)
            w->hide(); // unmapping ends the grabs
        MainQueue::shared().post([answer, session = weak_from_this(), color] { answer(session, color); });
    }
    bool holdsInput() const { return !windows_.empty() && windows_.front()->holdsInput; }

private:
    explicit Session(Done done) : answer_(std::move(done)) {}
    // The pointer and the keyboard go to the first window (which then reports positions anywhere);
    // the grab fails until the server has mapped it, so it is tried again for a while.
    void holdInput(int attempts) {
        Window* first = windows_.front();
        QWindow* handle = first->windowHandle();
        if (answer_ && handle && first->isVisible()) {
            const bool pointer = handle->setMouseGrabEnabled(true);
            const bool keyboard = pointer && handle->setKeyboardGrabEnabled(true);
            first->holdsInput = pointer && keyboard;
            if (first->holdsInput) return;
            if (pointer) handle->setMouseGrabEnabled(false);
        }
        if (!answer_ || attempts <= 1) return;
        MainQueue::shared().after(0.025, [weak = weak_from_this(), attempts] {
            if (auto self = weak.lock()) self->holdInput(attempts - 1);
        });
    }
    Done answer_;
    std::vector<Window*> windows_;
};

ScreenColorSampler::Window::Window(Session& session, QScreen* screen, QImage picture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      session_(&session), screen_(screen), picture_(std::move(picture)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setScreen(screen);
}

std::optional<QRgb> ScreenColorSampler::Window::pixel(QPoint global) const {
    const QRect area = screen_->geometry();
    if (!area.contains(global)) return std::nullopt;
    // The picture is in device pixels; the screen's geometry in points.
    const QPoint local = global - area.topLeft();
    const int x = int(std::floor(local.x() * double(picture_.width()) / area.width()));
    const int y = int(std::floor(local.y() * double(picture_.height()) / area.height()));
    if (!picture_.valid(x, y)) return std::nullopt;
    return picture_.pixel(x, y);
}

void ScreenColorSampler::Window::pointerAt(std::optional<QPoint> global) {
    if (global == pointer_) return;
    QRect dirty;
    if (pointer_) dirty = loupeRect(*pointer_ - geometry().topLeft());
    pointer_ = global;
    if (pointer_) dirty |= loupeRect(*pointer_ - geometry().topLeft());
    update(dirty.adjusted(-4, -4, 4, 4));
}

QRect ScreenColorSampler::Window::loupeRect(QPoint local) const {
    const int side = loupeCells * loupeZoom;
    const int labelHeight = 24;
    QRect r(local + QPoint(loupeGap, loupeGap), QSize(side, side + 6 + labelHeight));
    // Kept on screen: beside the pointer on the side with room.
    if (r.right() > width()) r.moveRight(local.x() - loupeGap);
    if (r.bottom() > height()) r.moveBottom(local.y() - loupeGap);
    return r;
}

void ScreenColorSampler::Window::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(rect(), picture_);
    if (!pointer_) return;

    const QPoint local = *pointer_ - geometry().topLeft();
    const QRect area = loupeRect(local);
    const int side = loupeCells * loupeZoom;
    const QRect glass(area.topLeft(), QSize(side, side));
    QPainterPath rounded;
    rounded.addRoundedRect(glass, 10, 10);

    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipPath(rounded, Qt::IntersectClip);
    const int half = loupeCells / 2;
    for (int row = 0; row < loupeCells; ++row)
        for (int column = 0; column < loupeCells; ++column) {
            const QPoint at = *pointer_ + QPoint(column - half, row - half);
            const auto colour = pixel(at);
            p.fillRect(QRect(glass.topLeft() + QPoint(column * loupeZoom, row * loupeZoom),
                             QSize(loupeZoom, loupeZoom)),
                       colour ? QColor::fromRgb(*colour) : QColor(Qt::black));
        }
    // The pixel grid, faint enough to read colours through.
    p.setPen(QPen(QColor(0, 0, 0, 50), 1));
    for (int i = 1; i < loupeCells; ++i) {
        p.drawLine(glass.left() + i * loupeZoom, glass.top(), glass.left() + i * loupeZoom, glass.bottom());
        p.drawLine(glass.left(), glass.top() + i * loupeZoom, glass.right(), glass.top() + i * loupeZoom);
    }
    p.restore();
    // The pixel that a click picks, outlined so it shows on light and dark colours alike.
    const QRectF centre(glass.left() + half * loupeZoom, glass.top() + half * loupeZoom, loupeZoom,
                        loupeZoom);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(centre);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(centre);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.drawPath(rounded);

    const QRgb under = pixel(*pointer_).value_or(qRgb(0, 0, 0));
    QRect label(glass.left(), glass.bottom() + 7, side, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 210));
    p.drawRoundedRect(label, 12, 12);
    p.setBrush(QColor::fromRgb(under));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.drawEllipse(QRectF(label.left() + 7, label.top() + 6, 12, 12));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(label.adjusted(24, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, codeOf(under));
}

void ScreenColorSampler::Window::mouseMoveEvent(QMouseEvent* e) {
    if (session_) session_->moved(e->globalPosition().toPoint());
}

void ScreenColorSampler::Window::mousePressEvent(QMouseEvent* e) {
    if (!session_) return;
    if (e->button() == Qt::LeftButton)
        session_->clicked(e->globalPosition().toPoint());
    else if (e->button() == Qt::RightButton)
        session_->finish(std::nullopt);
}

void ScreenColorSampler::Window::keyPressEvent(QKeyEvent* e) {
    if (session_ && e->key() == Qt::Key_Escape) session_->finish(std::nullopt);
}

std::shared_ptr<ScreenColorSampler> ScreenColorSampler::create() {
    return std::shared_ptr<ScreenColorSampler>(new ScreenColorSampler());
}

ScreenColorSampler::ScreenColorSampler() = default;

ScreenColorSampler::~ScreenColorSampler() {
    pending_.cancel();
}

void ScreenColorSampler::show(std::function<void(std::optional<RGBColor>)> answer) {
    dismiss();
    std::weak_ptr<ScreenColorSampler> weak = weak_from_this();
    // The session answers on a turn of the main loop after its windows are hidden; its pictures are
    // let go of then, unless a newer sampling has replaced it.
    auto done = [weak, answer = std::move(answer)](const std::weak_ptr<Session>& session,
                                                   std::optional<RGBColor> color) {
        auto self = weak.lock();
        if (!self) return;
        if (auto ended = session.lock(); ended && ended == self->session_) self->session_.reset();
        answer(color);
    };
    pending_ = MainQueue::shared().after(settleDelay, [weak, done] {
        auto self = weak.lock();
        if (!self) return;
        self->session_ = Session::create(done);
        // A screen that cannot be pictured answers none.
        if (!self->session_->open()) self->session_->finish(std::nullopt);
    });
}

void ScreenColorSampler::dismiss() {
    pending_.cancel();
    session_.reset();
}

bool ScreenColorSampler::holdsInput() const {
    return session_ && session_->holdsInput();
}
