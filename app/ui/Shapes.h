#pragma once
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

namespace qui {

// A shape's outline for a rectangle, with the parameters that animate (a corner radius, say). The
// outline depends on nothing else, so drawings of it can be cached by type, rectangle and data.
class CustomShape {
public:
    virtual ~CustomShape() = default;
    virtual QPainterPath path(const QRectF& rect) const = 0;
    // The outline inset by `amount` on every side, for borders drawn inside the edge.
    virtual QPainterPath insetPath(const QRectF& rect, double amount) const {
        return path(rect.adjusted(amount, amount, -amount, -amount));
    }
    virtual std::vector<double> animatableData() const { return {}; }
    virtual void setAnimatableData(const std::vector<double>&) {}
    virtual std::shared_ptr<CustomShape> clone() const = 0;
    // True when the outline is its rectangle (clipping then needs no mask).
    virtual bool isRectangle() const { return false; }
    // Rectangles wholly inside the outline (none when unknown).
    virtual std::vector<QRectF> innerRects(const QRectF&) const { return {}; }
    // False when the outline depends on more than the animatable data (a path function).
    virtual bool cacheable() const { return true; }
};
using AnyShape = std::shared_ptr<const CustomShape>;

template <class Derived> class ShapeBase : public CustomShape {
public:
    std::shared_ptr<CustomShape> clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

enum class CornerStyle { continuous, circular };

class RectShape : public ShapeBase<RectShape> {
public:
    QPainterPath path(const QRectF& r) const override;
    bool isRectangle() const override { return true; }
    std::vector<QRectF> innerRects(const QRectF& r) const override { return {r}; }
};

class RoundedRectShape : public ShapeBase<RoundedRectShape> {
public:
    explicit RoundedRectShape(double radius, CornerStyle style = CornerStyle::continuous)
        : radius(radius), style(style) {}
    QPainterPath path(const QRectF& r) const override;
    QPainterPath insetPath(const QRectF& r, double amount) const override;
    std::vector<QRectF> innerRects(const QRectF& r) const override;
    std::vector<double> animatableData() const override { return {radius}; }
    void setAnimatableData(const std::vector<double>& d) override {
        if (!d.empty()) radius = d[0];
    }
    double radius;
    CornerStyle style;
};

class CapsuleShape : public ShapeBase<CapsuleShape> {
public:
    explicit CapsuleShape(CornerStyle style = CornerStyle::continuous) : style(style) {}
    QPainterPath path(const QRectF& r) const override;
    CornerStyle style;
};

// A circle centred in the rectangle, as wide as its shorter side; its outline starts at the
// trailing point and runs clockwise.
class CircleShape : public ShapeBase<CircleShape> {
public:
    QPainterPath path(const QRectF& r) const override;
};

// Any outline given by a function of the rectangle.
class PathShape : public ShapeBase<PathShape> {
public:
    explicit PathShape(std::function<QPainterPath(const QRectF&)> f) : make(std::move(f)) {}
    QPainterPath path(const QRectF& r) const override { return make ? make(r) : QPainterPath(); }
    bool cacheable() const override { return false; }
    std::function<QPainterPath(const QRectF&)> make;
};

// A rounded rectangle with smoothed ("continuous") corners: each corner curve starts about
// 1.53 × radius from the corner and eases into a short circular arc through cubic Béziers; the
// curve is capped at half the shorter side.
QPainterPath continuousRoundedRect(const QRectF& r, double radius);

// The part of `path` between the fractions `from` and `to` of its length.
QPainterPath trimmedPath(const QPainterPath& path, double from, double to);

} // namespace qui
