#include "ScrollNode.h"

#include "Record.h"

#include <algorithm>
#include <cmath>

namespace qui {

double ScrollNode::maxOffset() const {
    return std::max(0.0, contentLength - along(frame.size(), axis));
}

QSizeF ScrollNode::measure(const Proposal& p) {
    QSizeF c = content() ? content()->sizeThatFits(Proposal::make(axis, {}, p.across(axis))) : QSizeF();
    auto pick = [](std::optional<double> offered, double own) {
        return offered && std::isfinite(*offered) ? *offered : own;
    };
    return {pick(p.width, c.width()), pick(p.height, c.height())};
}

void ScrollNode::placeChildren() {
    if (!content()) return;
    QSizeF c = content()->sizeThatFits(Proposal::make(axis, {}, across(frame.size(), axis)));
    contentLength = along(c, axis);
    double offset = record ? std::clamp(record->scroll, 0.0, maxOffset()) : 0;
    if (record) record->scroll = offset;
    if (axis == Axis::vertical)
        content()->place(
            QRectF(frame.x() + (frame.width() - c.width()) / 2, frame.y() - offset, c.width(), c.height()));
    else
        content()->place(
            QRectF(frame.x() - offset, frame.y() + (frame.height() - c.height()) / 2, c.width(), c.height()));
}

void ScrollNode::draw(DrawContext& ctx) {
    QPainter& p = *ctx.painter;
    p.save();
    p.setClipRect(shown, Qt::IntersectClip);
    drawChildren(ctx);
    p.restore();
}

} // namespace qui
