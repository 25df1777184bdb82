#include "Host.h"

#include "BehaviourNodes.h"
#include "Layer.h"
#include "Layout.h"
#include "NativeNode.h"
#include "ScrollNode.h"
#include "StackNodes.h"
#include "core/Published.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace qui {
namespace {

// The transition a newly inserted subtree enters with: the first one on its chain of modifiers.
Transition transitionOf(Node* n) {
    for (Node* k = n; k;) {
        if (auto* t = dynamic_cast<TransitionNode*>(k)) return t->transition;
        if (auto* d = dynamic_cast<DecorationNode*>(k))
            k = d->main();
        else if (k->children.size() == 1)
            k = k->children[0].get();
        else
            break;
    }
    return Transition::opacity();
}

void detach(Node* n) {
    n->record = nullptr;
    n->hasGhosts = false;
    for (auto& c : n->children)
        detach(c.get());
}

// Every node of a subtree with its identity, in tree order.
void collectNodes(Node* n, std::vector<std::pair<std::uint64_t, Node*>>& out) {
    out.emplace_back(n->identity, n);
    for (auto& c : n->children)
        collectNodes(c.get(), out);
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// What a subtree draws: its nodes, their contents and their presented values.
std::uint64_t signatureOf(const Node* n) {
    std::uint64_t h = mixHash(n->identity, n->contentHash());
    if (n->record) {
        for (double v : n->record->shown)
            h = mixHash(h, bitsOf(v));
        h = mixHash(h, bitsOf(n->record->enterProgress));
    }
    for (auto& c : n->children)
        h = mixHash(h, signatureOf(c.get()));
    return h;
}

} // namespace

std::shared_ptr<Host> Host::create(Options options) {
    std::shared_ptr<Host> h(new Host(options));
    if (MainQueue* q = h->queue()) {
        std::weak_ptr<Host> weak = h;
        h->frames_ = q->frameClock().join([weak] {
            if (auto host = weak.lock()) host->frame();
        });
    }
    if (options.observeChanges) {
        std::weak_ptr<Host> weak = h;
        h->changes_ = observeAnyChange([weak](const Transaction& t) {
            if (auto host = weak.lock()) host->invalidate(t);
        });
    }
    return h;
}

Host::Host(Options options) : options_(options) {
    if (!options_.queue) {
        try {
            options_.queue = &MainQueue::shared();
        } catch (const std::logic_error&) {
            // No main queue (a plain layout or snapshot): rebuilds run only when asked for.
        }
    }
}

Host::~Host() {
    changes_.cancel();
    ghosts_.clear();
    records_.clear();
}

MainQueue* Host::queue() const {
    return options_.queue;
}

double Host::now() const {
    if (MainQueue* q = queue()) return q->now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Host::wallClock() const {
    if (MainQueue* q = queue()) return q->wallClock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Host::setRoot(std::function<View()> builder) {
    builder_ = std::move(builder);
    invalidate();
}

void Host::setSize(QSizeF size) {
    if (size == size_) return;
    size_ = size;
    invalidate();
}

void Host::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    lastSignature_ = 0;
    invalidate();
}

void Host::originMoved(QPointF moved) {
    if (moved.isNull()) return;
    const QPointF d = -moved;
    for (auto& [id, r] : records_) {
        if (r.shown.size() < 2) continue;
        for (int axis = 0; axis < 2; ++axis) {
            const double by = axis == 0 ? d.x() : d.y();
            r.shown[axis] += by;
            r.target[axis] += by;
            if (r.motions[axis]) r.motions[axis]->shift(by);
        }
    }
    std::function<void(Node*)> shiftFrames = [&](Node* n) {
        n->frame.translate(d);
        n->shown.translate(d);
        for (auto& c : n->children)
            shiftFrames(c.get());
    };
    if (root()) shiftFrames(root());
    for (auto& g : ghosts_)
        shiftFrames(g.node.get());
    if (pointer_) *pointer_ += d;
    press_.start += d;
    press_.last += d;
    lastSignature_ = 0;
    // The laid-out frames are still those of the old origin until the next rebuild.
    invalidate();
}

void Host::invalidate(const Transaction& transaction) {
    if (transaction.animation) pendingAnimation_ = transaction.animation;
    if (dirty_) return;
    dirty_ = true;
    if (MainQueue* q = queue()) {
        std::weak_ptr<Host> weak = weak_from_this();
        q->post([weak] {
            if (auto h = weak.lock(); h && h->dirty_) h->rebuild();
        });
    }
}

Record& Host::claim(std::uint64_t identity, Node* node) {
    for (;;) {
        Record& r = records_[identity];
        if (r.generation == generation_ && r.node && r.node != node) {
            identity = mixHash(identity, 0xd0b1e); // the same identity twice in one tree
            continue;
        }
        r.generation = generation_;
        r.node = node;
        node->identity = identity;
        return r;
    }
}

Node* Host::nodeFor(std::uint64_t identity) const {
    auto it = records_.find(identity);
    return it == records_.end() || it->second.generation != generation_ ? nullptr : it->second.node;
}

Cancellable Host::every(double period) {
    MainQueue* q = queue();
    if (!q) return {};
    std::weak_ptr<Host> weak = weak_from_this();
    return q->every(period, [weak] {
        if (auto h = weak.lock()) h->invalidate();
    });
}

void Host::rebuild() {
    dirty_ = false;
    std::optional<Animation> anim = std::exchange(pendingAnimation_, std::nullopt);
    ++stats.rebuilds;
    const double t = now();
    advance(t); // presented values as of now, so new animations start where things are

    auto tree = std::make_shared<TreeData>();
    tree->generation = ++generation_;
    View view = builder_ ? builder_() : View();
    NodePtr root = view.node();
    if (root->generation != 0) root = root->deepCopy();
    tree->root = root;
    natives_.clear();
    MountContext mc{*this, *tree};
    const Env* env = mc.env(Env{});
    root->mount(mc, nullptr, 0x9e3779b9u, 0, env);

    QSizeF s = root->sizeThatFits(Proposal::of(size_));
    root->place(alignedRect(s, QRectF(QPointF(0, 0), size_), Alignment::center));

    const bool first = !tree_;
    animate(root.get(), anim, false, first, t);

    std::vector<std::uint64_t> removed;
    for (auto& [id, r] : records_)
        if (r.generation != generation_) removed.push_back(id);
    makeGhosts(removed, tree_, t);
    std::vector<std::function<void()>> disappeared, appeared;
    for (auto id : removed) {
        if (auto* i = dynamic_cast<InteractNode*>(records_[id].node); i && i->onDisappear)
            disappeared.push_back(i->onDisappear);
        records_.erase(id);
    }
    for (auto& [id, r] : records_)
        if (r.node->generation == generation_ && r.appearedIn == 0) {
            r.appearedIn = generation_;
            if (auto* i = dynamic_cast<InteractNode*>(r.node); i && i->onAppear)
                appeared.push_back(i->onAppear);
        }
    tree_ = tree;
    envsAfterRebuild_ = tree_->envs.size();
    refreshing_.clear(); // the following views were rebuilt with the rest
    for (auto& g : ghosts_)
        if (Node* p = nodeFor(g.parent)) p->hasGhosts = true;

    syncNatives();
    for (auto& f : disappeared)
        f();
    for (auto& f : appeared)
        f();
    updateHover();
    requestRepaintIfChanged();
    scheduleFrame();
}

void Host::animate(Node* n, std::optional<Animation> anim, bool parentInserted, bool first, double t) {
    Record& r = *n->record;
    if (auto* ia = dynamic_cast<ImplicitAnimationNode*>(n)) {
        if (r.implicitKey && *r.implicitKey != ia->key) anim = ia->animation;
        r.implicitKey = ia->key;
    }
    r.passAnimation = anim;
    auto& targets = scratch_;
    targets.clear();
    targets.insert(targets.end(), {n->frame.x(), n->frame.y(), n->frame.width(), n->frame.height()});
    n->collectTargets(targets);
    const bool inserted = r.fresh;
    bool running = false;
    if (inserted) {
        r.target = targets;
        r.shown = targets;
        r.motions.assign(targets.size(), std::nullopt);
        r.fresh = false;
        if (!parentInserted && !first && anim) {
            r.entering = transitionOf(n);
            r.enterMotion = Motion(*anim, 0, 1, 0, t);
            r.enterProgress = 0;
            running = true;
        }
    } else if (targets.size() != r.target.size()) {
        r.target = targets;
        r.shown = targets;
        r.motions.assign(targets.size(), std::nullopt);
    } else {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i] == r.target[i]) {
                running = running || r.motions[i].has_value();
                continue;
            }
            if (anim) {
                double v = r.motions[i] ? r.motions[i]->velocityAt(t) : 0;
                r.motions[i] = Motion(*anim, r.shown[i], targets[i], v, t);
                running = true;
            } else {
                r.shown[i] = targets[i];
                r.motions[i].reset();
            }
            r.target[i] = targets[i];
        }
        running = running || r.entering.has_value();
    }
    if (running) active_.insert(n->identity);
    present(n, r);
    for (auto& c : n->children)
        animate(c.get(), anim, inserted || parentInserted, first, t);
}

