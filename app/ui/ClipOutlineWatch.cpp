#include "ClipOutlineWatch.h"

#include "Host.h"
#include "Layout.h"

namespace qui {

ClipOutlineWatch::ClipOutlineWatch(std::weak_ptr<Host> host, QString key)
    : host_(std::move(host)), key_(std::move(key)) {}

QPainterPath ClipOutlineWatch::current() {
    auto host = host_.lock();
    if (!host || !host->root()) return {};
    // Nodes are replaced only by a rebuild or by a following view rebuilt alone; between those the
    // view found last is still the one in the tree.
    if (!found_ || host->stats.rebuilds != rebuilds_ || host->stats.refreshes != refreshes_) {
        node_ = Layout(host).find(key_).node;
        rebuilds_ = host->stats.rebuilds;
        refreshes_ = host->stats.refreshes;
        found_ = true;
    }
    return Layout::clipOutlineOf(node_);
}

} // namespace qui
