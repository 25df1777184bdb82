#pragma once
#include <optional>
#include <string>
#include <string_view>

// Windows metafiles (WMF): the drawings older Word files and RTF keep for pictures and for the
// previews of embedded objects, made of drawing records rather than pixels.

// Whether `bytes` start as a WMF does: with the placeable header or with the plain one.
bool isWmf(std::string_view bytes);

struct PlayedWmf {
    std::string png;              // on white
    double width = 0, height = 0; // the size the metafile gives itself, in points
};

// The picture drawn by libwmf on white and encoded as PNG, with `pixelsPerPoint` along the longer side
// it is shown at (`shownLongest` points, or its own size when 0), and from `shortest` to `longest`
// pixels.
// Nothing when the records give no extent or one no page could hold, place a bitmap with a
// negative or empty extent or a bitmap that overruns its record, or the library fails on them.
std::optional<PlayedWmf> wmfPicture(std::string_view wmf, double shownLongest, double pixelsPerPoint,
                                    int shortest, int longest);
