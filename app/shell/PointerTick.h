#pragma once
#include "NotchModel.h"
#include "NotchPlacement.h"
#include "NotchWindow.h"
#include "core/DragPasteboard.h"
#include "core/MainQueue.h"
#include "core/Pointer.h"

#include <functional>
#include <memory>
#include <optional>

// The shell's 50 ms look at the pointer, the left button and the drag pasteboard. The panel gets no
// pointer events while the pointer is elsewhere and never activates the application, so the shell
// polls instead: it opens the notch when the pointer rests on it (or on a click, by setting), opens
// the drop page as soon as a file drag starts anywhere, closes that page when the drag ends without a
// drop, closes the open notch some time after the pointer has left it, and every tenth tick lets the
// clipboard history look for a new copy. Main thread only.
//
// Owned through std::shared_ptr (see create()): the timer and the deferred close hold it weakly.
class PointerTick : public std::enable_shared_from_this<PointerTick> {
public:
    static constexpr double interval = 0.05;

    // The services and the window must outlive the tick.
    static std::shared_ptr<PointerTick> create(std::shared_ptr<NotchModel> model,
                                               std::shared_ptr<NotchPlacement> placement, Pointer& pointer,
                                               DragPasteboard& drags, NotchWindow& window);
    PointerTick(const PointerTick&) = delete;
    PointerTick& operator=(const PointerTick&) = delete;

    // Called every tenth tick, open or closed: the clipboard history's poll.
    std::function<void()> pollClipboard;

    // Called when the pointer comes over the open notch and when it leaves it or the notch closes
    // (the notch then takes the Escape key while the pointer is over it).
    std::function<void(bool)> overOpenNotchChanged;
    bool overOpenNotch() const { return overOpenNotch_; }

    // The window system saw the pointer come onto the panel: over the open notch it counts at once,
    // without waiting for the next look at the pointer (a key pressed right after must be the notch's).
    void pointerEntered();

    // Keeps the notch open for good when the pointer leaves (`--show`); Escape and the pages' own
    // close buttons still close it.
    void pinOpen() { pinnedOpen_ = true; }
    bool pinnedOpen() const { return pinnedOpen_; }

    // Ticks every 50 ms on the main queue until the handle is cancelled.
    Cancellable start();
    void tick();

private:
    PointerTick(std::shared_ptr<NotchModel> model, std::shared_ptr<NotchPlacement> placement,
                Pointer& pointer, DragPasteboard& drags, NotchWindow& window);
    void trackDrag(bool down);
    void setOverOpenNotch(bool over);
    void closeWhenOutside();

    std::shared_ptr<NotchModel> model_;
    std::shared_ptr<NotchPlacement> placement_;
    Pointer& pointer_;
    DragPasteboard& drags_;
    NotchWindow& window_;

    long long ticks_ = 0;
    bool wasDown_ = false;
    long dragCountAtDown_ = 0;
    // The drag pasteboard's count at the last tick with the button up.
    std::optional<long> countWhileUp_;
    // The current drag opened the drop page.
    bool fileDrag_ = false;
    // Consecutive ticks with the pointer on the closed notch.
    int hoverTicks_ = 0;
    // When the pointer was first seen outside the open notch.
    std::optional<double> outsideSince_;
    bool pinnedOpen_ = false;
    bool overOpenNotch_ = false;
};
