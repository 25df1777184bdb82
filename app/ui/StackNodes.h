#pragma once
#include "Node.h"

namespace qui {

class GroupNode;

// A horizontal or vertical stack: gives its length to its least flexible children first.
class StackNode : public NodeImpl<StackNode> {
public:
    StackNode(Axis axis, double crossAlign, double spacing)
        : axis(axis), crossAlign(crossAlign), spacing(spacing) {}
    const char* kindName() const override { return axis == Axis::horizontal ? "HStack" : "VStack"; }

    Axis axis;
    double crossAlign; // 0 leading/top, 0.5 centre, 1 trailing/bottom
    double spacing;

    void mountChildren(MountContext& mc) override;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;

    // The children laid out, with the items of groups (ForEach) in their place and empty ones left out.
    std::vector<Node*> items;

private:
    QSizeF arrange(const Proposal& p, std::vector<QSizeF>& sizes);
};

// Layered children, each proposed the same; as large as all of them aligned.
class ZStackNode : public NodeImpl<ZStackNode> {
public:
    explicit ZStackNode(Alignment a) : alignment(a) {}
    const char* kindName() const override { return "ZStack"; }
    Alignment alignment;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
};

// Items with explicit identities (ForEach); a stack or grid lays them out as its own children.
class GroupNode : public NodeImpl<GroupNode, StackNode> {
public:
    GroupNode() : NodeImpl(Axis::vertical, 0.5, 8) {}
    const char* kindName() const override { return "ForEach"; }
    void mountChildren(MountContext& mc) override;
    bool isEmpty() const override;
};

// Collects the children to lay out: groups flattened, empty children dropped.
void flattenInto(const std::vector<NodePtr>& children, std::vector<Node*>& out);
// Sets a group's frame to cover its items after they were placed (for queries and hit tests).
void coverGroups(const std::vector<NodePtr>& children);

class SpacerNode : public NodeImpl<SpacerNode> {
public:
    explicit SpacerNode(double minLength) : minLength(minLength) {}
    const char* kindName() const override { return "Spacer"; }
    double minLength;
    QSizeF measure(const Proposal& p) override;
};

class EmptyNode : public NodeImpl<EmptyNode> {
public:
    const char* kindName() const override { return "Empty"; }
    bool isEmpty() const override { return true; }
    QSizeF measure(const Proposal&) override { return {0, 0}; }
    bool hitEnabled() const override { return false; }
};

// One branch of a condition; the branch number is part of the child's identity.
class ConditionalNode : public NodeImpl<ConditionalNode, PassNode> {
public:
    explicit ConditionalNode(int branch) : branch(branch) {}
    const char* kindName() const override { return "If"; }
    int branch;
    void mountChildren(MountContext& mc) override {
        if (!children.empty()) mountChild(mc, 0, std::uint64_t(branch) + 1, env);
    }
};

} // namespace qui
