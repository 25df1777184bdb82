#pragma once
#include <string_view>

// What the PDF text conversions need to know of Unicode characters, without a Unicode library: the
// text path loads nothing but poppler.
namespace text_chars {
// White space and line breaks: the space separators, the line and paragraph separators, the ASCII
// controls from tab to carriage return and NEL (U+0085).
bool isSpace(char32_t c);

// Invisible formatting characters of the Basic Multilingual Plane (general category Cf): the soft
// hyphen, the direction marks and embeddings, zero-width joiners, the byte-order mark...
bool isFormat(char32_t c);

// The number of UTF-16 code units of UTF-8 text that are neither white space nor formatting
// characters (a character beyond the Basic Multilingual Plane counts twice, a byte that is not
// UTF-8 once).
long visibleUnits(std::string_view utf8);

// Whether UTF-8 text is white space only (an empty text is); a byte that is not UTF-8 is not blank.
bool isBlank(std::string_view utf8);
} // namespace text_chars