void Host::present(Node* n, Record& r) {
    n->shown = QRectF(r.shown[0], r.shown[1], r.shown[2], r.shown[3]);
    n->applyPresented(r.shown.data() + 4);
}

void Host::makeGhosts(const std::vector<std::uint64_t>& removed, const std::shared_ptr<TreeData>& old,
                      double t) {
    // Ghosts whose parent went or whose identity came back are done.
    std::erase_if(ghosts_, [&](const Ghost& g) { return !nodeFor(g.parent) || nodeFor(g.node->identity); });
    if (!old) return;
    for (auto id : removed) {
        Record& r = records_[id];
        Node* n = r.node;
        if (!n || !n->parent) continue;
        Node* newParent = nodeFor(n->parent->identity);
        if (!newParent) continue; // not the topmost removed node
        auto& parentRecord = *newParent->record;
        if (!parentRecord.passAnimation) continue;
        NodePtr shared;
        for (auto& c : n->parent->children)
            if (c.get() == n) shared = c;
        if (!shared) continue;
        Ghost g{shared,
                old,
                newParent->identity,
                transitionOf(n),
                Motion(*parentRecord.passAnimation, 1, 0, 0, t),
                1};
        if (r.entering) {
            // Leaving while still entering: go back from where it is.
            g.progress = r.enterProgress;
            g.motion = Motion(*parentRecord.passAnimation, r.enterProgress, 0, 0, t);
        }
        detach(n);
        ghosts_.push_back(std::move(g));
    }
}

