#pragma once
#include "shell/NotchModel.h"
#include "ui/View.h"

#include <QSizeF>

// The picture a snapshot draws around the notch's root view: a blue-to-purple backdrop, the root view
// hanging from the top centre where the panel would put it, and in the island presentation an
// imitation of the physical island (a black capsule with a camera dot) drawn over it.
namespace snapshot {

// 620 points wide; 300 tall in the island presentation, where the open shape hangs below the band,
// else 270.
QSizeF pictureSize(const NotchModel& model);

// How far the root view moves down: nothing under a notch; in the island presentation below the band
// while open, and centred on the band while collapsed.
double rootOffset(const NotchModel& model);

qui::View picture(const NotchModel& model, const qui::View& root);

} // namespace snapshot
