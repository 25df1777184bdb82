#pragma once
#include "Node.h"
#include "Shapes.h"

namespace qui {

struct StrokeStyle {
    double width = 1;
    std::vector<double> dash{}; // on, off, … in points
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 10;
};

// A linear fill that blends its colours, spaced evenly, along the line from `start` to `end` (unit points
// of the shape's frame); beyond the ends it keeps the end colours.
struct Gradient {
    std::vector<QColor> colors;
    UnitPoint start = UnitPoint::top;
    UnitPoint end = UnitPoint::bottom;
    bool operator==(const Gradient&) const = default;
};

// A shape filled and/or stroked; it takes the whole proposal.
class ShapeNode : public NodeImpl<ShapeNode> {
public:
    explicit ShapeNode(std::shared_ptr<CustomShape> shape) : shape(std::move(shape)) {}
    ShapeNode(const ShapeNode& o)
        : NodeImpl(o), shape(o.shape->clone()), fill(o.fill), stroke(o.stroke), strokeColor(o.strokeColor),
          strokeInside(o.strokeInside), trimFrom(o.trimFrom), trimTo(o.trimTo), gradient(o.gradient) {}
    const char* kindName() const override { return "Shape"; }

    std::shared_ptr<CustomShape> shape;
    std::optional<QColor> fill; // absent with no stroke: the foreground colour
    std::optional<StrokeStyle> stroke;
    QColor strokeColor;
    bool strokeInside = false; // a border drawn inside the edge
    double trimFrom = 0, trimTo = 1;
    // Drawn in place of the fill colour; its colours snap rather than animate.
    std::optional<Gradient> gradient;

    QColor fillColor() const;
    bool fills() const { return fill || gradient || !stroke; }
    // A plain fill colour, which animates.
    bool fillsWithColor() const { return fills() && !gradient; }

    QSizeF measure(const Proposal& p) override { return {p.width.value_or(10), p.height.value_or(10)}; }
    void collectTargets(std::vector<double>& out) const override;
    void applyPresented(const double* v) override;
    bool drawsItself() const override { return true; }
    QRectF visualBounds() const override;
    bool fillVisible() const;
    QBrush fillBrush() const;
    void draw(DrawContext& ctx) override;
    void paint(QPainter& p);
    std::uint64_t pictureKey() const;

    // Presented values.
    QColor shownFill, shownStroke;
    double shownFrom = 0, shownTo = 1;
};

} // namespace qui
