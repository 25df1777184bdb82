#include "Layer.h"

#include "Host.h"

#include <QHashFunctions>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace qui {

Layer::Layer(DrawContext& outer, const QRectF& bounds, std::optional<double> scale) : outer_(outer) {
    QPainter& p = *outer.painter;
    world_ = p.worldTransform();
    QPaintDevice* dev = p.device();
    const double deviceDpr = dev->devicePixelRatioF();
    const double dpr = scale.value_or(deviceDpr);
    QRectF deviceLogical(0, 0, dev->width() / deviceDpr, dev->height() / deviceDpr);
    QRectF r = world_.mapRect(bounds.adjusted(-2, -2, 2, 2)) & deviceLogical;
    if (p.hasClipping()) r &= world_.mapRect(p.clipBoundingRect());
    if (r.isEmpty()) return;
    if (outer.host) ++outer.host->stats.layers;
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
    inner_.dpr = dpr;
    if (inner_.clip) inner_.clip = std::make_shared<const QPainterPath>(inner_.clip->translated(-x0, -y0));
    // The redrawn area is in device coordinates too, and the layer's device starts at (x0, y0).
    if (inner_.redrawn) inner_.redrawn = inner_.redrawn->translated(-x0, -y0);
    inner_.covered = nullptr;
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

void Layer::drawShadow(const QColor& color, double radius, QPointF offset,
                       const std::vector<QRectF>& hidden) {
    if (isEmpty() || color.alpha() == 0) return;
    finish();
    // The blur runs at one pixel per point: it is soft anyway.
    const double dpr = image_.devicePixelRatio();
    QImage source = image_;
    if (dpr != 1)
        source =
            image_.scaled(QSize(int(std::ceil(image_.width() / dpr)), int(std::ceil(image_.height() / dpr))),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    const double sigma = radius / 2;
    const int margin = int(std::ceil(sigma * 3)) + 1;
    QPainter& p = *outer_.painter;
    const double deviceDpr = p.device()->devicePixelRatioF();
    std::uint64_t key = 0;
    for (int y = 0; y < alpha.height(); ++y) // row by row: the padding at the ends of rows is undefined
        key = mixHash(key, qHashBits(alpha.constScanLine(y), std::size_t(alpha.width())));
    key = mixHash(key, std::hash<double>{}(deviceDpr));
    key = mixHash(mixHash(key, std::uint64_t(alpha.width()) << 32 | std::uint64_t(alpha.height())),
                  mixHash(std::hash<double>{}(radius), color.rgba64()));
    static std::unordered_map<std::uint64_t, QImage> shadows;
    auto it = shadows.find(key);
    if (it == shadows.end()) {
        if (shadows.size() > 16) shadows.clear();
        QImage padded(alpha.width() + 2 * margin, alpha.height() + 2 * margin, QImage::Format_Alpha8);
        padded.fill(0);
        for (int y = 0; y < alpha.height(); ++y)
            std::memcpy(padded.scanLine(y + margin) + margin, alpha.constScanLine(y),
                        std::size_t(alpha.width()));
        blurAlpha(padded, sigma);
        QImage tinted(padded.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(Qt::transparent);
        {
            QPainter tp(&tinted);
            tp.drawImage(0, 0, padded);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(tinted.rect(), color);
        }
        // Kept at the device's resolution, so drawing it is a copy, not a resampling.
        if (deviceDpr != 1) {
            tinted =
                tinted.scaled(tinted.size() * deviceDpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            tinted.setDevicePixelRatio(deviceDpr);
        }
        it = shadows.emplace(key, std::move(tinted)).first;
    }
    QPointF shift = world_.map(offset) - world_.map(QPointF(0, 0));
    p.save();
    p.setTransform(QTransform());
    p.setOpacity(outer_.opacity);
    QPointF at = deviceRect_.topLeft() + shift - QPointF(margin, margin);
    at = QPointF(std::round(at.x() * deviceDpr), std::round(at.y() * deviceDpr)) / deviceDpr;
    if (!hidden.empty()) {
        QRegion visible(QRectF(at, it->second.deviceIndependentSize()).toAlignedRect());
        for (const QRectF& h : hidden) {
            QRect inner = h.adjusted(1, 1, -1, -1).toAlignedRect().intersected(h.toRect());
            visible -= QRegion(inner);
        }
        p.setClipRegion(visible);
    }
    p.drawImage(at, it->second);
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
// One box-filter pass over n values, zero beyond the ends, into `out`.
void boxPass(const uchar* in, uchar* out, int n, int r) {
    const int width = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i)
        sum += in[i];
    for (int i = 0; i < n; ++i) {
        out[i] = uchar((sum + width / 2) / width);
        int add = i + r + 1, sub = i - r;
        if (add < n) sum += in[add];
        if (sub >= 0) sum -= in[sub];
    }
}
} // namespace

void blurAlpha(QImage& alpha, double sigma) {
    if (sigma <= 0.3 || alpha.isNull()) return;
    // Box width for three passes approximating the Gaussian.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int w = alpha.width(), h = alpha.height();
    const std::ptrdiff_t bpl = alpha.bytesPerLine();
    uchar* bits = alpha.bits();
    std::vector<uchar> a(std::size_t(std::max(w, h))), b(a.size());
    for (int y = 0; y < h; ++y) {
        uchar* row = bits + y * bpl;
        boxPass(row, a.data(), w, r);
        boxPass(a.data(), b.data(), w, r);
        boxPass(b.data(), row, w, r);
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            a[std::size_t(y)] = bits[y * bpl + x];
        boxPass(a.data(), b.data(), h, r);
        boxPass(b.data(), a.data(), h, r);
        boxPass(a.data(), b.data(), h, r);
        for (int y = 0; y < h; ++y)
            bits[y * bpl + x] = b[std::size_t(y)];
    }
}

} // namespace qui
