#include "GridNode.h"

#include "StackNodes.h"

#include <algorithm>
#include <cmath>

namespace qui {

void GridNode::mountChildren(MountContext& mc) {
    Node::mountChildren(mc);
    items.clear();
    flattenInto(children, items);
}

double GridNode::columnWidth(const Proposal& p) const {
    double gaps = spacing * (columns - 1);
    if (!p.width || std::isinf(*p.width)) return minWidth;
    return std::max(minWidth, (*p.width - gaps) / columns);
}

QSizeF GridNode::measure(const Proposal& p) {
    double cw = columnWidth(p);
    double height = 0;
    std::size_t rows = (items.size() + columns - 1) / columns;
    for (std::size_t r = 0; r < rows; ++r) {
        double rowHeight = 0;
        for (std::size_t k = r * columns; k < std::min(items.size(), (r + 1) * columns); ++k)
            rowHeight = std::max(rowHeight, items[k]->sizeThatFits({cw, std::nullopt}).height());
        height += rowHeight;
    }
    if (rows > 1) height += rowSpacing * double(rows - 1);
    return {cw * columns + spacing * (columns - 1), height};
}

void GridNode::placeChildren() {
    double cw = columnWidth(placementProposal());
    double y = frame.y();
    double contentWidth = cw * columns + spacing * (columns - 1);
    double x0 = frame.x() + (frame.width() - contentWidth) / 2;
    for (std::size_t start = 0; start < items.size(); start += columns) {
        std::size_t end = std::min(items.size(), start + columns);
        double rowHeight = 0;
        for (std::size_t k = start; k < end; ++k)
            rowHeight = std::max(rowHeight, items[k]->sizeThatFits({cw, std::nullopt}).height());
        for (std::size_t k = start; k < end; ++k) {
            QRectF cell(x0 + double(k - start) * (cw + spacing), y, cw, rowHeight);
            items[k]->place(alignedRect(items[k]->sizeThatFits({cw, std::nullopt}), cell, Alignment::center));
        }
        y += rowHeight + rowSpacing;
    }
    coverGroups(children);
}

} // namespace qui
