#pragma once
#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Takes a few keys from the whole desktop while active: the panel never becomes the active window,
// so without a grab its keys (Escape, Ctrl+Q) reach it only while one of its text fields has the
// keyboard. The grab is held only while asked for (the pointer over the open notch) and given back
// at once after; with Caps Lock or Num Lock on it works the same. A key that another program already
// grabs stays with that program. Uses a connection of its own.
class X11KeyGrab : public QObject {
public:
    struct Key {
        unsigned long keysym = 0; // X keysym (XK_Escape, XK_q from <X11/keysym.h>)
        bool control = false;     // with Ctrl held; no other modifier but the locks
        std::function<void()> pressed;
    };
    explicit X11KeyGrab(std::vector<Key> keys);
    ~X11KeyGrab() override;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    void setActive(bool active);
    bool active() const { return active_; }

private:
    void pump();
    void grab(bool on);

    struct Grabbed {
        int keycode = 0;
        unsigned int modifiers = 0;
        std::function<void()> pressed;
    };
    std::vector<Grabbed> keys_;
    Display* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};
