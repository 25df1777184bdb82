#pragma once
#include "ui/View.h"

#include <QImage>
#include <optional>

// The current track's artwork as a square with continuous corners, scaled to fill it; without
// artwork (or before its picture is decoded: ArtworkPicture), a dim square with a music note at 0.42
// of its side.
qui::View ArtworkView(const std::optional<QImage>& image, double size, double corner);
