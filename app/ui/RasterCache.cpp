#include "RasterCache.h"

#include "Node.h"

#include <cmath>
#include <list>
#include <unordered_map>

namespace qui {
namespace {

// A whole open body at two pixels per point fits; the cache as a whole stays within a budget.
constexpr int maxPixels = 1300 * 700;
constexpr qsizetype budget = 48 << 20;

struct Cache {
    struct Entry {
        QImage image;
        std::list<std::uint64_t>::iterator age;
    };
    std::unordered_map<std::uint64_t, Entry> entries;
    std::list<std::uint64_t> ages; // most recent first
    qsizetype bytes = 0;

    const QImage* find(std::uint64_t k) {
        auto it = entries.find(k);
        if (it == entries.end()) return nullptr;
        ages.splice(ages.begin(), ages, it->second.age);
        return &it->second.image;
    }
    const QImage* add(std::uint64_t k, QImage img) {
        while (!ages.empty() && bytes + img.sizeInBytes() > budget) {
            bytes -= entries.at(ages.back()).image.sizeInBytes();
            entries.erase(ages.back());
            ages.pop_back();
        }
        bytes += img.sizeInBytes();
        ages.push_front(k);
        return &entries.emplace(k, Entry{std::move(img), ages.begin()}).first->second.image;
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

bool drawCached(QPainter& p, std::uint64_t key, const QRectF& bounds,
                const std::function<void(QPainter&)>& paint) {
    const QTransform& t = p.worldTransform();
    if (t.type() > QTransform::TxTranslate || bounds.isEmpty()) return false;
    const double dpr = p.device()->devicePixelRatioF();
    // The picture's pixel grid: its top-left device pixel and the quarter-pixel phase within it.
    QRectF device = t.mapRect(bounds.adjusted(-1, -1, 1, 1));
    double x = device.left() * dpr, y = device.top() * dpr;
    long long qx = std::llround(x * 4), qy = std::llround(y * 4); // in quarter pixels
    double px = double(qx >> 2), py = double(qy >> 2);
    int phaseX = int(qx & 3), phaseY = int(qy & 3);
    int w = int(std::ceil(device.width() * dpr)) + 1, h = int(std::ceil(device.height() * dpr)) + 1;
    if (w * h > maxPixels) return false;
    std::uint64_t k = mixHash(mixHash(key, std::uint64_t(w) << 32 | std::uint64_t(h)),
                              std::uint64_t(phaseX * 4 + phaseY) ^ std::hash<double>{}(dpr));
    const QImage* img = cache().find(k);
    if (!img) {
        QImage fresh(w, h, QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        {
            QPainter ip(&fresh);
            ip.setRenderHints(p.renderHints());
            // Picture pixel = device pixel - (x, y) + the quantised phase, so that copying it at the
            // whole pixel (px, py) puts every pixel within an eighth of a pixel of where it belongs.
            ip.setTransform(t * QTransform::fromScale(dpr, dpr) *
                            QTransform::fromTranslate(-x + phaseX / 4.0, -y + phaseY / 4.0));
            paint(ip);
        }
        fresh.setDevicePixelRatio(dpr);
        img = cache().add(k, std::move(fresh));
    }
    p.save();
    p.setTransform(QTransform());
    p.drawImage(QPointF(px / dpr, py / dpr), *img);
    p.restore();
    return true;
}

} // namespace qui