void Host::drawGhosts(Node& parent, DrawContext& ctx) {
    for (auto& g : ghosts_)
        if (g.parent == parent.identity) drawTransitioned(*g.node, g.transition, g.progress, ctx);
}

bool Host::advance(double t) {
    for (auto it = active_.begin(); it != active_.end();) {
        auto rit = records_.find(*it);
        if (rit == records_.end()) {
            it = active_.erase(it);
            continue;
        }
        it = advanceRecord(rit->second, t) ? std::next(it) : active_.erase(it);
    }
    std::erase_if(ghosts_, [t](Ghost& g) {
        if (g.motion.finishedAt(t)) return true;
        g.progress = g.motion.valueAt(t);
        return false;
    });
    return isAnimating();
}

bool Host::advanceRecord(Record& r, double t) {
    bool running = false;
    for (std::size_t i = 0; i < r.motions.size(); ++i) {
        auto& m = r.motions[i];
        if (!m) continue;
        if (m->finishedAt(t)) {
            r.shown[i] = r.target[i];
            m.reset();
        } else {
            r.shown[i] = m->valueAt(t);
            running = true;
        }
    }
    if (r.entering) {
        if (r.enterMotion->finishedAt(t)) {
            r.entering.reset();
            r.enterMotion.reset();
            r.enterProgress = 1;
        } else {
            r.enterProgress = r.enterMotion->valueAt(t);
            running = true;
        }
    }
    if (r.node) present(r.node, r);
    return running;
}

void Host::scheduleFrame() {
    if (!isAnimating() || !frames_) return;
    // A motion that needs faster frames than those asked for (a transition starting beside the
    // level bars) asks again, so that its first frame comes within its own interval.
    const int rate = frameRate();
    if (frameScheduled_ && rate <= scheduledRate_) return;
    frameScheduled_ = true;
    scheduledRate_ = rate;
    frames_->request(rate);
}

int Host::frameRate() const {
    // Leaving nodes are drawn through their transitions, at the full rate.
    if (!ghosts_.empty()) return FrameClock::fullRate;
    int rate = 0;
    auto ask = [&rate](const std::optional<Motion>& m) {
        if (m)
            rate = std::max(rate,
                            m->animation().frameRate > 0 ? m->animation().frameRate : FrameClock::fullRate);
    };
    for (auto id : active_) {
        auto it = records_.find(id);
        if (it == records_.end()) continue;
        for (const auto& m : it->second.motions)
            ask(m);
        ask(it->second.enterMotion);
        if (rate >= FrameClock::fullRate) break;
    }
    return rate > 0 ? rate : FrameClock::fullRate;
}

