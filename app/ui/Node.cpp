#include "Node.h"

#include "Host.h"
#include "Layer.h"
#include "Record.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace qui {

NodePtr Node::deepCopy() const {
    NodePtr n = copy();
    n->generation = 0;
    n->record = nullptr;
    n->parent = nullptr;
    n->env = nullptr;
    n->identity = 0;
    n->hasGhosts = false;
    n->cacheCount_ = n->cacheNext_ = 0;
    for (auto& c : n->children)
        if (c) c = c->deepCopy();
    return n;
}

void Node::mount(MountContext& mc, Node* parentNode, std::uint64_t parentIdentity, std::uint64_t slot,
                 const Env* e) {
    parent = parentNode;
    env = e;
    generation = mc.tree.generation;
    std::uint64_t id = mixHash(parentIdentity, slot);
    if (explicitId) id = mixHash(id, std::hash<std::string>{}(*explicitId));
    id = mixHash(id, typeid(*this).hash_code());
    record = &mc.host.claim(id, this);
    identity = id;
    mountChildren(mc);
}

void Node::mountChildren(MountContext& mc) {
    for (std::size_t i = 0; i < children.size(); ++i)
        mountChild(mc, i, i, env);
}

void Node::mountChild(MountContext& mc, std::size_t i, std::uint64_t slot, const Env* e) {
    if (children[i]->generation != 0) children[i] = children[i]->deepCopy();
    children[i]->mount(mc, this, identity, slot, e);
}

double Node::layoutPriority() const {
    return 0;
}

QSizeF Node::sizeThatFits(const Proposal& p) {
    for (int i = 0; i < cacheCount_; ++i)
        if (cache_[i].p == p) return cache_[i].s;
    QSizeF s = measure(p);
    cache_[cacheNext_] = {p, s};
    cacheNext_ = (cacheNext_ + 1) % int(cache_.size());
    if (cacheCount_ < int(cache_.size())) ++cacheCount_;
    return s;
}

Proposal Node::placementProposal() const {
    for (int k = 0; k < cacheCount_; ++k) {
        int i = (cacheNext_ - 1 - k + int(cache_.size())) % int(cache_.size());
        const QSizeF& s = cache_[i].s;
        if (std::abs(s.width() - frame.width()) < 1e-6 && std::abs(s.height() - frame.height()) < 1e-6)
            return cache_[i].p;
    }
    return Proposal::of(frame.size());
}

void Node::place(const QRectF& r) {
    frame = r;
    placeChildren();
}

void Node::render(DrawContext& ctx) {
    if (ctx.redrawn && drawsItself() &&
        !ctx.painter->worldTransform().mapRect(visualBounds()).intersects(*ctx.redrawn))
        return;
    if (ctx.covered && drawsItself()) {
        const QRectF device = ctx.painter->worldTransform().mapRect(visualBounds());
        for (const QRectF& c : *ctx.covered)
            if (c.contains(device)) return;
    }
    if (ctx.clip && drawsItself()) {
        renderClipped(ctx);
        return;
    }
    if (record && record->entering)
        drawTransitioned(*this, *record->entering, record->enterProgress, ctx);
    else
        draw(ctx);
}

void Node::renderClipped(DrawContext& ctx) {
    QRectF bounds = visualBounds();
    if (record && record->entering)
        bounds = record->entering->transformAt(record->enterProgress, shown).mapRect(bounds);
    const QTransform& world = ctx.painter->worldTransform();
    const QRectF device = world.mapRect(bounds);
    // A partial repaint draws only inside the redrawn area (the painter is clipped to it): what lies
    // outside it needs no mask.
    const QRectF seen = ctx.redrawn ? device & *ctx.redrawn : device;
    if (seen.isEmpty()) return;
    DrawContext inner = ctx;
    inner.clip.reset();
    // The clip shapes are convex apart from the notch outline's flares, which widen it monotonically
    // towards the top: a rectangle whose corners are inside lies inside.
    const QRectF r = seen.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath& clip = *ctx.clip;
    if (clip.contains(r.topLeft()) && clip.contains(r.topRight()) && clip.contains(r.bottomLeft()) &&
        clip.contains(r.bottomRight())) {
        render(inner);
        return;
    }
    if (!ctx.clip->intersects(device)) return;
    Layer layer(ctx, bounds);
    if (layer.isEmpty()) return;
    DrawContext& masked = layer.context();
    masked.clip.reset();
    render(masked);
    layer.clipTo(world.inverted().map(*ctx.clip));
    layer.composite();
}

void Node::drawChildren(DrawContext& ctx) {
    for (auto& c : children)
        c->render(ctx);
    if (hasGhosts && ctx.host) ctx.host->drawGhosts(*this, ctx);
}

QRectF Node::visualBounds() const {
    QRectF b = drawsItself() ? shown : QRectF();
    for (auto& c : children)
        b |= c->visualBounds();
    QTransform t = effectTransform(true);
    return t.isIdentity() ? b : t.mapRect(b);
}

QRectF Node::childArea(const QRectF& r) const {
    QTransform t = effectTransform(true);
    return t.isIdentity() ? r : t.mapRect(r);
}

int Node::drawingLeaves(int cap) const {
    int n = drawsItself() ? 1 : 0;
    for (auto& c : children) {
        if (n >= cap) break;
        n += c->drawingLeaves(cap - n);
    }
    return n;
}

Node* Node::hitTest(const QPointF& p) {
    if (!hitEnabled()) return nullptr;
    QTransform t = effectTransform(false);
    QPointF q = t.isIdentity() ? p : t.inverted().map(p);
    if (!clipAllows(q)) return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Node* h = (*it)->hitTest(q)) return h;
    return contains(q) ? this : nullptr;
}

double PassNode::layoutPriority() const {
    return child() ? child()->layoutPriority() : 0;
}

QSizeF PassNode::measure(const Proposal& p) {
    return child() ? child()->sizeThatFits(p) : QSizeF(0, 0);
}

void PassNode::placeChildren() {
    if (child()) child()->place(frame);
}

void applyOpacity(DrawContext& ctx) {
    ctx.painter->setOpacity(ctx.opacity);
}

void pushColor(std::vector<double>& out, const QColor& c) {
    float r, g, b, a;
    c.getRgbF(&r, &g, &b, &a);
    out.insert(out.end(), {r, g, b, a});
}

QColor readColor(const double* v) {
    auto f = [](double x) { return float(std::clamp(x, 0.0, 1.0)); };
    return QColor::fromRgbF(f(v[0]), f(v[1]), f(v[2]), f(v[3]));
}

} // namespace qui
