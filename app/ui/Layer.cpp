#include "Layer.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qui {

Layer::Layer(DrawContext& outer, const QRectF& bounds) : outer_(outer) {
    QPainter& p = *outer.painter;
    world_ = p.worldTransform();
    QPaintDevice* dev = p.device();
    double dpr = dev->devicePixelRatioF();
    QRectF deviceLogical(0, 0, dev->width() / dpr, dev->height() / dpr);
    QRectF r = world_.mapRect(bounds.adjusted(-2, -2, 2, 2)) & deviceLogical;
    if (p.hasClipping()) r &= world_.mapRect(p.clipBoundingRect());
    if (r.isEmpty()) return;
    // Snap to device pixels so the layer lands on the same grid as direct drawing.
    double x0 = std::floor(r.left() * dpr) / dpr, y0 = std::floor(r.top() * dpr) / dpr;
    double x1 = std::ceil(r.right() * dpr) / dpr, y1 = std::ceil(r.bottom() * dpr) / dpr;
    deviceRect_ = QRectF(x0, y0, x1 - x0, y1 - y0);
    image_ = QImage(int(std::lround(deviceRect_.width() * dpr)), int(std::lround(deviceRect_.height() * dpr)),
                    QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                            QPainter::TextAntialiasing);
    painter_.setTransform(world_ * QTransform::fromTranslate(-x0, -y0));
    inner_ = outer;
    inner_.painter = &painter_;
    inner_.opacity = 1;
}

Layer::~Layer() {
    finish();
}

void Layer::finish() {
    if (!finished_ && painter_.isActive()) painter_.end();
    finished_ = true;
}

void Layer::clipTo(const QPainterPath& path) {
    if (isEmpty()) return;
    QPainterPath outside;
    outside.addRect(painter_.worldTransform().inverted().mapRect(
        QRectF(0, 0, deviceRect_.width(), deviceRect_.height()).adjusted(-4, -4, 4, 4)));
    outside.addPath(path);
    outside.setFillRule(Qt::OddEvenFill);
    painter_.save();
    painter_.setOpacity(1);
    painter_.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::black);
    painter_.drawPath(outside);
    painter_.restore();
}

void Layer::drawShadow(const QColor& color, double radius, QPointF offset) {
    if (isEmpty() || color.alpha() == 0) return;
    finish();
    // The blur runs at one pixel per point: it is soft anyway.
    double dpr = image_.devicePixelRatio();
    double sigma = radius / 2;
    int margin = int(std::ceil(sigma * 3)) + 1;
    QSize small(int(std::ceil(image_.width() / dpr)), int(std::ceil(image_.height() / dpr)));
    QImage alpha(small + QSize(2 * margin, 2 * margin), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QImage scaled = image_.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
        QPainter ap(&alpha);
        ap.drawImage(margin, margin, scaled);
    }
    blurAlpha(alpha, sigma);
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tp(&tinted);
        tp.drawImage(0, 0, alpha);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), color);
    }
    QPainter& p = *outer_.painter;
    QPointF shift = world_.map(offset) - world_.map(QPointF(0, 0));
    p.save();
    p.setTransform(QTransform());
    p.setOpacity(outer_.opacity);
    QRectF target(deviceRect_.topLeft() + shift - QPointF(margin, margin), QSizeF(tinted.size()));
    p.drawImage(target, tinted);
    p.restore();
}

void Layer::composite(double opacity) {
    if (isEmpty()) return;
    finish();
    QPainter& p = *outer_.painter;
    p.save();
    p.setTransform(QTransform());
    p.setOpacity(outer_.opacity * opacity);
    p.drawImage(deviceRect_.topLeft(), image_);
    p.restore();
}

void drawWithOpacity(const Node& subtree, double f, DrawContext& ctx,
                     const std::function<void(DrawContext&)>& body) {
    if (f <= 0 || ctx.opacity <= 0) return;
    if (f >= 1) {
        body(ctx);
        return;
    }
    if (subtree.drawingLeaves() > 1) {
        Layer layer(ctx, subtree.visualBounds());
        if (layer.isEmpty()) return;
        body(layer.context());
        layer.composite(f);
        return;
    }
    DrawContext c = ctx;
    c.opacity *= f;
    body(c);
}

void drawTransitioned(Node& node, const Transition& t, double progress, DrawContext& ctx) {
    QPainter& p = *ctx.painter;
    p.save();
    p.setTransform(t.transformAt(progress, node.shown), true);
    drawWithOpacity(node, t.opacityAt(progress), ctx, [&](DrawContext& c) { node.draw(c); });
    p.restore();
}

namespace {
void boxPass(std::vector<float>& line, std::vector<float>& tmp, int r) {
    int n = int(line.size());
    double sum = 0;
    double w = 2 * r + 1;
    for (int i = -r; i <= r; ++i)
        sum += line[std::clamp(i, 0, n - 1)] * (i >= 0 && i < n ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        tmp[i] = float(sum / w);
        int add = i + r + 1, sub = i - r;
        if (add < n) sum += line[add];
        if (sub >= 0) sum -= line[sub];
    }
    line.swap(tmp);
}
} // namespace

void blurAlpha(QImage& alpha, double sigma) {
    if (sigma <= 0.3) return;
    // Box width for three passes approximating the Gaussian.
    int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    int w = alpha.width(), h = alpha.height();
    std::vector<float> line, tmp;
    line.resize(w);
    tmp.resize(w);
    for (int y = 0; y < h; ++y) {
        uchar* row = alpha.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = row[x];
        for (int k = 0; k < 3; ++k)
            boxPass(line, tmp, r);
        for (int x = 0; x < w; ++x)
            row[x] = uchar(std::clamp(int(std::lround(line[x])), 0, 255));
    }
    line.resize(h);
    tmp.resize(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = alpha.scanLine(y)[x];
        for (int k = 0; k < 3; ++k)
            boxPass(line, tmp, r);
        for (int y = 0; y < h; ++y)
            alpha.scanLine(y)[x] = uchar(std::clamp(int(std::lround(line[y])), 0, 255));
    }
}

} // namespace qui
