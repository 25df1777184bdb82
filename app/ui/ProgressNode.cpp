#include "ProgressNode.h"

#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace qui {

double ProgressNode::fraction() const {
    return total > 0 ? std::clamp(value / total, 0.0, 1.0) : 0;
}

QSizeF ProgressNode::measure(const Proposal& p) {
    double w = p.width && std::isfinite(*p.width) ? *p.width : 160;
    return {w, 4};
}

void ProgressNode::collectTargets(std::vector<double>& out) const {
    out.push_back(fraction());
    pushColor(out, env->tint);
}

void ProgressNode::applyPresented(const double* v) {
    shownFraction = v[0];
    shownTint = readColor(v + 1);
}

void ProgressNode::draw(DrawContext& ctx) {
    if (ctx.opacity <= 0) return;
    applyOpacity(ctx);
    QPainter& p = *ctx.painter;
    QColor track = shownTint;
    track.setAlphaF(track.alphaF() * 0.2f);
    CapsuleShape capsule(CornerStyle::circular);
    p.fillPath(capsule.path(shown), track);
    QRectF bar = shown;
    bar.setWidth(shown.width() * std::clamp(shownFraction, 0.0, 1.0));
    if (bar.width() > 0) p.fillPath(capsule.path(bar), shownTint);
}

} // namespace qui
