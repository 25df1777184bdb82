#pragma once
#include "Environment.h"

#include <QFont>
#include <QString>

namespace qui {

// The family that stands in for the system font ("Inter" when installed).
QString systemFamily();
// The family of the monospaced design ("DejaVu Sans Mono").
QString monospacedFamily();
// The Qt font for a font of the view kit. Sizes are in points (logical pixels) and rounded to whole
// pixels, so layout does not depend on the device's dots per inch.
QFont qtFont(const Font& f);

} // namespace qui
