#include "LayoutNodes.h"

#include <algorithm>
#include <cmath>

namespace qui {
namespace {
std::optional<double> shrink(std::optional<double> v, double by) {
    if (!v) return v;
    return std::max(0.0, *v - by);
}
} // namespace

QSizeF FrameNode::measure(const Proposal& p) {
    QSizeF c =
        child() ? child()->sizeThatFits({width ? width : p.width, height ? height : p.height}) : QSizeF();
    return {width.value_or(c.width()), height.value_or(c.height())};
}

void FrameNode::placeChildren() {
    if (!child()) return;
    Proposal p = placementProposal();
    QSizeF c = child()->sizeThatFits({width ? width : p.width, height ? height : p.height});
    child()->place(alignedRect(c, frame, alignment));
}

namespace {
struct AxisLimits {
    std::optional<double> min, ideal, max;
};
std::optional<double> offered(std::optional<double> p, const AxisLimits& a) {
    return p ? p : a.ideal;
}
std::optional<double> clampedProposal(std::optional<double> p, const AxisLimits& a) {
    auto q = offered(p, a);
    if (!q) return q;
    double v = *q;
    if (a.max) v = std::min(v, *a.max);
    if (a.min) v = std::max(v, *a.min);
    return v;
}
double resolve(std::optional<double> p, const AxisLimits& a, double child) {
    auto q = offered(p, a);
    double len = child;
    if (a.min) len = std::max(*a.min, std::min(len, q.value_or(len)));
    if (a.max) len = std::min(*a.max, std::max(len, q.value_or(len)));
    return len;
}
} // namespace

Proposal FlexFrameNode::childProposal(const Proposal& p) const {
    return {clampedProposal(p.width, {limits.minWidth, limits.idealWidth, limits.maxWidth}),
            clampedProposal(p.height, {limits.minHeight, limits.idealHeight, limits.maxHeight})};
}

QSizeF FlexFrameNode::measure(const Proposal& p) {
    QSizeF c = child() ? child()->sizeThatFits(childProposal(p)) : QSizeF();
    return {resolve(p.width, {limits.minWidth, limits.idealWidth, limits.maxWidth}, c.width()),
            resolve(p.height, {limits.minHeight, limits.idealHeight, limits.maxHeight}, c.height())};
}

void FlexFrameNode::placeChildren() {
    if (!child()) return;
    QSizeF c = child()->sizeThatFits(childProposal(placementProposal()));
    child()->place(alignedRect(c, frame, limits.alignment));
}

QSizeF PaddingNode::measure(const Proposal& p) {
    QSizeF c = child() ? child()->sizeThatFits(
                             {shrink(p.width, insets.horizontal()), shrink(p.height, insets.vertical())})
                       : QSizeF();
    return {c.width() + insets.horizontal(), c.height() + insets.vertical()};
}

void PaddingNode::placeChildren() {
    if (!child()) return;
    child()->place(QRectF(frame.x() + insets.leading, frame.y() + insets.top,
                          std::max(0.0, frame.width() - insets.horizontal()),
                          std::max(0.0, frame.height() - insets.vertical())));
}

void DecorationNode::placeChildren() {
    main()->place(frame);
    Node* d = decoration();
    d->place(alignedRect(d->sizeThatFits(Proposal::of(frame.size())), frame, alignment));
}

QSizeF FixedSizeNode::measure(const Proposal& p) {
    if (!child()) return {};
    return child()->sizeThatFits({horizontal ? std::nullopt : p.width, vertical ? std::nullopt : p.height});
}

} // namespace qui
