#include "DragSource.h"

#include "ui/Host.h"

using namespace qui;

void DragSourceView::mouseDragged(Host& host, Node& node) {
    if (urls.empty()) return;
    host.startFileDrag(FileDrag{urls, node.frame, operationMask()});
}

View DragSource(std::vector<QUrl> urls, std::function<View()> content) {
    auto made = std::make_shared<DeferredNode>(
        [content](Host&, Record& r) -> NodePtr {
            if (!r.made.has_value()) r.made = content ? content() : EmptyView();
            return std::any_cast<const View&>(r.made).node();
        },
        "DragSource");
    return View(made)
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .contentShape(RectShape())
        .capturesPointer(std::make_shared<DragSourceView>(std::move(urls)));
}
