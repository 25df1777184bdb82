#pragma once
#include "Node.h"

namespace qui {

// A vertical grid of n flexible columns of equal width (each at least `minWidth`), rows as tall as
// their tallest child, each child centred in its cell.
class GridNode : public NodeImpl<GridNode> {
public:
    GridNode(int columns, double minWidth, double spacing, double rowSpacing)
        : columns(std::max(1, columns)), minWidth(minWidth), spacing(spacing), rowSpacing(rowSpacing) {}
    const char* kindName() const override { return "Grid"; }

    int columns;
    double minWidth, spacing, rowSpacing;
    std::vector<Node*> items;

    void mountChildren(MountContext& mc) override;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;

private:
    double columnWidth(const Proposal& p) const;
};

} // namespace qui
