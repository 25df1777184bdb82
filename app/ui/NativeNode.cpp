#include "NativeNode.h"

#include "EffectNodes.h"
#include "Host.h"
#include "Record.h"
#include "ScrollNode.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>

namespace qui {

NativeSlot::~NativeSlot() {
    if (!widget) return;
    if (recipe.dismantle) recipe.dismantle(widget);
    widget->hide();
    widget->deleteLater();
}

void NativeNode::mountChildren(MountContext& mc) {
    mc.host.registerNative(this);
    if (!record->native) record->native = std::make_shared<NativeSlot>();
    record->native->recipe = recipe;
}

QSizeF NativeNode::measure(const Proposal& p) {
    if (recipe.size) return recipe.size(p, *env);
    return {p.width.value_or(100), p.height.value_or(100)};
}

QWidget* NativeNode::widget() const {
    return record && record->native ? record->native->widget.data() : nullptr;
}

QRectF NativeNode::screenRect(QRectF* visible) const {
    QRectF r = shown;
    QRectF clip(-1e9, -1e9, 2e9, 2e9);
    for (const Node* k = parent; k; k = k->parent) {
        if (dynamic_cast<const ScrollNode*>(k) || dynamic_cast<const ClipNode*>(k)) clip &= k->shown;
        QTransform t = k->effectTransform(true);
        if (!t.isIdentity()) {
            r = t.mapRect(r);
            clip = t.mapRect(clip);
        }
    }
    if (visible) *visible = r & clip;
    return r;
}

void NativeNode::sync(Host& host) {
    if (!record || !record->native) return;
    NativeSlot& slot = *record->native;
    QWidget* parentWidget = host.nativeParent();
    if (!slot.widget) {
        // Widgets need a widget application; offscreen layout in a plain GUI application has none.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !recipe.make) return;
        slot.widget = recipe.make();
        if (!slot.widget) return;
        if (parentWidget) slot.widget->setParent(parentWidget);
    } else if (parentWidget && slot.widget->parentWidget() != parentWidget) {
        slot.widget->setParent(parentWidget);
    }
    QWidget* w = slot.widget;
    if (recipe.update) recipe.update(w, *env);
    QRectF visible;
    QRectF r = screenRect(&visible);
    QRect geometry = r.toAlignedRect();
    w->setGeometry(geometry);
    if (visible.isEmpty()) {
        w->hide();
        return;
    }
    if (visible != r)
        w->setMask(QRegion(visible.toAlignedRect().translated(-geometry.topLeft())));
    else
        w->clearMask();
    if (parentWidget) w->show();
}

void NativeNode::renderInto(QImage& image) {
    QWidget* w = widget();
    if (!w || w->parentWidget()) return;
    QPainter p(&image);
    w->render(&p, screenRect(nullptr).topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace qui
