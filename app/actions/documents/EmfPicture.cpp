#include "EmfPicture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <memory>

namespace {
constexpr size_t headerSize = 88;
// A metre and a half on a side, in the header's hundredths of a millimetre: more than a poster.
constexpr std::int64_t largestFrame = 150000;
// A metre and a half at 600 pixels an inch, a printer's.
constexpr std::int64_t largestBounds = 36000;
// Drawing records give at most a few dozen bytes of SVG each; beyond this the output is runaway.
constexpr size_t largestSvg = size_t(16) << 20;

std::uint32_t uint32At(std::string_view bytes, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(bytes[at + size_t(i)]);
    return v;
}

std::int32_t int32At(std::string_view bytes, size_t at) {
    return std::int32_t(uint32At(bytes, at));
}

// Whether the library can draw every record without reaching text set by glyph index. To turn
// glyph indices back into characters it looks the font up through fontconfig and then shuts
// fontconfig down for the whole process, under the fonts the page layout still holds, which ends
// the process. The records are walked as the library walks them: by each record's size, up to
// the end-of-file record; a record that runs past the end ends the drawing there.
bool drawableRecords(std::string_view emf) {
    constexpr std::uint32_t endOfFile = 14, textA = 83, textW = 84;
    constexpr std::uint32_t glyphIndices = 0x10;
    // Type, size, bounds, graphics mode and scales, then the text's reference point, length and
    // offset before its options.
    constexpr size_t textOptionsAt = 8 + 16 + 12 + 8 + 4 + 4;
    size_t at = 0;
    while (at + 8 <= emf.size()) {
        const std::uint32_t type = uint32At(emf, at), size = uint32At(emf, at + 4);
        if (size < 8 || size > emf.size() - at) return true;
        if (type == endOfFile) return true;
        if (type == textA || type == textW) {
            if (size < textOptionsAt + 4) return false;
            if (uint32At(emf, at + textOptionsAt) & glyphIndices) return false;
        }
        at += size;
    }
    return true;
}
} // namespace

bool isEmf(std::string_view bytes) {
    return bytes.size() >= headerSize && int32At(bytes, 0) == 1 && bytes.substr(40, 4) == " EMF";
}

std::optional<std::pair<double, double>> emfSize(std::string_view emf) {
    if (!isEmf(emf)) return std::nullopt;
    // rclFrame: the picture's extent in hundredths of a millimetre, which the drawing is scaled to.
    const std::int64_t width = std::int64_t(int32At(emf, 32)) - int32At(emf, 24);
    const std::int64_t height = std::int64_t(int32At(emf, 36)) - int32At(emf, 28);
    if (width <= 0 || height <= 0 || width > largestFrame || height > largestFrame) return std::nullopt;
    const double pointsPerUnit = 72 / 2540.0;
    return std::pair{double(width) * pointsPerUnit, double(height) * pointsPerUnit};
}

std::optional<std::string> emfAsSvg(std::string_view emf) {
    if (!emfSize(emf) || !drawableRecords(emf)) return std::nullopt;
    // rclBounds: the drawing's extent in device pixels, which the SVG takes as its size.
    const std::int64_t width = std::int64_t(int32At(emf, 16)) - int32At(emf, 8);
    const std::int64_t height = std::int64_t(int32At(emf, 20)) - int32At(emf, 12);
    if (width < 0 || height < 0 || width > largestBounds || height > largestBounds) return std::nullopt;
    generatorOptions options{};
    options.emfplus = true;
    options.svgDelimiter = true;
    // The library takes a writable buffer: it gets a copy of its own.
    std::string records(emf);
    // It reads a record's type and size before it checks they fit: room for them past the end.
    records.reserve(records.size() + 8);
    char* svg = nullptr;
    size_t length = 0;
    const int drawn = emf2svg(records.data(), records.size(), &svg, &length, &options);
    std::unique_ptr<char, decltype(&std::free)> owned(svg, std::free);
    if (drawn != 1 || !svg || length == 0 || length > largestSvg) return std::nullopt;
    return std::string(svg, length);
}
