#pragma once
#include "Node.h"
#include "Shapes.h"
#include "Transition.h"
#include "core/Animation.h"
#include "core/Subscription.h"

#include <QString>
#include <functional>

namespace qui {

class Host;

// Values inherited down the tree (font, foreground colour, line limit, …).
class EnvNode : public NodeImpl<EnvNode, PassNode> {
public:
    explicit EnvNode(EnvPatch p) : patch(std::move(p)) {}
    const char* kindName() const override { return "Environment"; }
    EnvPatch patch;
    void mountChildren(MountContext& mc) override;
};

// Takes every press inside its node (a drag source): the pointer's press, moves and release go to it,
// never to the content inside.
class PointerCapture {
public:
    virtual ~PointerCapture() = default;
    virtual void pressed(Host&, Node&, QPointF) {}
    virtual void moved(Host&, Node&, QPointF) {}
    virtual void released(Host&, Node&, QPointF) {}
};

// Pointer behaviour and lifecycle of a subtree: hit area, hover, taps, tooltip, appear/disappear.
class InteractNode : public NodeImpl<InteractNode, PassNode> {
public:
    const char* kindName() const override { return "Interaction"; }
    AnyShape contentShape;
    bool hitTesting = true;
    std::function<void(bool)> onHover;
    std::function<void()> onTap;       // single click
    std::function<void()> onDoubleTap; // second click of a double click
    QString help;
    std::function<void()> onAppear, onDisappear;
    std::shared_ptr<PointerCapture> capture;

    bool handlesTaps() const { return bool(onTap) || bool(onDoubleTap); }
    bool hitEnabled() const override { return hitTesting; }
    bool contains(const QPointF& p) const override;
    bool clipAllows(const QPointF& p) const override { return !contentShape || contains(p); }
};

// The transition used when the subtree is inserted or removed.
class TransitionNode : public NodeImpl<TransitionNode, PassNode> {
public:
    explicit TransitionNode(Transition t) : transition(t) {}
    const char* kindName() const override { return "Transition"; }
    Transition transition;
};

// Animates the changes below it with `animation` whenever `key` differs from the last build.
class ImplicitAnimationNode : public NodeImpl<ImplicitAnimationNode, PassNode> {
public:
    ImplicitAnimationNode(std::optional<Animation> a, std::size_t key) : animation(a), key(key) {}
    const char* kindName() const override { return "Animation"; }
    std::optional<Animation> animation;
    std::size_t key;
};

// Content built at mount time from the node's record (view-local state, made-once content).
class DeferredNode : public NodeImpl<DeferredNode, PassNode> {
public:
    using Body = std::function<NodePtr(Host&, Record&)>;
    explicit DeferredNode(Body b, const char* kind = "State") : body(std::move(b)), kind_(kind) {}
    const char* kindName() const override { return kind_; }
    Body body;
    void mountChildren(MountContext& mc) override;

private:
    const char* kind_;
};

// Content rebuilt every `period` seconds while it is in the tree; the body gets the wall-clock time
// in seconds since 1970, from the host's main queue.
class PeriodicNode : public NodeImpl<PeriodicNode, PassNode> {
public:
    PeriodicNode(double period, std::function<NodePtr(double)> body)
        : period(period), body(std::move(body)) {}
    const char* kindName() const override { return "Periodic"; }
    double period;
    std::function<NodePtr(double)> body;
    void mountChildren(MountContext& mc) override;
};

// Content that follows a value of its own between rebuilds: when the value changes without a rebuild
// (Published::setQuietly), the host rebuilds only this content in the place it was laid out in and
// redraws only its area (Host::refresh).
class FollowNode : public NodeImpl<FollowNode, PassNode> {
public:
    // Starts watching the value: `changed` is called after each change until the subscription ends.
    using Watch = std::function<Subscription(std::function<void()> changed)>;
    FollowNode(Watch watch, std::function<NodePtr()> body) : watch(std::move(watch)), body(std::move(body)) {}
    const char* kindName() const override { return "Following"; }
    Watch watch;
    std::function<NodePtr()> body;
    void mountChildren(MountContext& mc) override;
};

} // namespace qui
