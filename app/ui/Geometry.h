#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <limits>
#include <optional>

namespace qui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Axis { Horizontal, Vertical };

// A size offered to a child. Absent = "your ideal size", 0 = "your minimum", infinity = "your maximum".
struct Proposal {
    std::optional<double> width;
    std::optional<double> height;

    std::optional<double> along(Axis a) const { return a == Axis::Horizontal ? width : height; }
    std::optional<double> across(Axis a) const { return a == Axis::Horizontal ? height : width; }
    static Proposal make(Axis a, std::optional<double> along, std::optional<double> across) {
        return a == Axis::Horizontal ? Proposal{along, across} : Proposal{across, along};
    }
    static Proposal of(QSizeF s) { return {s.width(), s.height()}; }
    bool operator==(const Proposal&) const = default;
};

inline double along(QSizeF s, Axis a) {
    return a == Axis::Horizontal ? s.width() : s.height();
}
inline double across(QSizeF s, Axis a) {
    return a == Axis::Horizontal ? s.height() : s.width();
}
inline QSizeF sizeOf(Axis a, double along, double across) {
    return a == Axis::Horizontal ? QSizeF(along, across) : QSizeF(across, along);
}

// Horizontal alignment (of a vertical stack's children, of text lines).
enum class Align { Leading, Center, Trailing };
// Vertical alignment (of a horizontal stack's children).
enum class VAlign { Top, Center, Bottom };

// Two-dimensional alignment of a child inside a frame, an overlay or a z-stack.
struct Alignment {
    Align h = Align::Center;
    VAlign v = VAlign::Center;
    bool operator==(const Alignment&) const = default;

    static const Alignment Center, Top, Bottom, Leading, Trailing, TopLeading, TopTrailing, BottomLeading,
        BottomTrailing;
};
inline constexpr Alignment Alignment::Center{Align::Center, VAlign::Center};
inline constexpr Alignment Alignment::Top{Align::Center, VAlign::Top};
inline constexpr Alignment Alignment::Bottom{Align::Center, VAlign::Bottom};
inline constexpr Alignment Alignment::Leading{Align::Leading, VAlign::Center};
inline constexpr Alignment Alignment::Trailing{Align::Trailing, VAlign::Center};
inline constexpr Alignment Alignment::TopLeading{Align::Leading, VAlign::Top};
inline constexpr Alignment Alignment::TopTrailing{Align::Trailing, VAlign::Top};
inline constexpr Alignment Alignment::BottomLeading{Align::Leading, VAlign::Bottom};
inline constexpr Alignment Alignment::BottomTrailing{Align::Trailing, VAlign::Bottom};

inline double alignOffset(Align a, double free) {
    return a == Align::Leading ? 0 : a == Align::Center ? free / 2 : free;
}
inline double alignOffset(VAlign a, double free) {
    return a == VAlign::Top ? 0 : a == VAlign::Center ? free / 2 : free;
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

enum class Edge { Top, Leading, Bottom, Trailing };

// A set of edges for padding.
enum class Edges : std::uint8_t {
    Top = 1,
    Leading = 2,
    Bottom = 4,
    Trailing = 8,
    Horizontal = 2 | 8,
    Vertical = 1 | 4,
    All = 15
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
        : top(has(e, Edges::Top) ? v : 0), leading(has(e, Edges::Leading) ? v : 0),
          bottom(has(e, Edges::Bottom) ? v : 0), trailing(has(e, Edges::Trailing) ? v : 0) {}
    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
    bool operator==(const Insets&) const = default;
};

} // namespace qui
