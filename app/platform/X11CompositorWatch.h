#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Whether a compositing manager runs on the default screen: one owns the selection
// _NET_WM_CM_S<screen>, and XFixes reports each new owner and each owner that goes, so a compositor
// starting or stopping later is seen at once. Uses a connection of its own; without a display (or
// without XFixes) no compositor is ever seen.
class X11CompositorWatch : public QObject {
public:
    X11CompositorWatch();
    ~X11CompositorWatch() override;
    X11CompositorWatch(const X11CompositorWatch&) = delete;
    X11CompositorWatch& operator=(const X11CompositorWatch&) = delete;

    bool running() const { return running_; }
    // Called with the new state whenever it changes.
    std::function<void(bool)> changed;

private:
    void pump();

    Display* display_ = nullptr;
    int fixesEventBase_ = 0;
    unsigned long selection_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    bool running_ = false;
};
