#pragma once
#include "Node.h"

namespace qui {

// Scrolls its content along one axis: proposes an absent length along it and the full length across,
// takes the proposed size, clips, draws no indicators. The offset is view-local state.
class ScrollNode : public NodeImpl<ScrollNode> {
public:
    explicit ScrollNode(Axis axis) : axis(axis) {}
    const char* kindName() const override { return "ScrollView"; }

    Axis axis;
    double contentLength = 0; // along the axis, after layout

    Node* content() const { return children.empty() ? nullptr : children[0].get(); }
    double maxOffset() const;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
    bool clipAllows(const QPointF& p) const override { return frame.contains(p); }
    QRectF visualBounds() const override { return Node::visualBounds() & shown; }
    void draw(DrawContext& ctx) override;
};

} // namespace qui
