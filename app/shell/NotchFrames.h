#pragma once
#include "core/ScreenRect.h"

// The frames of the notch's shapes and of its panel, from the measured notch (or band) and the
// presentation. Coordinates as in ScreenRect: the top of the screen is the smallest y.
namespace notch_frames {

// How far the open panel reaches beyond the open shape on the left and right, and below it: room
// for the shape's shadow and springy overshoot.
constexpr double panelSideMargin = 24;
constexpr double panelBottomMargin = 30;
// In the island presentation the open shape hangs this far below the band.
constexpr double islandDrop = 5;

// The collapsed island tag, centred on the band both ways.
ScreenRect tag(const ScreenRect& notch, bool playing, bool timing);
// The collapsed notch: the tag in the island presentation, else a strip as tall as the notch and
// widened equally on both sides.
ScreenRect collapsed(const ScreenRect& notch, bool island, bool playing, bool timing);
// The open shape: 560 wide and 208 plus the top strip tall, centred on the notch and hanging from the
// top edge of the screen (from 5 below the band in the island presentation).
ScreenRect openShape(const ScreenRect& notch, bool island);
// The panel's frame while open: the open shape with the margins above; same top.
ScreenRect openPanel(const ScreenRect& notch, bool island);
// Where the pointer counts as on the closed notch: the tag grown by 4 on every side in the island
// presentation, else the notch grown by 4 to the left and right and by 3 above and below.
ScreenRect hotArea(const ScreenRect& notch, bool island, bool playing, bool timing);
// Where the pointer counts as inside the open notch: the open shape grown by 14 on every side.
ScreenRect openArea(const ScreenRect& notch, bool island);

} // namespace notch_frames
