#include "StackNodes.h"

#include <algorithm>
#include <cmath>

namespace qui {

namespace {
// Groups, and conditions holding groups, contribute their items to the enclosing stack or grid.
bool isSequence(const Node* n) {
    if (dynamic_cast<const GroupNode*>(n)) return true;
    auto* c = dynamic_cast<const ConditionalNode*>(n);
    return c && c->child() && isSequence(c->child());
}
} // namespace

void flattenInto(const std::vector<NodePtr>& children, std::vector<Node*>& out) {
    for (auto& c : children) {
        if (isSequence(c.get()))
            flattenInto(c->children, out);
        else if (!c->isEmpty())
            out.push_back(c.get());
    }
}

void coverGroups(const std::vector<NodePtr>& children) {
    for (auto& c : children)
        if (isSequence(c.get())) {
            coverGroups(c->children);
            QRectF r;
            for (auto& i : c->children)
                r |= i->frame;
            c->frame = r;
        }
}

void StackNode::mountChildren(MountContext& mc) {
    Node::mountChildren(mc);
    items.clear();
    flattenInto(children, items);
    for (Node* i : items)
        i->stackAxis = axis;
}

QSizeF StackNode::arrange(const Proposal& p, std::vector<QSizeF>& sizes) {
    const std::size_t n = items.size();
    sizes.assign(n, QSizeF());
    if (n == 0) return {0, 0};
    const double gaps = spacing * double(n - 1);
    const auto across = p.across(axis);
    const auto along = p.along(axis);
    if (!along) {
        for (std::size_t i = 0; i < n; ++i)
            sizes[i] = items[i]->sizeThatFits(Proposal::make(axis, {}, across));
    } else {
        std::vector<double> flex(n);
        for (std::size_t i = 0; i < n; ++i) {
            double hi = qui::along(items[i]->sizeThatFits(Proposal::make(axis, infinity, across)), axis);
            double lo = qui::along(items[i]->sizeThatFits(Proposal::make(axis, 0.0, across)), axis);
            flex[i] = std::isnan(hi - lo) ? infinity : hi - lo;
        }
        // Spacers yield: the other children share the length less the spacers' minimums, and the
        // spacers then share what those leave. So a text beside a spacer is only shortened when it
        // does not fit, while views that both want room still share it evenly.
        std::vector<std::size_t> order, spacers;
        double reserved = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (auto* spacer = dynamic_cast<const SpacerNode*>(items[i])) {
                spacers.push_back(i);
                reserved += spacer->minLength;
            } else {
                order.push_back(i);
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            double pa = items[a]->layoutPriority(), pb = items[b]->layoutPriority();
            if (pa != pb) return pa > pb;
            return flex[a] < flex[b];
        });
        double remaining = *along - gaps - reserved;
        auto share = [&](const std::vector<std::size_t>& children) {
            std::size_t left = children.size();
            for (std::size_t i : children) {
                double offer = std::isinf(remaining) ? remaining : std::max(0.0, remaining / double(left));
                sizes[i] = items[i]->sizeThatFits(Proposal::make(axis, offer, across));
                if (!std::isinf(remaining)) remaining -= qui::along(sizes[i], axis);
                --left;
            }
        };
        share(order);
        remaining += reserved;
        share(spacers);
    }
    double total = gaps, cross = 0;
    for (auto& s : sizes) {
        total += qui::along(s, axis);
        cross = std::max(cross, qui::across(s, axis));
    }
    return sizeOf(axis, total, cross);
}

QSizeF StackNode::measure(const Proposal& p) {
    std::vector<QSizeF> sizes;
    return arrange(p, sizes);
}

void StackNode::placeChildren() {
    std::vector<QSizeF> sizes;
    arrange(placementProposal(), sizes);
    const bool h = axis == Axis::horizontal;
    double cursor = h ? frame.x() : frame.y();
    const double crossStart = h ? frame.y() : frame.x();
    const double crossLength = qui::across(frame.size(), axis);
    for (std::size_t i = 0; i < items.size(); ++i) {
        double a = qui::along(sizes[i], axis), c = qui::across(sizes[i], axis);
        double off = crossStart + (crossLength - c) * crossAlign;
        items[i]->place(h ? QRectF(cursor, off, a, c) : QRectF(off, cursor, c, a));
        cursor += a + spacing;
    }
    coverGroups(children);
}

QSizeF ZStackNode::measure(const Proposal& p) {
    double w = 0, h = 0;
    for (auto& c : children) {
        if (c->isEmpty()) continue;
        QSizeF s = c->sizeThatFits(p);
        w = std::max(w, s.width());
        h = std::max(h, s.height());
    }
    return {w, h};
}

void ZStackNode::placeChildren() {
    Proposal p = placementProposal();
    for (auto& c : children) {
        if (c->isEmpty()) {
            c->place(QRectF(frame.center(), QSizeF(0, 0)));
            continue;
        }
        c->place(alignedRect(c->sizeThatFits(p), frame, alignment));
    }
}

void GroupNode::mountChildren(MountContext& mc) {
    // Items are identified by their explicit id, not their position, so they keep their state
    // when the list reorders.
    for (std::size_t i = 0; i < children.size(); ++i)
        mountChild(mc, i, children[i]->explicitId ? 0 : i + 1, env);
    items.clear();
    flattenInto(children, items);
}

bool GroupNode::isEmpty() const {
    return std::all_of(children.begin(), children.end(), [](auto& c) { return c->isEmpty(); });
}

QSizeF SpacerNode::measure(const Proposal& p) {
    if (!stackAxis) return {p.width.value_or(0), p.height.value_or(0)};
    double along = std::max(minLength, p.along(*stackAxis).value_or(minLength));
    return sizeOf(*stackAxis, along, 0);
}

} // namespace qui
