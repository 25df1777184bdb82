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

// A shape filled and/or stroked; it takes the whole proposal.
class ShapeNode : public NodeImpl<ShapeNode> {
public:
    explicit ShapeNode(std::shared_ptr<CustomShape> shape) : shape(std::move(shape)) {}
    ShapeNode(const ShapeNode& o)
        : NodeImpl(o), shape(o.shape->clone()), fill(o.fill), stroke(o.stroke), strokeColor(o.strokeColor),
          strokeInside(o.strokeInside), trimFrom(o.trimFrom), trimTo(o.trimTo) {}
    const char* kindName() const override { return "Shape"; }

    std::shared_ptr<CustomShape> shape;
    std::optional<QColor> fill; // absent with no stroke: the foreground colour
    std::optional<StrokeStyle> stroke;
    QColor strokeColor;
    bool strokeInside = false; // a border drawn inside the edge
    double trimFrom = 0, trimTo = 1;

    QColor fillColor() const;
    bool fills() const { return fill || !stroke; }

    QSizeF measure(const Proposal& p) override { return {p.width.value_or(10), p.height.value_or(10)}; }
    void collectTargets(std::vector<double>& out) const override;
    void applyPresented(const double* v) override;
    bool drawsItself() const override { return true; }
    QRectF visualBounds() const override;
    void draw(DrawContext& ctx) override;
    void paint(QPainter& p);
    std::uint64_t pictureKey() const;

    // Presented values.
    QColor shownFill, shownStroke;
    double shownFrom = 0, shownTo = 1;
};

} // namespace qui
