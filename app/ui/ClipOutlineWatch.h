#pragma once
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <memory>

namespace qui {

class Host;
class Node;

// The outline that clips one view of a host, as presented now: what the host's next paint draws
// within (Layout::clipOutline). Made to be asked at every frame: the view is looked for in the tree
// again only after the host rebuilt the tree or a part of it, so otherwise an answer costs a walk
// from the view to the root.
class ClipOutlineWatch {
public:
    ClipOutlineWatch(std::weak_ptr<Host> host, QString key);
    // Empty while the host has no tree, or when the view is not in it or nothing clips it.
    QPainterPath current();

private:
    std::weak_ptr<Host> host_;
    QString key_;
    Node* node_ = nullptr;
    bool found_ = false;
    // The host's counts of rebuilds and of parts rebuilt alone when the view was looked for.
    int rebuilds_ = -1;
    int refreshes_ = -1;
};

} // namespace qui
