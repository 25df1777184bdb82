#pragma once
#include "ui/Shapes.h"

// The outline of the black body over a display notch: flush with the top edge, flaring outwards into
// the screen edge at both top corners (concave, t = min(radius, 6) points), turning inwards with
// quadratic convex corners of `radius` at the bottom. The radius is its animatable value.
class NotchShape : public qui::ShapeBase<NotchShape> {
public:
    explicit NotchShape(double radius) : radius(radius) {}

    QPainterPath path(const QRectF& rect) const override;
    std::vector<double> animatableData() const override { return {radius}; }
    void setAnimatableData(const std::vector<double>& data) override {
        if (!data.empty()) radius = data[0];
    }

    double radius;
};
