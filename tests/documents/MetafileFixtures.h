#pragma once
#include <cstdint>
#include <string>

// Small Windows metafiles written record by record: a rectangle of one colour filling the whole
// picture, without an outline, so a drawing that reaches the page shows as that colour.
namespace metafile_fixtures {
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// An enhanced metafile of `width` × `height` screen pixels (96 an inch); `frame` overrides the
// size in hundredths of a millimetre that the header gives.
std::string filledEmf(int width, int height, Rgb colour, int frameWidth = 0, int frameHeight = 0);
// The same with a line of text drawn over the rectangle, its characters given as glyph indices
// of the font (as programs that shape text write them) or as characters.
std::string filledEmfWithText(int width, int height, Rgb colour, const std::u16string& text, bool glyphIndices);
// A Windows metafile of `width` × `height` points, with the placeable header files on disk have.
std::string filledPlaceableWmf(int width, int height, Rgb colour);
// The same drawing with the plain header only, as RTF and older packages hold it.
std::string filledWmf(int width, int height, Rgb colour);
} // namespace metafile_fixtures
