#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Enhanced metafiles (EMF, EMF+): the drawings Word keeps for charts, object previews and pictures
// pasted from other programs, made of drawing records rather than pixels.

// Whether `bytes` start with an EMF header record.
bool isEmf(std::string_view bytes);

// The width and height the header gives the picture, in points; nothing when it gives no size or
// one no page could hold (more than a metre and a half on a side).
std::optional<std::pair<double, double>> emfSize(std::string_view emf);

// The picture drawn by libemf2svg as SVG. Nothing when it has no size (above) or bounds in device
// pixels larger than its frame could be at a printer's resolution, when it holds text
// set by glyph index (which the library can't draw without harm to the process), when the library
// refuses the records, or when what it writes is larger than any real picture's drawing.
std::optional<std::string> emfAsSvg(std::string_view emf);
