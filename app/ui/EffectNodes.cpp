#include "EffectNodes.h"

#include "Layer.h"

#include <optional>

namespace qui {

void OpacityNode::draw(DrawContext& ctx) {
    drawWithOpacity(*this, shownValue, ctx, [this](DrawContext& c) { drawChildren(c); });
}

QTransform TransformNode::effectTransform(bool presented) const {
    const double* v = presented ? shown_ : nullptr;
    double s[5] = {sx, sy, degrees, dx, dy};
    if (!v) v = s;
    if (v[0] == 1 && v[1] == 1 && v[2] == 0 && v[3] == 0 && v[4] == 0) return {};
    QPointF a = anchor.in(presented ? shown : frame);
    QTransform t;
    t.translate(v[3], v[4]);
    t.translate(a.x(), a.y());
    t.rotate(v[2]);
    t.scale(v[0], v[1]);
    t.translate(-a.x(), -a.y());
    return t;
}

void TransformNode::draw(DrawContext& ctx) {
    QTransform t = effectTransform(true);
    if (t.isIdentity()) {
        drawChildren(ctx);
        return;
    }
    if (std::abs(t.determinant()) < 1e-12) return;
    ctx.painter->save();
    ctx.painter->setTransform(t, true);
    drawChildren(ctx);
    ctx.painter->restore();
}

QRectF ShadowNode::visualBounds() const {
    return spread(PassNode::visualBounds());
}

QRectF ShadowNode::childArea(const QRectF& r) const {
    // The shadow is made from the content, so a change of the content changes the shadow around it.
    return spread(r);
}

QRectF ShadowNode::spread(const QRectF& b) const {
    if (shownColor.alpha() == 0) return b;
    double m = radius * 1.5 + 2;
    return b | b.translated(x, y).adjusted(-m, -m, m, m);
}

void ShadowNode::draw(DrawContext& ctx) {
    if (shownColor.alpha() > 0 && radius >= 0) {
        // The shadow comes from a one-pixel-per-point mask of the content; the content itself is
        // then drawn directly.
        Layer mask(ctx, PassNode::visualBounds(), 1.0);
        if (!mask.isEmpty()) {
            std::vector<QRectF> covered;
            mask.context().covered = &covered;
            drawChildren(mask.context());
            // The mask's covered rectangles are in its own pixels; the content drawn next covers them
            // on the device too.
            QPointF origin = mask.deviceOrigin();
            for (QRectF& r : covered)
                r.translate(origin);
            mask.drawShadow(shownColor, radius, QPointF(x, y), covered);
        }
    }
    drawChildren(ctx);
}

void ClipNode::mountChildren(MountContext& mc) {
    targetData = shape->animatableData();
    PassNode::mountChildren(mc);
}

void ClipNode::collectTargets(std::vector<double>& out) const {
    out.insert(out.end(), targetData.begin(), targetData.end());
}

void ClipNode::applyPresented(const double* v) {
    if (targetData.empty()) return;
    shape->setAnimatableData(std::vector<double>(v, v + targetData.size()));
}

bool ClipNode::clipAllows(const QPointF& p) const {
    auto target = shape->clone();
    if (!targetData.empty()) target->setAnimatableData(targetData);
    return target->path(frame).contains(p);
}

const QPainterPath& ClipNode::outline() {
    std::vector<double> data = shape->animatableData();
    if (!outlineKept_ || !shape->cacheable() || outlineFrame_ != shown || outlineData_ != data) {
        outline_ = shape->path(shown);
        outlineFrame_ = shown;
        outlineData_ = std::move(data);
        outlineKept_ = true;
    }
    return outline_;
}

void ClipNode::draw(DrawContext& ctx) {
    if (shape->isRectangle()) {
        ctx.painter->save();
        ctx.painter->setClipRect(shown, Qt::IntersectClip);
        drawChildren(ctx);
        ctx.painter->restore();
        return;
    }
    const QPainterPath& path = outline();
    // A partial repaint draws only inside the redrawn area (the painter is clipped to it), so only
    // the content there has to lie inside the outline; an area wholly inside it (the level bars in
    // the notch) needs no look at the content at all.
    std::optional<QRectF> redrawn;
    if (ctx.redrawn) {
        bool invertible = false;
        const QTransform back = ctx.painter->worldTransform().inverted(&invertible);
        if (invertible) redrawn = back.mapRect(*ctx.redrawn);
    }
    if (redrawn && path.contains(redrawn->adjusted(0.5, 0.5, -0.5, -0.5))) {
        drawChildren(ctx);
        return;
    }
    QRectF content = PassNode::visualBounds();
    if (redrawn) content &= *redrawn;
    // Content wholly inside the outline needs no clip at all (touching its straight edges is inside).
    if (content.isEmpty() || path.contains(content.adjusted(0.5, 0.5, -0.5, -0.5))) {
        drawChildren(ctx);
        return;
    }
    // Otherwise the leaves inside draw directly and only those across the edge are masked.
    QPainterPath device = ctx.painter->worldTransform().map(path);
    DrawContext clipped = ctx;
    clipped.clip = std::make_shared<const QPainterPath>(ctx.clip ? ctx.clip->intersected(device) : device);
    drawChildren(clipped);
}

} // namespace qui
