#pragma once

// A point on the desktop, in the window system's virtual-desktop coordinates: origin at the top left
// of the desktop, y growing downwards, units of logical pixels (the units windows are placed in).
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A rectangle in the same coordinates. `minY` is its top edge and `maxY` its bottom edge.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double midX() const { return x + width / 2; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midY() const { return y + height / 2; }

    // Half-open on both axes, so neighbouring rectangles never both hold a point.
    bool contains(ScreenPoint p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Grown by `dx` on the left and right and by `dy` above and below.
    ScreenRect outset(double dx, double dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }

    bool operator==(const ScreenRect&) const = default;
};
