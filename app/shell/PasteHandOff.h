#pragma once
#include "core/Keyboard.h"

#include <memory>

class ClipboardStore;
class NotchModel;
struct Clip;

// The clipboard page's hand-off: the entry goes back on the clipboard, and when this desktop lets
// the application type into others, the notch closes and the paste shortcut follows a moment later,
// into whichever window then has the focus. Without that leave the entry stays on the clipboard and
// the notch stays open. Main thread only; the delayed key press keeps nothing alive.
class PasteHandOff {
public:
    static constexpr double keyDelay = 0.2;
    // The desktop's paste shortcut.
    static KeyStroke shortcut() { return {"v", KeyStroke::control}; }

    PasteHandOff(std::weak_ptr<NotchModel> model, std::weak_ptr<ClipboardStore> clips,
                 std::shared_ptr<Keyboard> keyboard);

    // Whether a click pastes, or only copies the entry again.
    bool canPaste() const { return keyboard_->canPost(); }
    void paste(const Clip& clip);

private:
    std::weak_ptr<NotchModel> model_;
    std::weak_ptr<ClipboardStore> clips_;
    std::shared_ptr<Keyboard> keyboard_;
};
