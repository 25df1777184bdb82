#pragma once

// What is being dragged on the desktop right now, by any application. Main thread only.
class DragPasteboard {
public:
    virtual ~DragPasteboard() = default;
    // Moves on by one for every new drag whose offer is known; only comparisons of two values mean
    // anything.
    virtual long changeCount() = 0;
    // The latest drag offers at least one file URL (links and text alone do not count).
    virtual bool holdsFileURLs() = 0;
};