void Host::frame() {
    frameScheduled_ = false;
    const QScopedValueRollback framing(inFrame_, true);
    ++stats.frames;
    // Following views that changed since the last frame are brought up to date first (a refresh
    // asked for while frames run waits for the next one instead of a turn of the loop of its own).
    QRectF refreshed;
    if (!refreshing_.empty() && !refreshParts(refreshed)) return; // the whole view is rebuilt instead
    // Only what moves is redrawn: where the moving nodes were and where they are now. Leaving nodes
    // are drawn with their transitions, so while any leave everything is.
    const QRectF whole(QPointF(0, 0), size_);
    QRectF area = ghosts_.empty() ? refreshed : whole;
    std::vector<const Node*> moving;
    for (auto id : active_) {
        if (area == whole) break;
        if (const Node* n = nodeFor(id)) {
            moving.push_back(n);
            area |= areaOf(*n);
        }
    }
    advance(now());
    for (const Node* n : moving)
        if (area != whole) area |= areaOf(*n);
    syncNatives();
    requestRepaint(area);
    scheduleFrame();
}

QRectF Host::areaOf(const Node& n) const {
    const QRectF whole(QPointF(0, 0), size_);
    // A node coming in is drawn through its transition, which can take it anywhere.
    if (n.record && n.record->entering) return whole;
    QRectF area = n.visualBounds();
    for (const Node* p = n.parent; p; p = p->parent) {
        if (p->record && p->record->entering) return whole;
        area = p->childArea(area);
    }
    return area;
}

void Host::requestRepaint(const QRectF& area) {
    if (area.isEmpty()) return;
    // A pixel more all round for antialiased edges.
    const QRectF r = area.adjusted(-1, -1, 1, 1) & QRectF(QPointF(0, 0), size_);
    if (r.isEmpty()) return;
    // What is shown is no longer what the last rebuild's signature describes.
    lastSignature_ = 0;
    ++stats.repaintRequests;
    repaintArea_ = r;
    if (onRepaint) onRepaint();
}

void Host::refresh(std::uint64_t identity) {
    if (dirty_) return; // the whole view is rebuilt first
    refreshing_.insert(identity);
    MainQueue* q = queue();
    // While frames run, the next one refreshes (one wake-up per frame, not one more per change).
    if (refreshPosted_ || frameScheduled_ || !q) return;
    if (frames_ && frames_->clockTicking()) {
        frameScheduled_ = true;
        scheduledRate_ = 0;
        frames_->request(0); // at whatever rate the clock runs
        return;
    }
    refreshPosted_ = true;
    std::weak_ptr<Host> weak = weak_from_this();
    q->post([weak] {
        if (auto h = weak.lock()) h->refreshPending();
    });
}

void Host::refreshPending() {
    refreshPosted_ = false;
    const QScopedValueRollback framing(inFrame_, true);
    QRectF area;
    if (!refreshParts(area)) return;
    requestRepaint(area);
    scheduleFrame();
}

bool Host::refreshParts(QRectF& area) {
    const auto ids = std::exchange(refreshing_, {});
    if (dirty_ || !tree_ || ids.empty()) return !dirty_;
    const double t = now();
    for (auto id : ids)
        if (!refreshPart(id, t, area)) {
            invalidate();
            return false;
        }
    for (auto& g : ghosts_)
        if (Node* p = nodeFor(g.parent)) p->hasGhosts = true;
    // Environments of the parts pile up in the tree until the next whole rebuild; many make one.
    if (tree_->envs.size() > envsAfterRebuild_ + 4096) {
        invalidate();
        return false;
    }
    return true;
}

