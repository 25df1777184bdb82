#pragma once
#include "Host.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qui {

// The widget the panel embeds: draws the hosted views, feeds them pointer, wheel and key events,
// hosts the native widgets, starts file drags, and repaints only when something visible changed.
class ViewHost : public QWidget {
public:
    explicit ViewHost(QWidget* parent = nullptr);
    ~ViewHost() override;

    void setRoot(std::function<View()> builder);
    Host& host() { return *host_; }
    const std::shared_ptr<Host>& sharedHost() const { return host_; }

    // Called after every paint, once what is presented has been drawn, with the area drawn (in this
    // widget's coordinates).
    std::function<void(const QRect& painted)> onPainted;

    // Keys that reach the host widget (when it is given the focus); answer true when handled.
    std::function<bool(QKeyEvent*)> keyHandler;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool event(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateScale();
    // Follows the window this widget is in: when it moves on screen, what is drawn stays in place.
    void watchWindow();
    void followOrigin();
    QPointer<QWidget> window_;
    std::optional<QPoint> origin_;
    std::shared_ptr<Host> host_;
    bool painting_ = false;
};

} // namespace qui
