#pragma once
#include "Geometry.h"

#include <QColor>
#include <optional>

namespace qui {

enum class Weight { regular = 400, medium = 500, semibold = 600, bold = 700 };
// Standard and rounded draw in Inter; monospaced in DejaVu Sans Mono.
enum class Design { standard, rounded, monospaced };
enum class Truncation { head, middle, tail };
enum class TextAlign { leading, center, trailing };

struct Font {
    double size = 13;
    Weight weight = Weight::regular;
    Design design = Design::standard;
    bool monospacedDigit = false; // every digit in a cell as wide as the widest digit
    bool operator==(const Font&) const = default;
};

// The values inherited down the tree.
struct Env {
    Font font;
    QColor foreground = QColor(255, 255, 255);
    std::optional<int> lineLimit;
    Truncation truncation = Truncation::tail;
    TextAlign multilineAlignment = TextAlign::leading;
    double minimumScaleFactor = 1;
    bool strikethrough = false;
    // Each character drawn as its own glyph, without the font's contextual alternates and
    // ligatures, for names and codes that must read as typed ("9x16" is not "9×16").
    bool literalGlyphs = false;
    QColor tint = QColor(0x0A, 0x84, 0xFF);
};

// What one environment modifier changes; unset fields inherit.
struct EnvPatch {
    std::optional<Font> font{};
    std::optional<bool> monospacedDigit{};
    std::optional<QColor> foreground{};
    std::optional<std::optional<int>> lineLimit{};
    std::optional<Truncation> truncation{};
    std::optional<TextAlign> multilineAlignment{};
    std::optional<double> minimumScaleFactor{};
    std::optional<bool> strikethrough{};
    std::optional<bool> literalGlyphs{};
    std::optional<QColor> tint{};

    void applyTo(Env& e) const {
        if (font) e.font = *font;
        if (monospacedDigit) e.font.monospacedDigit = *monospacedDigit;
        if (foreground) e.foreground = *foreground;
        if (lineLimit) e.lineLimit = *lineLimit;
        if (truncation) e.truncation = *truncation;
        if (multilineAlignment) e.multilineAlignment = *multilineAlignment;
        if (minimumScaleFactor) e.minimumScaleFactor = *minimumScaleFactor;
        if (strikethrough) e.strikethrough = *strikethrough;
        if (literalGlyphs) e.literalGlyphs = *literalGlyphs;
        if (tint) e.tint = *tint;
    }
    // Adds an outer patch: the values already set here are nearer the view and win.
    void addOuter(const EnvPatch& o) {
        if (!font && o.font) font = o.font;
        if (!monospacedDigit && o.monospacedDigit) monospacedDigit = o.monospacedDigit;
        if (!foreground) foreground = o.foreground;
        if (!lineLimit) lineLimit = o.lineLimit;
        if (!truncation) truncation = o.truncation;
        if (!multilineAlignment) multilineAlignment = o.multilineAlignment;
        if (!minimumScaleFactor) minimumScaleFactor = o.minimumScaleFactor;
        if (!strikethrough) strikethrough = o.strikethrough;
        if (!literalGlyphs) literalGlyphs = o.literalGlyphs;
        if (!tint) tint = o.tint;
    }
};

// The named colours of the always-dark body.
inline QColor white(double opacity = 1) {
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}
inline QColor black(double opacity = 1) {
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}
inline const QColor clear = QColor(0, 0, 0, 0);
inline const QColor green = QColor(0x30, 0xD1, 0x58);
inline const QColor red = QColor(0xFF, 0x45, 0x3A);
inline const QColor orange = QColor(0xFF, 0x9F, 0x0A);
inline const QColor yellow = QColor(0xFF, 0xD6, 0x0A);
inline const QColor blue = QColor(0x0A, 0x84, 0xFF);
inline const QColor purple = QColor(0xBF, 0x5A, 0xF2);
inline const QColor teal = QColor(0x40, 0xC8, 0xE0);

} // namespace qui
