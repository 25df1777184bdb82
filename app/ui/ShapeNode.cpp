#include "ShapeNode.h"

#include "RasterCache.h"

#include <QLinearGradient>
#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace qui {

QColor ShapeNode::fillColor() const {
    return fill ? *fill : env->foreground;
}

void ShapeNode::collectTargets(std::vector<double>& out) const {
    if (fillsWithColor()) pushColor(out, fillColor());
    if (stroke) pushColor(out, strokeColor);
    out.push_back(trimFrom);
    out.push_back(trimTo);
    for (double d : shape->animatableData())
        out.push_back(d);
}

void ShapeNode::applyPresented(const double* v) {
    if (fillsWithColor()) {
        shownFill = readColor(v);
        v += 4;
    }
    if (stroke) {
        shownStroke = readColor(v);
        v += 4;
    }
    shownFrom = v[0];
    shownTo = v[1];
    v += 2;
    auto data = shape->animatableData();
    for (double& d : data)
        d = *v++;
    if (!data.empty()) shape->setAnimatableData(data);
}

bool ShapeNode::fillVisible() const {
    if (gradient)
        return std::any_of(gradient->colors.begin(), gradient->colors.end(),
                           [](const QColor& c) { return c.alpha() > 0; });
    return fills() && shownFill.alpha() > 0;
}

QRectF ShapeNode::visualBounds() const {
    bool visible = fillVisible() || (stroke && shownStroke.alpha() > 0);
    if (!visible) return {};
    double out = stroke && !strokeInside ? stroke->width : 0;
    return shown.adjusted(-out, -out, out, out);
}

std::uint64_t ShapeNode::pictureKey() const {
    auto bits = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    std::uint64_t k = typeid(*shape).hash_code();
    for (double d : shape->animatableData())
        k = mixHash(k, bits(d));
    k = mixHash(mixHash(k, bits(shown.width())), bits(shown.height()));
    k = mixHash(k, fillsWithColor() ? quint64(shownFill.rgba64()) : quint64(1));
    if (gradient) {
        for (const QColor& c : gradient->colors)
            k = mixHash(k, c.rgba64());
        for (double d : {gradient->start.x, gradient->start.y, gradient->end.x, gradient->end.y})
            k = mixHash(k, bits(d));
    }
    if (stroke) {
        k = mixHash(mixHash(k, shownStroke.rgba64()), bits(stroke->width));
        for (double d : stroke->dash)
            k = mixHash(k, bits(d));
        k = mixHash(k, std::uint64_t(stroke->cap) * 31 + std::uint64_t(stroke->join) * 7 +
                           (strokeInside ? 1 : 0));
    }
    return mixHash(mixHash(k, bits(shownFrom)), bits(shownTo));
}

void ShapeNode::draw(DrawContext& ctx) {
    if (ctx.opacity <= 0 || shown.isEmpty()) return;
    applyOpacity(ctx);
    if (ctx.covered && fillsWithColor() && shownFill.alpha() == 255 && ctx.opacity >= 1 &&
        ctx.painter->worldTransform().type() <= QTransform::TxTranslate)
        for (const QRectF& r : shape->innerRects(shown))
            ctx.covered->push_back(ctx.painter->worldTransform().mapRect(r));
    // Still shapes are drawn from cached pictures; moving or resizing ones directly. A large plain
    // fill costs no more to draw than to copy, so only large strokes are kept.
    const QRectF bounds = visualBounds();
    const bool large = bounds.width() * bounds.height() * ctx.dpr * ctx.dpr > 300 * 300;
    if (shape->cacheable() && shown == frame && (!large || stroke) &&
        drawCached(*ctx.painter, pictureKey(), bounds, [this](QPainter& p) { paint(p); }))
        return;
    paint(*ctx.painter);
}

QBrush ShapeNode::fillBrush() const {
    if (!gradient) return shownFill;
    QLinearGradient blend(gradient->start.in(shown), gradient->end.in(shown));
    const auto& colors = gradient->colors;
    for (std::size_t i = 0; i < colors.size(); ++i)
        blend.setColorAt(colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1), colors[i]);
    return blend;
}

void ShapeNode::paint(QPainter& p) {
    if (fillVisible()) {
        QPainterPath path = shape->path(shown);
        if (shownFrom > 0 || shownTo < 1) path = trimmedPath(path, shownFrom, shownTo);
        p.fillPath(path, fillBrush());
    }
    if (stroke && shownStroke.alpha() > 0 && stroke->width > 0) {
        QPainterPath path = strokeInside ? shape->insetPath(shown, stroke->width / 2) : shape->path(shown);
        if (shownFrom > 0 || shownTo < 1) path = trimmedPath(path, shownFrom, shownTo);
        QPen pen(shownStroke, stroke->width, Qt::SolidLine, stroke->cap, stroke->join);
        pen.setMiterLimit(stroke->miterLimit);
        if (!stroke->dash.empty()) {
            // Qt measures dashes in pen widths.
            QList<qreal> pattern;
            for (double d : stroke->dash)
                pattern.push_back(d / stroke->width);
            if (pattern.size() % 2) pattern.push_back(pattern.back());
            pen.setDashPattern(pattern);
        }
        p.strokePath(path, pen);
    }
}

} // namespace qui
