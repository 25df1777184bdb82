#pragma once
#include <QColor>
#include <cmath>

// Colours as the views draw them: the same RGB, and opacities that agree to half a percent (opacities
// pass through floating-point arithmetic on their way to the drawing).
inline bool sameColor(const QColor& a, const QColor& b) {
    return std::abs(a.alphaF() - b.alphaF()) < 0.005 && a.rgb() == b.rgb();
}
