#include "NotchShape.h"

#include <algorithm>

QPainterPath NotchShape::path(const QRectF& rect) const {
    const double r = radius;
    const double t = std::min(r, 6.0);
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    QPainterPath p;
    p.moveTo(minX, minY);
    p.quadTo(minX + t, minY, minX + t, minY + t);
    p.lineTo(minX + t, maxY - r);
    p.quadTo(minX + t, maxY, minX + t + r, maxY);
    p.lineTo(maxX - t - r, maxY);
    p.quadTo(maxX - t, maxY, maxX - t, maxY - r);
    p.lineTo(maxX - t, minY + t);
    p.quadTo(maxX - t, minY, maxX, minY);
    p.closeSubpath();
    return p;
}
