#pragma once
#include <QFont>
#include <QString>

namespace qui {

// Whether `text` draws correctly glyph by glyph, without shaping: every character belongs to a
// script whose letters need no joining, reordering or mark placement (Latin, Greek, Cyrillic, Han,
// kana, Hangul syllables, digits, punctuation and symbols), and nothing in it asks the font to
// combine characters (combining marks, joiners, variation selectors, flags, skin tones).
bool drawsCorrectlyUnshaped(const QString& text);

// `font` for drawing `text` as typed. When shaping would put other glyphs in place of the
// characters (Inter's contextual "×" between digits, its arrow for "->") and the text draws
// correctly without shaping, the answer skips shaping; otherwise it is `font` itself, which keeps
// kerning, and the shaping that scripts such as Arabic or Devanagari need.
QFont literalFont(const QString& text, QFont font);

} // namespace qui
