#pragma once
#include <optional>
#include <string>
#include <string_view>

// Whether `bytes` are a Windows metafile, enhanced (EMF) or not (WMF).
bool isMetafile(std::string_view bytes);

struct DrawnMetafile {
    std::string png;
    double width = 0, height = 0; // the size the metafile gives itself, in points
};

// A metafile drawn into pixels and encoded as PNG, with four pixels a point along the longer side
// it is shown at (`shownLongest` points, or its own size when 0) and at most 1600; nothing when it
// can't be drawn (see EmfPicture.h and WmfPicture.h).
std::optional<DrawnMetafile> drawnMetafile(std::string_view bytes, double shownLongest = 0);
