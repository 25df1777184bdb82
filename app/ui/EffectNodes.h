#pragma once
#include "Node.h"
#include "Shapes.h"

namespace qui {

// Effects change how the subtree is drawn and hit, never its layout.

class OpacityNode : public NodeImpl<OpacityNode, PassNode> {
public:
    explicit OpacityNode(double v) : value(v) {}
    const char* kindName() const override { return "Opacity"; }
    double value, shownValue = 1;
    void collectTargets(std::vector<double>& out) const override { out.push_back(value); }
    void applyPresented(const double* v) override { shownValue = *v; }
    bool hitEnabled() const override { return value > 0; }
    void draw(DrawContext& ctx) override;
};

// Scale, rotation and offset about an anchor of the node's frame.
class TransformNode : public NodeImpl<TransformNode, PassNode> {
public:
    const char* kindName() const override { return "Transform"; }
    double sx = 1, sy = 1, degrees = 0, dx = 0, dy = 0;
    UnitPoint anchor = UnitPoint::center;
    double shown_[5] = {1, 1, 0, 0, 0};
    void collectTargets(std::vector<double>& out) const override {
        out.insert(out.end(), {sx, sy, degrees, dx, dy});
    }
    void applyPresented(const double* v) override { std::copy(v, v + 5, shown_); }
    QTransform effectTransform(bool presented) const override;
    void draw(DrawContext& ctx) override;
};

class ShadowNode : public NodeImpl<ShadowNode, PassNode> {
public:
    ShadowNode(QColor c, double radius, double x, double y) : color(c), radius(radius), x(x), y(y) {}
    const char* kindName() const override { return "Shadow"; }
    QColor color, shownColor;
    double radius, x, y;
    void collectTargets(std::vector<double>& out) const override { pushColor(out, color); }
    void applyPresented(const double* v) override { shownColor = readColor(v); }
    QRectF visualBounds() const override;
    QRectF childArea(const QRectF& r) const override;
    void draw(DrawContext& ctx) override;

private:
    // The content's area with its shadow.
    QRectF spread(const QRectF& b) const;
};

class ClipNode : public NodeImpl<ClipNode, PassNode> {
public:
    explicit ClipNode(std::shared_ptr<CustomShape> s) : shape(std::move(s)) {}
    ClipNode(const ClipNode& o) : NodeImpl(o), shape(o.shape->clone()) {}
    const char* kindName() const override { return "Clip"; }
    std::shared_ptr<CustomShape> shape; // presented parameters
    std::vector<double> targetData;     // laid-out parameters
    void mountChildren(MountContext& mc) override;
    void collectTargets(std::vector<double>& out) const override;
    void applyPresented(const double* v) override;
    bool clipAllows(const QPointF& p) const override;
    QRectF visualBounds() const override { return PassNode::visualBounds() & shown; }
    void draw(DrawContext& ctx) override;

private:
    // The outline at the presented frame, kept while frame and shape stay (the level bars' frames
    // leave the notch's outline as it is).
    const QPainterPath& outline();
    QPainterPath outline_;
    QRectF outlineFrame_;
    std::vector<double> outlineData_;
    bool outlineKept_ = false;
};

} // namespace qui
