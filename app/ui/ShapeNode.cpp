#include "ShapeNode.h"

namespace qui {

QColor ShapeNode::fillColor() const {
    return fill ? *fill : env->foreground;
}

void ShapeNode::collectTargets(std::vector<double>& out) const {
    if (fills()) pushColor(out, fillColor());
    if (stroke) pushColor(out, strokeColor);
    out.push_back(trimFrom);
    out.push_back(trimTo);
    for (double d : shape->animatableData())
        out.push_back(d);
}

void ShapeNode::applyPresented(const double* v) {
    if (fills()) {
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

QRectF ShapeNode::visualBounds() const {
    double out = stroke && !strokeInside ? stroke->width : 0;
    return shown.adjusted(-out, -out, out, out);
}

void ShapeNode::draw(DrawContext& ctx) {
    if (ctx.opacity <= 0 || shown.isEmpty()) return;
    applyOpacity(ctx);
    QPainter& p = *ctx.painter;
    if (fills() && shownFill.alpha() > 0) {
        QPainterPath path = shape->path(shown);
        if (shownFrom > 0 || shownTo < 1) path = trimmedPath(path, shownFrom, shownTo);
        p.fillPath(path, shownFill);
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
