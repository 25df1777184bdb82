#pragma once
#include "core/DragPasteboard.h"

#include <QObject>
#include <optional>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Watches drags on the whole desktop through the X drag-and-drop selection. Every XDND drag starts
// with its source taking ownership of XdndSelection; XFixes reports each new owner. The new owner's
// offer is then examined: a type list (XdndTypeList) without text/uri-list is not a file drag;
// otherwise the selection is asked for text/uri-list, and the drag holds files when the answer lists
// a file: URL. The change count moves on once that answer is in, usually a few milliseconds after
// the drag starts. Nothing here ever waits on the X server for an answer.
//
// Uses a connection of its own, so that its events never mix with Qt's. Without a display (or without
// XFixes) no drag is ever seen.
class X11DragWatcher : public QObject, public DragPasteboard {
public:
    X11DragWatcher();
    ~X11DragWatcher() override;

    long changeCount() override;
    bool holdsFileURLs() override;

private:
    void pump();
    void ownerChanged(unsigned long owner, unsigned long selectionTime);
    void answered(unsigned long property, unsigned long time);
    std::optional<bool> typeListHoldsURIs(unsigned long owner);
    void settle(bool files);

    Display* display_ = nullptr;
    unsigned long window_ = 0;
    int fixesEventBase_ = 0;
    unsigned long xdndSelection_ = 0;
    unsigned long xdndTypeList_ = 0;
    unsigned long uriList_ = 0;
    unsigned long answerProperty_ = 0;
    unsigned long incr_ = 0;
    QSocketNotifier* notifier_ = nullptr;

    long count_ = 0;
    bool files_ = false;
    // The selection time of the drag whose answer is awaited.
    std::optional<unsigned long> pending_;
};
