#pragma once
#include "Node.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace qui {

class Host;
class View;

// A laid-out tree to query: frames, colours and opacities of views found by id, text or symbol name.
//
//     Layout l = layout(view, {560, 240});
//     EXPECT_EQ(l.find("Done").frame.width(), 48);
class Layout {
public:
    struct Found {
        Node* node = nullptr;
        QRectF frame;               // presented, on screen (ancestors' offsets and scales applied)
        QRectF layoutFrame;         // as laid out
        double opacity = 1;         // every opacity above it multiplied
        QColor color;               // text or symbol colour, a shape's fill (the first drawn below it)
        QString text;               // a text's content
        std::vector<QString> lines; // a text's lines as drawn
        std::string symbol;         // a symbol's name
        explicit operator bool() const { return node != nullptr; }
    };

    explicit Layout(std::shared_ptr<Host> host);
    // The first view in tree order whose id, text or symbol name is `key`.
    Found find(const QString& key) const;
    std::vector<Found> findAll(const QString& key) const;
    // The outline that clips the view found by `key` (its own clip shape or its nearest clipping
    // ancestor's), as presented on screen; empty when nothing clips it or it is not in the tree.
    QPainterPath clipOutline(const QString& key) const;
    // The same for the view `n` of a laid-out tree.
    static QPainterPath clipOutlineOf(Node* n);
    // The innermost view under a point.
    Found at(QPointF p) const;
    Found describe(Node* n) const;
    QSizeF size() const;
    Node* root() const;
    Host& host() const { return *host_; }

private:
    // Maps what `n` draws in its own coordinates (presented values) onto the screen.
    static QTransform presentedTransform(Node* n);
    std::shared_ptr<Host> host_;
};

// Lays out `view` in a panel of `size` points.
Layout layout(const View& view, QSizeF size);
// Draws `view` in a panel of `size` points at `scale` device pixels per point.
QImage render(const View& view, QSizeF size, double scale = 2);

} // namespace qui
