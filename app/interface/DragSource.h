#pragma once
#include "ui/BehaviourNodes.h"
#include "ui/View.h"

#include <QUrl>
#include <functional>
#include <vector>

// Takes every press inside its area (never the content's) and starts a system drag of its file URLs
// on the first move; with no URLs it ignores drags. The destination may copy, link or move.
class DragSourceView : public qui::PointerCapture {
public:
    explicit DragSourceView(std::vector<QUrl> urls = {}) : urls(std::move(urls)) {}
    std::vector<QUrl> urls;

    void moved(qui::Host& host, qui::Node& node, QPointF) override { mouseDragged(host, node); }
    void mouseDragged(qui::Host& host, qui::Node& node);
    static Qt::DropActions operationMask() { return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction; }
};

// Wraps content (a file icon) so that pressing on it and dragging drags `urls` out as files. The
// content is made once, when the view first appears; later builds update the URLs only. It takes the
// size the page gives it.
qui::View DragSource(std::vector<QUrl> urls, std::function<qui::View()> content);
