#pragma once
#include "actions/FileAction.h"

#include <QWidget>
#include <functional>

class QMimeData;

// The panel's content: hosts the root view and is the drop target for files dragged onto the notch.
// Only file URLs count: a drag of text or links alone is refused, though its position is still
// reported while it moves.
class DropHostingView : public QWidget {
public:
    // Takes ownership of `rootView`, which fills this view.
    explicit DropHostingView(QWidget* rootView, QWidget* parent = nullptr);

    // Once per accepted drop, with its file URLs.
    std::function<void(const Paths&)> onDrop;
    // The pointer's x as a fraction of this view's width (not clamped), on every move of a drag over
    // the view and just before a drop.
    std::function<void(double)> onMove;
    // True when a drag with files enters, false when a drag leaves.
    std::function<void(bool)> onInside;

    QWidget* rootView() const { return rootView_; }

    // The local files among a drag's URLs.
    static Paths localFiles(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double fraction(double x) const;

    QWidget* rootView_;
};
