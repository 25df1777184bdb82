#pragma once
#include "Node.h"

namespace qui {

// A fixed width and/or height; the child is proposed the fixed lengths and aligned inside.
class FrameNode : public NodeImpl<FrameNode, PassNode> {
public:
    FrameNode(std::optional<double> w, std::optional<double> h, Alignment a)
        : width(w), height(h), alignment(a) {}
    const char* kindName() const override { return "Frame"; }
    bool isEmpty() const override { return false; }
    bool isTransparent() const override { return false; }
    std::optional<double> width, height;
    Alignment alignment;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
};

// Minimum, ideal and maximum lengths per axis.
struct FlexFrame {
    std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
    std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
    Alignment alignment = Alignment::center;
};

class FlexFrameNode : public NodeImpl<FlexFrameNode, PassNode> {
public:
    explicit FlexFrameNode(const FlexFrame& f) : limits(f) {}
    const char* kindName() const override { return "FlexFrame"; }
    bool isEmpty() const override { return false; }
    bool isTransparent() const override { return false; }
    FlexFrame limits;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;

private:
    Proposal childProposal(const Proposal& p) const;
};

class PaddingNode : public NodeImpl<PaddingNode, PassNode> {
public:
    explicit PaddingNode(Insets i) : insets(i) {}
    const char* kindName() const override { return "Padding"; }
    bool isTransparent() const override { return false; }
    Insets insets;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
};

// A background or overlay: laid out after the main view, proposed exactly its size and aligned on it.
// Children in drawing order: [decoration, main] for a background, [main, decoration] for an overlay.
class DecorationNode : public NodeImpl<DecorationNode> {
public:
    DecorationNode(bool overlay, Alignment a) : overlay(overlay), alignment(a) {}
    const char* kindName() const override { return overlay ? "Overlay" : "Background"; }
    bool overlay;
    Alignment alignment;
    Node* main() const { return children[overlay ? 0 : 1].get(); }
    Node* decoration() const { return children[overlay ? 1 : 0].get(); }
    bool isEmpty() const override { return main()->isEmpty(); }
    double layoutPriority() const override { return main()->layoutPriority(); }
    QSizeF measure(const Proposal& p) override { return main()->sizeThatFits(p); }
    void placeChildren() override;
};

// Proposes an absent length on the chosen axes: the child takes its ideal size there.
class FixedSizeNode : public NodeImpl<FixedSizeNode, PassNode> {
public:
    FixedSizeNode(bool h, bool v) : horizontal(h), vertical(v) {}
    const char* kindName() const override { return "FixedSize"; }
    bool isTransparent() const override { return false; }
    bool horizontal, vertical;
    QSizeF measure(const Proposal& p) override;
};

class PriorityNode : public NodeImpl<PriorityNode, PassNode> {
public:
    explicit PriorityNode(double v) : value(v) {}
    const char* kindName() const override { return "LayoutPriority"; }
    double value;
    double layoutPriority() const override { return value; }
};

} // namespace qui
