#pragma once
#include "core/Keyboard.h"

typedef struct _XDisplay Display;

// Key presses through the XTest extension on a connection of its own. The X server delivers them to
// the window that has the focus when they arrive, exactly as a physical keyboard's. Without a display
// or without XTest nothing can be posted.
class XTestKeyboard : public Keyboard {
public:
    XTestKeyboard();
    ~XTestKeyboard() override;
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    bool canPost() override;
    bool post(const KeyStroke& stroke) override;

private:
    Display* display_ = nullptr;
    bool xtest_ = false;
};
