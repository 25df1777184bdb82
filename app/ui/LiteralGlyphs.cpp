#include "LiteralGlyphs.h"

#include <QGlyphRun>
#include <QTextLayout>

namespace qui {
namespace {

bool scriptDrawsUnshaped(QChar::Script script) {
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

bool drawsUnshaped(char32_t c) {
    const bool hangulSyllable = c >= 0xAC00 && c <= 0xD7A3;
    const bool regionalIndicator = c >= 0x1F1E6 && c <= 0x1F1FF; // pairs make flags
    const bool skinTone = c >= 0x1F3FB && c <= 0x1F3FF;
    if (regionalIndicator || skinTone) return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format: // joiners, direction marks, tags
        return false;
    default:
        break;
    }
    return hangulSyllable || scriptDrawsUnshaped(QChar::script(c));
}

// The glyphs of `text` in `font` in drawing order, one line without a width.
QList<quint32> glyphsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

} // namespace

bool drawsCorrectlyUnshaped(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (!drawsUnshaped(c)) return false;
    return true;
}

QFont literalFont(const QString& text, QFont font) {
    if (!drawsCorrectlyUnshaped(text)) return font;
    QFont unshaped = font;
    unshaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return glyphsOf(text, font) == glyphsOf(text, unshaped) ? font : unshaped;
}

} // namespace qui
