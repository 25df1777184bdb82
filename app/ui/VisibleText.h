#pragma once
#include "Environment.h"

#include <QString>

namespace qui {

// How much of a text one line can show, in UTF-16 code units: far beyond the width of any row or
// screen (2,048 of the narrowest glyphs are wider than the widest screen, and a family emoji of
// eleven units still leaves more than a hundred pictures), yet small enough to lay out at once.
inline constexpr qsizetype unitsPerVisibleLine = 2048;

// The part of `text` that `lines` lines can show when truncated at `truncation`'s side: the text
// itself when it is short enough, else its start, its end or both ends, kept to
// `lines` × unitsPerVisibleLine code units, cut between user-perceived characters (never inside a
// surrogate pair, a letter with its combining marks or a flag), with "…" where the text was cut.
// Only a single character too long to fit in the bound (one letter under thousands of marks) is
// cut inside, between code points. Laying out this part gives what laying out the whole would: the
// cut lies beyond anything a row shows, and the cut text still ends in "…" when it fits.
QString visiblePart(const QString& text, int lines, Truncation truncation);

} // namespace qui
