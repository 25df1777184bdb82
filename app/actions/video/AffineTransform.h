#pragma once
#include <algorithm>
#include <cmath>

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
};

// A 2-D affine map in the layout movie files use for a track's matrix: a point (x, y) goes to
// (a·x + c·y + tx, b·x + d·y + ty). Picture coordinates have y pointing down.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // This map followed by `next`.
    AffineTransform then(const AffineTransform& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // The bounding box of the mapped rectangle.
    Rect apply(const Rect& r) const {
        const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                                 apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (auto& p : corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    AffineTransform inverted() const {
        const double det = a * d - b * c;
        if (det == 0) return *this;
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // The straight-line mix of two maps, entry by entry: f = 0 gives `from`, f = 1 gives `to`.
    static AffineTransform mix(const AffineTransform& from, const AffineTransform& to, double f) {
        auto m = [f](double p, double q) { return p + (q - p) * f; };
        return {m(from.a, to.a), m(from.b, to.b),   m(from.c, to.c),
                m(from.d, to.d), m(from.tx, to.tx), m(from.ty, to.ty)};
    }

    bool operator==(const AffineTransform&) const = default;
};
