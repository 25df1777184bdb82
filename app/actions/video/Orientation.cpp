#include "Orientation.h"

#include <cstddef>
#include <cstring>

using std::ptrdiff_t;

namespace {
int snap(double v, double scale) {
    const double r = scale > 0 ? v / scale : v;
    return r > 0.5 ? 1 : (r < -0.5 ? -1 : 0);
}
} // namespace

Orientation Orientation::of(const AffineTransform& t) {
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    Orientation o{snap(t.a, scale), snap(t.b, scale), snap(t.c, scale), snap(t.d, scale)};
    // A degenerate matrix counts as none at all.
    if (o.a * o.d - o.b * o.c == 0) return {};
    return o;
}

Orientation Orientation::inverted() const {
    const int det = a * d - b * c; // ±1, so the inverse is integral
    return {d * det, -b * det, -c * det, a * det};
}

void orientPlane(const std::uint8_t* src, int srcStride, int width, int height, int bytesPerPixel,
                 Orientation o, std::uint8_t* dst, int dstStride) {
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    if (o.isIdentity()) {
        for (int y = 0; y < height; ++y)
            std::memcpy(dst + ptrdiff_t(y) * dstStride, src + ptrdiff_t(y) * srcStride, rowBytes);
        return;
    }
    // Where source pixel (0, 0) lands, and how far one step along x or y moves in the destination.
    const int u0 = (o.a < 0 ? width - 1 : 0) + (o.c < 0 ? height - 1 : 0);
    const int v0 = (o.b < 0 ? width - 1 : 0) + (o.d < 0 ? height - 1 : 0);
    const ptrdiff_t stepX = ptrdiff_t(o.a) * bytesPerPixel + ptrdiff_t(o.b) * dstStride;
    const ptrdiff_t stepY = ptrdiff_t(o.c) * bytesPerPixel + ptrdiff_t(o.d) * dstStride;
    std::uint8_t* origin = dst + ptrdiff_t(v0) * dstStride + ptrdiff_t(u0) * bytesPerPixel;
    // Blocks keep both the reads and the scattered writes inside the cache.
    constexpr int block = 32;
    for (int by = 0; by < height; by += block) {
        const int yEnd = std::min(height, by + block);
        for (int bx = 0; bx < width; bx += block) {
            const int xEnd = std::min(width, bx + block);
            for (int y = by; y < yEnd; ++y) {
                const std::uint8_t* in = src + ptrdiff_t(y) * srcStride + ptrdiff_t(bx) * bytesPerPixel;
                std::uint8_t* out = origin + ptrdiff_t(y) * stepY + ptrdiff_t(bx) * stepX;
                if (bytesPerPixel == 1) {
                    for (int x = bx; x < xEnd; ++x, ++in, out += stepX)
                        *out = *in;
                } else {
                    for (int x = bx; x < xEnd; ++x, in += bytesPerPixel, out += stepX)
                        std::memcpy(out, in, size_t(bytesPerPixel));
                }
            }
        }
    }
}
