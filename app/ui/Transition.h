#pragma once
#include "Geometry.h"

#include <QTransform>
#include <optional>

namespace qui {

// How a view enters and leaves the tree: the state it starts from when inserted and ends in when
// removed ("active"), interpolated to its normal state by the animation of the change.
struct Transition {
    bool fade = false;             // opacity 0 when active
    std::optional<double> scale{}; // scale factor when active, about `anchor`
    UnitPoint anchor = UnitPoint::center;
    std::optional<Edge> edge{}; // moved out of the given edge by its own size when active
    QPointF offset{};           // offset when active

    static Transition opacity() { return {.fade = true}; }
    static Transition scaled(double factor, UnitPoint anchor = UnitPoint::center) {
        return {.scale = factor, .anchor = anchor};
    }
    static Transition move(Edge e) { return {.edge = e}; }
    static Transition offsetBy(double x, double y) { return {.offset = QPointF(x, y)}; }
    static Transition identity() { return {}; }

    // Both transitions at once.
    Transition operator+(const Transition& o) const {
        Transition t = *this;
        t.fade = fade || o.fade;
        if (o.scale) {
            t.scale = o.scale;
            t.anchor = o.anchor;
        }
        if (o.edge) t.edge = o.edge;
        t.offset += o.offset;
        return t;
    }

    // At progress p (0 = active, 1 = normal): the opacity factor and the transform for a view at `frame`.
    double opacityAt(double p) const { return fade ? p : 1; }
    QTransform transformAt(double p, const QRectF& frame) const {
        QTransform t;
        QPointF shift = offset * (1 - p);
        if (edge) {
            double q = 1 - p;
            switch (*edge) {
            case Edge::top:
                shift.ry() -= frame.height() * q;
                break;
            case Edge::bottom:
                shift.ry() += frame.height() * q;
                break;
            case Edge::leading:
                shift.rx() -= frame.width() * q;
                break;
            case Edge::trailing:
                shift.rx() += frame.width() * q;
                break;
            }
        }
        t.translate(shift.x(), shift.y());
        if (scale) {
            double s = *scale + (1 - *scale) * p;
            QPointF a = anchor.in(frame);
            t.translate(a.x(), a.y());
            t.scale(s, s);
            t.translate(-a.x(), -a.y());
        }
        return t;
    }
};

} // namespace qui
