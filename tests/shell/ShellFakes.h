#pragma once
#include "core/DragPasteboard.h"
#include "core/Keyboard.h"
#include "core/Pointer.h"
#include "core/Screens.h"
#include "shell/NotchWindow.h"

#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const ScreenPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

// Screens set by the test.
class FakeScreens : public Screens {
public:
    std::vector<ScreenInfo> screens;
    std::optional<std::size_t> main = 0;
    std::vector<ScreenInfo> all() const override { return screens; }
    std::optional<std::size_t> mainIndex() const override { return main; }
};

// A plain screen with a top panel `panel` tall.
inline ScreenInfo plainScreen(ScreenRect frame, double panel) {
    ScreenInfo s;
    s.frame = frame;
    s.visibleFrame = {frame.x, frame.y + panel, frame.width, frame.height - panel};
    return s;
}

// A screen with a camera housing `notchWidth` × `notchHeight` at the top centre.
inline ScreenInfo notchedScreen(ScreenRect frame, double notchWidth, double notchHeight) {
    ScreenInfo s = plainScreen(frame, notchHeight);
    s.safeAreaTop = notchHeight;
    const double left = frame.midX() - notchWidth / 2;
    const double right = frame.midX() + notchWidth / 2;
    s.auxiliaryTopLeft = ScreenRect{frame.x, frame.y, left - frame.x, notchHeight};
    s.auxiliaryTopRight = ScreenRect{right, frame.y, frame.maxX() - right, notchHeight};
    return s;
}

class FakePointer : public Pointer {
public:
    PointerState state;
    // A press reported once, as the server reports a press seen between two reads.
    PointerState read() override { return std::exchange(state.pressed, false) ? pressedState() : state; }

private:
    PointerState pressedState() const {
        PointerState s = state;
        s.pressed = true;
        return s;
    }
};

class FakeDrags : public DragPasteboard {
public:
    long count = 0;
    bool files = false;
    int examined = 0;
    // A new drag whose offer is known.
    void start(bool withFiles) {
        ++count;
        files = withFiles;
    }
    long changeCount() override { return count; }
    bool holdsFileURLs() override {
        ++examined;
        return files;
    }
};

class FakeWindow : public NotchWindow {
public:
    ScreenRect current;
    std::vector<ScreenRect> frames; // every setFrame, in order
    bool key = false;
    int resigned = 0;
    ScreenRect frame() const override { return current; }
    void setFrame(const ScreenRect& f) override {
        current = f;
        frames.push_back(f);
    }
    bool isKey() const override { return key; }
    void makeKey() override { key = true; }
    void resignKey() override {
        key = false;
        ++resigned;
    }
};

// Notes the key presses instead of posting them; `allowed` stands for the desktop's leave to type
// into other applications.
class FakeKeyboard : public Keyboard {
public:
    bool allowed = true;
    std::vector<KeyStroke> posted;
    bool canPost() override { return allowed; }
    bool post(const KeyStroke& stroke) override {
        posted.push_back(stroke);
        return allowed;
    }
};
