#pragma once
#include "AffineTransform.h"

#include <cstdint>

// One of the eight ways a picture can be turned by quarter turns and mirrored: the part of a
// track's matrix that pixels care about. (x, y) goes to (a·x + c·y, b·x + d·y) with every entry
// -1, 0 or 1, then moved so that the picture starts at the origin.
struct Orientation {
    int a = 1, b = 0, c = 0, d = 1;

    // The nearest quarter-turn orientation of a map's linear part (scale is ignored).
    static Orientation of(const AffineTransform& t);

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool swapsAxes() const { return a == 0; }
    Orientation inverted() const;
    bool operator==(const Orientation&) const = default;
};

// Copies a plane of `width` × `height` pixels of `bytesPerPixel` bytes into `dst` turned by
// `orientation`; `dst` is height × width when the orientation swaps the axes.
void orientPlane(const std::uint8_t* src, int srcStride, int width, int height, int bytesPerPixel,
                 Orientation orientation, std::uint8_t* dst, int dstStride);
