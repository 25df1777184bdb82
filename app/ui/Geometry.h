#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <limits>
#include <optional>

namespace qui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Axis { horizontal, vertical };

// A size offered to a child. Absent = "your ideal size", 0 = "your minimum", infinity = "your maximum".
struct Proposal {
    std::optional<double> width;
    std::optional<double> height;

    std::optional<double> along(Axis a) const { return a == Axis::horizontal ? width : height; }
    std::optional<double> across(Axis a) const { return a == Axis::horizontal ? height : width; }
    static Proposal make(Axis a, std::optional<double> along, std::optional<double> across) {
        return a == Axis::horizontal ? Proposal{along, across} : Proposal{across, along};
    }
    static Proposal of(QSizeF s) { return {s.width(), s.height()}; }
    bool operator==(const Proposal&) const = default;
};

inline double along(QSizeF s, Axis a) {
    return a == Axis::horizontal ? s.width() : s.height();
}
inline double across(QSizeF s, Axis a) {
    return a == Axis::horizontal ? s.height() : s.width();
}
inline QSizeF sizeOf(Axis a, double along, double across) {
    return a == Axis::horizontal ? QSizeF(along, across) : QSizeF(across, along);
}

// Horizontal alignment (of a vertical stack's children, of text lines).
enum class Align { leading, center, trailing };
// Vertical alignment (of a horizontal stack's children).
enum class VAlign { top, center, bottom };

// Two-dimensional alignment of a child inside a frame, an overlay or a z-stack.
struct Alignment {
    Align h = Align::center;
    VAlign v = VAlign::center;
    bool operator==(const Alignment&) const = default;

    static const Alignment center, top, bottom, leading, trailing, topLeading, topTrailing, bottomLeading,
        bottomTrailing;
};
inline constexpr Alignment Alignment::center{Align::center, VAlign::center};
inline constexpr Alignment Alignment::top{Align::center, VAlign::top};
inline constexpr Alignment Alignment::bottom{Align::center, VAlign::bottom};
inline constexpr Alignment Alignment::leading{Align::leading, VAlign::center};
inline constexpr Alignment Alignment::trailing{Align::trailing, VAlign::center};
inline constexpr Alignment Alignment::topLeading{Align::leading, VAlign::top};
inline constexpr Alignment Alignment::topTrailing{Align::trailing, VAlign::top};
inline constexpr Alignment Alignment::bottomLeading{Align::leading, VAlign::bottom};
inline constexpr Alignment Alignment::bottomTrailing{Align::trailing, VAlign::bottom};

inline double alignOffset(Align a, double free) {
    return a == Align::leading ? 0 : a == Align::center ? free / 2 : free;
}
inline double alignOffset(VAlign a, double free) {
    return a == VAlign::top ? 0 : a == VAlign::center ? free / 2 : free;
}
// The rectangle of a child of `size` aligned inside `in`.
inline QRectF alignedRect(QSizeF size, const QRectF& in, Alignment a) {
    return QRectF(in.x() + alignOffset(a.h, in.width() - size.width()),
                  in.y() + alignOffset(a.v, in.height() - size.height()), size.width(), size.height());
}

// A point relative to a rectangle: (0, 0) its top-leading corner, (1, 1) its bottom-trailing one.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    bool operator==(const UnitPoint&) const = default;
    QPointF in(const QRectF& r) const { return {r.x() + x * r.width(), r.y() + y * r.height()}; }

    static const UnitPoint center, top, bottom, leading, trailing, topLeading, topTrailing, bottomLeading,
        bottomTrailing;
};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

enum class Edge { top, leading, bottom, trailing };

// A set of edges for padding.
enum class Edges : std::uint8_t {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 2 | 8,
    vertical = 1 | 4,
    all = 15
};
inline bool has(Edges set, Edges e) {
    return (unsigned(set) & unsigned(e)) != 0;
}

struct Insets {
    double top = 0, leading = 0, bottom = 0, trailing = 0;
    Insets() = default;
    Insets(double all) : top(all), leading(all), bottom(all), trailing(all) {}
    Insets(double t, double l, double b, double r) : top(t), leading(l), bottom(b), trailing(r) {}
    Insets(Edges e, double v)
        : top(has(e, Edges::top) ? v : 0), leading(has(e, Edges::leading) ? v : 0),
          bottom(has(e, Edges::bottom) ? v : 0), trailing(has(e, Edges::trailing) ? v : 0) {}
    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
    bool operator==(const Insets&) const = default;
};

} // namespace qui
