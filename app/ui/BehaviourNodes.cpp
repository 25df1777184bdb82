#include "BehaviourNodes.h"

#include "Host.h"
#include "Record.h"

namespace qui {

void EnvNode::mountChildren(MountContext& mc) {
    Env e = *env;
    patch.applyTo(e);
    const Env* inner = mc.env(e);
    for (std::size_t i = 0; i < children.size(); ++i)
        mountChild(mc, i, i, inner);
}

bool InteractNode::contains(const QPointF& p) const {
    return contentShape ? contentShape->path(frame).contains(p) : frame.contains(p);
}

void DeferredNode::mountChildren(MountContext& mc) {
    children = {body(mc.host, *record)};
    PassNode::mountChildren(mc);
}

void PeriodicNode::mountChildren(MountContext& mc) {
    if (!record->periodic.isCancelled() && !record->periodicRunning) {
        record->periodic = mc.host.every(period);
        record->periodicRunning = true;
    }
    children = {body(mc.host.wallClock())};
    PassNode::mountChildren(mc);
}

void FollowNode::mountChildren(MountContext& mc) {
    // Watched anew with every whole rebuild: the value shown may be another one now.
    std::weak_ptr<Host> host = mc.host.weak_from_this();
    const std::uint64_t id = identity;
    record->following = watch([host, id] {
        if (auto h = host.lock()) h->refresh(id);
    });
    children = {body()};
    PassNode::mountChildren(mc);
}

} // namespace qui