bool Host::refreshPart(std::uint64_t identity, double t, QRectF& area) {
    auto* part = dynamic_cast<FollowNode*>(nodeFor(identity));
    if (!part || part->children.empty()) return true;
    ++stats.refreshes;
    // The old content as the last frame drew it (new motions start from there), and where it shows.
    std::vector<std::pair<std::uint64_t, Node*>> old;
    collectNodes(part->children[0].get(), old);
    const QRectF before = areaOf(*part);
    const std::uint64_t drawn = signatureOf(part->children[0].get());

    // The new content takes over the old one's identities.
    for (auto& [id, node] : old)
        if (auto it = records_.find(id); it != records_.end()) it->second.node = nullptr;
    NodePtr oldContent = part->children[0];
    part->children = {part->body()};
    MountContext mc{*this, *tree_};
    part->mountChild(mc, 0, 0, part->env);
    std::vector<std::pair<std::uint64_t, Node*>> now;
    collectNodes(part->children[0].get(), now);

    // Only the same nodes in the same place can be rebuilt alone: anything coming or going (with
    // its transitions and appear handlers), a hosted widget or a new size needs the whole view.
    bool same = now.size() == old.size();
    for (std::size_t i = 0; same && i < now.size(); ++i)
        same = now[i].first == old[i].first && !dynamic_cast<NativeNode*>(now[i].second);
    if (same) {
        const QSizeF s = part->children[0]->sizeThatFits(part->placementProposal());
        same = std::abs(s.width() - part->frame.width()) < 1e-9 &&
               std::abs(s.height() - part->frame.height()) < 1e-9;
    }
    if (!same) {
        for (auto& [id, node] : now)
            if (std::none_of(old.begin(), old.end(), [id](const auto& o) { return o.first == id; }))
                records_.erase(id);
        for (auto& [id, node] : old) {
            Record& r = records_[id];
            r.node = node;
            node->record = &r;
        }
        part->children = {oldContent};
        return false;
    }
    part->children[0]->place(part->frame);
    animate(part->children[0].get(), std::nullopt, false, false, t);
    // New values that animate start where the old ones are: the frames draw them.
    if (signatureOf(part->children[0].get()) != drawn) area |= before | areaOf(*part);
    return true;
}

std::uint64_t Host::signature() const {
    std::uint64_t h = mixHash(bitsOf(size_.width()), bitsOf(size_.height()));
    h = mixHash(h, bitsOf(scale_));
    if (root()) h = mixHash(h, signatureOf(root()));
    for (auto& g : ghosts_)
        h = mixHash(mixHash(h, g.node->identity), bitsOf(g.progress));
    return h;
}

void Host::requestRepaintIfChanged() {
    std::uint64_t s = signature();
    if (s == lastSignature_) return;
    lastSignature_ = s;
    ++stats.repaintRequests;
    repaintArea_ = QRectF(QPointF(0, 0), size_);
    if (onRepaint) onRepaint();
}

void Host::paint(QPainter& painter, std::optional<QRectF> area) {
    ++stats.paints;
    const QRectF drawn = area ? *area & QRectF(QPointF(0, 0), size_) : QRectF(QPointF(0, 0), size_);
    stats.paintedArea += drawn.width() * drawn.height();
    if (!root()) return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    DrawContext ctx{&painter, 1, painter.device()->devicePixelRatioF(), this, nullptr, nullptr, std::nullopt};
    if (area) ctx.redrawn = painter.worldTransform().mapRect(*area);
    root()->render(ctx);
}

QImage Host::render() {
    if (dirty_ || !root()) rebuild();
    QImage img(int(std::ceil(size_.width() * scale_)), int(std::ceil(size_.height() * scale_)),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale_);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    p.end();
    for (NativeNode* n : natives_)
        n->renderInto(img);
    return img;
}

void Host::updateHover() {
    std::set<std::uint64_t> inside;
    if (pointer_ && root()) {
        for (Node* k = root()->hitTest(*pointer_); k; k = k->parent)
            if (auto* i = dynamic_cast<InteractNode*>(k); i && i->onHover) inside.insert(k->identity);
    }
    std::vector<std::pair<std::function<void(bool)>, bool>> calls;
    for (auto id : hovered_)
        if (!inside.count(id))
            if (auto* i = dynamic_cast<InteractNode*>(nodeFor(id))) calls.emplace_back(i->onHover, false);
    for (auto id : inside)
        if (!hovered_.count(id)) calls.emplace_back(static_cast<InteractNode*>(nodeFor(id))->onHover, true);
    hovered_ = std::move(inside);
    for (auto& [f, on] : calls)
        f(on);
}

