#include "Shapes.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qui {
namespace {

constexpr double smoothing = 0.528665; // the curve starts (1 + smoothing) × radius from the corner
constexpr double deg = std::numbers::pi / 180;

struct Corner {
    QPointF origin, in, out; // the corner point, the direction travelled into it and out of it
    QPointF at(double u, double v) const { return origin - u * in + v * out; }
};

} // namespace

QPainterPath RectShape::path(const QRectF& r) const {
    QPainterPath p;
    p.addRect(r);
    return p;
}

QPainterPath continuousRoundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    double maxP = std::min(r.width(), r.height()) / 2;
    radius = std::max(0.0, radius);
    if (radius <= 0 || maxP <= 0) {
        path.addRect(r);
        return path;
    }
    double xi = smoothing;
    if (radius > maxP) {
        radius = maxP;
        xi = 0;
    } else if ((1 + xi) * radius > maxP) {
        xi = std::max(0.0, maxP / radius - 1);
    }
    double p = (1 + xi) * radius;
    double theta = 90 * (1 - xi);
    double arcSection = std::sin(theta / 2 * deg) * radius * std::sqrt(2.0);
    double alpha = (90 - theta) / 2;
    double p3ToP4 = radius * std::tan(alpha / 2 * deg);
    double beta = 45 * xi;
    double c = p3ToP4 * std::cos(beta * deg);
    double d = c * std::tan(beta * deg);
    double b = (p - arcSection - c - d) / 3;
    double a = 2 * b;

    const Corner corners[4] = {
        {r.topRight(), {1, 0}, {0, 1}},
        {r.bottomRight(), {0, 1}, {-1, 0}},
        {r.bottomLeft(), {-1, 0}, {0, -1}},
        {r.topLeft(), {0, -1}, {1, 0}},
    };
    path.moveTo(corners[3].at(0, p));
    for (const Corner& k : corners) {
        path.lineTo(k.at(p, 0));
        QPointF arcStart = k.at(p - a - b - c, d);
        path.cubicTo(k.at(p - a, 0), k.at(p - a - b, 0), arcStart);
        QPointF centre = k.at(radius, radius);
        if (theta > 0.01) {
            double start = std::atan2(-(arcStart.y() - centre.y()), arcStart.x() - centre.x()) / deg;
            path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start,
                       -theta);
        }
        path.cubicTo(k.at(0, p - a - b), k.at(0, p - a), k.at(0, p));
    }
    path.closeSubpath();
    return path;
}

QPainterPath RoundedRectShape::path(const QRectF& r) const {
    if (style == CornerStyle::continuous) return continuousRoundedRect(r, radius);
    QPainterPath p;
    double rr = std::min({radius, r.width() / 2, r.height() / 2});
    p.addRoundedRect(r, rr, rr);
    return p;
}

std::vector<QRectF> RoundedRectShape::innerRects(const QRectF& r) const {
    // The corners curve no further than 1.53 radii from the corner.
    double p = std::min({radius * 1.53, r.width() / 2, r.height() / 2});
    return {r.adjusted(p, 0, -p, 0), r.adjusted(0, p, 0, -p)};
}

QPainterPath RoundedRectShape::insetPath(const QRectF& r, double amount) const {
    RoundedRectShape inner(std::max(0.0, radius - amount), style);
    return inner.path(r.adjusted(amount, amount, -amount, -amount));
}

QPainterPath CapsuleShape::path(const QRectF& r) const {
    double radius = std::min(r.width(), r.height()) / 2;
    if (style == CornerStyle::continuous) return continuousRoundedRect(r, radius);
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QPainterPath CircleShape::path(const QRectF& r) const {
    double side = std::min(r.width(), r.height());
    QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    QPainterPath p;
    p.moveTo(box.right(), box.center().y());
    p.arcTo(box, 0, -360);
    p.closeSubpath();
    return p;
}

QPainterPath trimmedPath(const QPainterPath& path, double from, double to) {
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    QPainterPath out;
    if (to <= from) return out;
    if (from <= 0 && to >= 1) return path;
    // Flatten finely (at 16× the point scale), then cut the polylines by length.
    constexpr double fine = 16;
    const auto polys = path.toSubpathPolygons(QTransform::fromScale(fine, fine));
    double total = 0;
    for (const auto& poly : polys)
        for (int i = 1; i < poly.size(); ++i)
            total += QLineF(poly[i - 1], poly[i]).length();
    if (total <= 0) return out;
    double start = from * total, end = to * total, run = 0;
    for (const auto& poly : polys) {
        bool drawing = false;
        for (int i = 1; i < poly.size(); ++i) {
            QLineF seg(poly[i - 1], poly[i]);
            double len = seg.length();
            double s = run, e = run + len;
            run = e;
            if (e < start || s > end || len <= 0) {
                drawing = false;
                continue;
            }
            QPointF a = seg.pointAt(std::max(0.0, (start - s) / len)) / fine;
            QPointF b = seg.pointAt(std::min(1.0, (end - s) / len)) / fine;
            if (!drawing) out.moveTo(a);
            out.lineTo(b);
            drawing = true;
        }
    }
    return out;
}

} // namespace qui
