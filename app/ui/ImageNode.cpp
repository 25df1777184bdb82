#include "ImageNode.h"

#include <cmath>
#include <list>
#include <unordered_map>

namespace qui {
namespace {

// Pictures scaled for the screen are kept for a while: icons are redrawn every frame.
QImage scaledFor(const QImage& image, QSize px) {
    struct Key {
        qint64 key;
        int w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<qint64>{}(k.key) ^ (k.w * 131 + k.h); }
    };
    static std::unordered_map<Key, QImage, KeyHash> cache;
    static std::list<Key> order;
    Key k{image.cacheKey(), px.width(), px.height()};
    if (auto it = cache.find(k); it != cache.end()) return it->second;
    QImage scaled = image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.emplace(k, scaled);
    order.push_back(k);
    if (order.size() > 128) {
        cache.erase(order.front());
        order.pop_front();
    }
    return scaled;
}

} // namespace

QSizeF ImageNode::natural() const {
    if (image.isNull()) return {0, 0};
    return QSizeF(image.size()) / image.devicePixelRatio();
}

QSizeF ImageNode::measure(const Proposal& p) {
    QSizeF n = natural();
    if (!resizable) return n;
    if (mode == ContentMode::stretch) return {p.width.value_or(n.width()), p.height.value_or(n.height())};
    if (n.isEmpty()) return {p.width.value_or(0), p.height.value_or(0)};
    double ratio = n.width() / n.height();
    if (p.width && p.height) {
        double s = mode == ContentMode::fit ? std::min(*p.width / n.width(), *p.height / n.height())
                                            : std::max(*p.width / n.width(), *p.height / n.height());
        if (std::isinf(s)) s = mode == ContentMode::fit ? std::min(*p.width, *p.height) : 1;
        return n * s;
    }
    if (p.width) return {*p.width, *p.width / ratio};
    if (p.height) return {*p.height * ratio, *p.height};
    return n;
}

void ImageNode::draw(DrawContext& ctx) {
    if (image.isNull() || ctx.opacity <= 0 || shown.isEmpty()) return;
    applyOpacity(ctx);
    QPainter& p = *ctx.painter;
    QRectF device = p.worldTransform().mapRect(shown);
    QSize px(std::max(1, int(std::lround(device.width() * ctx.dpr))),
             std::max(1, int(std::lround(device.height() * ctx.dpr))));
    if (p.worldTransform().isScaling() || px == image.size()) {
        p.drawImage(shown, image);
        return;
    }
    p.drawImage(shown, scaledFor(image, px));
}

} // namespace qui