void Host::pointerMoved(QPointF p) {
    pointer_ = p;
    if (press_.active) {
        if (press_.capture) {
            if (auto* n = dynamic_cast<InteractNode*>(nodeFor(press_.capture))) {
                auto capture = n->capture;
                capture->moved(*this, *n, p);
            }
        } else if (press_.scroller) {
            QPointF d = p - press_.start;
            if (!press_.scrolling && std::abs(d.x()) + std::abs(d.y()) > 4) {
                press_.scrolling = true;
                press_.tapper = 0; // a drag that scrolls is no tap
            }
            if (press_.scrolling) {
                if (auto* s = dynamic_cast<ScrollNode*>(nodeFor(press_.scroller))) {
                    QPointF step = p - press_.last;
                    scrollBy(s, -(s->axis == Axis::vertical ? step.y() : step.x()));
                }
            }
        }
        press_.last = p;
    }
    updateHover();
}

void Host::pointerLeft() {
    pointer_.reset();
    updateHover();
}

void Host::pressed(QPointF p, int clickCount) {
    pointer_ = p;
    press_ = Press{};
    if (!root()) return;
    Node* capture = nullptr;
    Node* tapper = nullptr;
    Node* scroller = nullptr;
    for (Node* k = root()->hitTest(p); k; k = k->parent) {
        if (auto* i = dynamic_cast<InteractNode*>(k)) {
            if (i->capture) capture = k; // the outermost drag source takes everything inside it
            if (!tapper && i->handlesTaps()) tapper = k;
        }
        if (!scroller && dynamic_cast<ScrollNode*>(k)) scroller = k;
    }
    press_.active = true;
    press_.start = press_.last = p;
    press_.clicks = clickCount;
    if (capture) {
        press_.capture = capture->identity;
        auto c = static_cast<InteractNode*>(capture)->capture;
        c->pressed(*this, *capture, p);
        return;
    }
    press_.tapper = tapper ? tapper->identity : 0;
    press_.scroller = scroller ? scroller->identity : 0;
}

void Host::released(QPointF p) {
    pointer_ = p;
    if (!press_.active) return;
    Press press = std::exchange(press_, Press{});
    if (press.capture) {
        if (auto* n = dynamic_cast<InteractNode*>(nodeFor(press.capture))) {
            auto c = n->capture;
            c->released(*this, *n, p);
        }
        return;
    }
    if (!press.tapper || !root()) return;
    // The release must still be over the pressed view.
    bool over = false;
    for (Node* k = root()->hitTest(p); k; k = k->parent)
        if (k->identity == press.tapper) over = true;
    auto* i = dynamic_cast<InteractNode*>(nodeFor(press.tapper));
    if (!over || !i) return;
    // The second click of a double click is a double tap, or another tap for a view without one.
    std::function<void()> action = press.clicks >= 2 && i->onDoubleTap ? i->onDoubleTap : i->onTap;
    if (action) action();
}

bool Host::scrollBy(Node* scroller, double delta) {
    auto* s = static_cast<ScrollNode*>(scroller);
    Record& r = *s->record;
    double next = std::clamp(r.scroll + delta, 0.0, s->maxOffset());
    if (next == r.scroll) return false;
    r.scroll = next;
    invalidate(Transaction{});
    return true;
}

void Host::wheel(QPointF p, QPointF delta) {
    pointer_ = p;
    if (!root()) return;
    for (Node* k = root()->hitTest(p); k; k = k->parent)
        if (auto* s = dynamic_cast<ScrollNode*>(k)) {
            double d = s->axis == Axis::vertical ? delta.y() : (delta.x() != 0 ? delta.x() : delta.y());
            if (d != 0 && scrollBy(s, -d)) return;
        }
}

QString Host::tooltipAt(QPointF p) const {
    if (!root()) return {};
    for (Node* k = root()->hitTest(p); k; k = k->parent)
        if (auto* i = dynamic_cast<InteractNode*>(k); i && !i->help.isEmpty()) return i->help;
    return {};
}

void Host::startFileDrag(const FileDrag& drag) {
    if (drag.urls.empty()) return;
    press_ = Press{}; // the drag takes the rest of this press
    if (dragStarter) dragStarter(drag);
}

void Host::setNativeParent(QWidget* parent) {
    nativeParent_ = parent;
    invalidate();
}

void Host::syncNatives() {
    for (NativeNode* n : natives_)
        n->sync(*this);
}

Layout Host::layout() {
    if (dirty_ || !root()) rebuild();
    return Layout(shared_from_this());
}

} // namespace qui
