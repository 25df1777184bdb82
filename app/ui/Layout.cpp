#include "Layout.h"

#include "EffectNodes.h"
#include "Host.h"
#include "ShapeNode.h"
#include "SymbolNode.h"
#include "TextNode.h"

namespace qui {
namespace {

bool matches(const Node* n, const QString& key) {
    if (n->explicitId && QString::fromStdString(*n->explicitId) == key) return true;
    if (auto* t = dynamic_cast<const TextNode*>(n)) return t->text == key;
    if (auto* s = dynamic_cast<const SymbolNode*>(n)) return QString::fromStdString(s->name) == key;
    return false;
}

void collect(Node* n, const QString& key, std::vector<Node*>& out, bool firstOnly) {
    if (firstOnly && !out.empty()) return;
    if (matches(n, key)) out.push_back(n);
    for (auto& c : n->children)
        collect(c.get(), key, out, firstOnly);
}

// The first node below (or at) n that draws a colour.
std::optional<QColor> colorBelow(Node* n) {
    if (auto* t = dynamic_cast<TextNode*>(n)) return t->color;
    if (auto* s = dynamic_cast<SymbolNode*>(n)) return s->color;
    if (auto* s = dynamic_cast<ShapeNode*>(n)) {
        // A gradient answers with its first colour.
        if (s->gradient && !s->gradient->colors.empty()) return s->gradient->colors.front();
        return s->fillsWithColor() ? s->shownFill : s->shownStroke;
    }
    for (auto& c : n->children)
        if (auto col = colorBelow(c.get())) return col;
    return std::nullopt;
}

// A node still entering is drawn in its transition's state: moved, scaled and faded with it.
const Transition* entering(Node* k) {
    return k->record && k->record->entering ? &*k->record->entering : nullptr;
}

} // namespace

Layout::Layout(std::shared_ptr<Host> host) : host_(std::move(host)) {}

Node* Layout::root() const {
    return host_->root();
}
QSizeF Layout::size() const {
    return root() ? root()->frame.size() : QSizeF();
}

QTransform Layout::presentedTransform(Node* n) {
    QTransform map;
    for (Node* k = n; k; k = k->parent) {
        map *= k->effectTransform(true);
        if (auto* e = entering(k)) map *= e->transformAt(k->record->enterProgress, k->shown);
    }
    return map;
}

QPainterPath Layout::clipOutline(const QString& key) const {
    std::vector<Node*> out;
    if (root()) collect(root(), key, out, true);
    return clipOutlineOf(out.empty() ? nullptr : out.front());
}

QPainterPath Layout::clipOutlineOf(Node* n) {
    for (Node* k = n; k; k = k->parent)
        if (auto* clip = dynamic_cast<ClipNode*>(k))
            return presentedTransform(clip).map(clip->shape->path(clip->shown));
    return {};
}

Layout::Found Layout::describe(Node* n) const {
    Found f;
    if (!n) return f;
    f.node = n;
    f.layoutFrame = n->frame;
    f.frame = presentedTransform(n).mapRect(n->shown);
    for (Node* k = n; k; k = k->parent) {
        if (auto* o = dynamic_cast<OpacityNode*>(k)) f.opacity *= o->shownValue;
        if (auto* e = entering(k)) f.opacity *= e->opacityAt(k->record->enterProgress);
    }
    f.color = colorBelow(n).value_or(QColor());
    if (auto* t = dynamic_cast<TextNode*>(n)) {
        f.text = t->text;
        if (t->laidOut)
            for (auto& l : t->laidOut->lines)
                f.lines.push_back(l.text);
    }
    if (auto* s = dynamic_cast<SymbolNode*>(n)) f.symbol = s->name;
    return f;
}

Layout::Found Layout::find(const QString& key) const {
    std::vector<Node*> out;
    if (root()) collect(root(), key, out, true);
    return out.empty() ? Found{} : describe(out.front());
}

std::vector<Layout::Found> Layout::findAll(const QString& key) const {
    std::vector<Node*> nodes;
    if (root()) collect(root(), key, nodes, false);
    std::vector<Found> out;
    for (Node* n : nodes)
        out.push_back(describe(n));
    return out;
}

Layout::Found Layout::at(QPointF p) const {
    return describe(root() ? root()->hitTest(p) : nullptr);
}

Layout layout(const View& view, QSizeF size) {
    auto host = Host::create({.observeChanges = false});
    host->setSize(size);
    host->setRoot([view] { return view; });
    return host->layout();
}

QImage render(const View& view, QSizeF size, double scale) {
    auto host = Host::create({.observeChanges = false});
    host->setSize(size);
    host->setScale(scale);
    host->setRoot([view] { return view; });
    return host->render();
}

} // namespace qui
