#pragma once
#include "Environment.h"

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

namespace qui {

// One symbol name the pages use, and the Material Icons glyph that draws it.
struct SymbolGlyph {
    std::string_view name;     // the symbol name the pages write (SF Symbols names)
    std::string_view material; // the Material Icons name
    char32_t codepoint;        // that icon's code point in MaterialIcons-Regular.ttf
};

std::span<const SymbolGlyph> symbolTable();
const SymbolGlyph* findSymbol(std::string_view name);

// The icon font file.
QString materialIconsFile();

// The glyph of `name` at font size `size`, centred in a size × size box at the origin; empty when the
// name is unknown or the font is missing.
QPainterPath symbolPath(std::string_view name, double size);
// Draws the symbol filled with `color`; heavier weights thicken the outline.
void drawSymbol(QPainter& p, std::string_view name, const QRectF& box, double size, Weight weight,
                const QColor& color);
// A picture of the symbol (for menus and the status item).
QImage symbolImage(std::string_view name, double size, const QColor& color, double scale = 2);

} // namespace qui
