#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Takes the Escape key from the whole desktop while active: the panel never becomes the active
// window, so without a grab Escape reaches it only while one of its text fields has the keyboard.
// The grab is held only while asked for (the pointer over the open notch) and given back at once
// after; with Caps Lock or Num Lock on it works the same. A key that another program already grabs
// stays with that program. Uses a connection of its own.
class X11EscapeGrab : public QObject {
public:
    explicit X11EscapeGrab(std::function<void()> pressed);
    ~X11EscapeGrab() override;
    X11EscapeGrab(const X11EscapeGrab&) = delete;
    X11EscapeGrab& operator=(const X11EscapeGrab&) = delete;

    void setActive(bool active);
    bool active() const { return active_; }

private:
    void pump();
    void grab(bool on);

    std::function<void()> pressed_;
    Display* display_ = nullptr;
    int keycode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};
