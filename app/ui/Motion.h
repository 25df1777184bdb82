#pragma once
#include "core/Animation.h"

namespace qui {

// y of the cubic Bézier timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1) at the time fraction x.
double cubicBezier(double x1, double y1, double x2, double y2, double x);
// dy/dx of the same curve at x.
double cubicBezierSlope(double x1, double y1, double x2, double y2, double x);

// Displacement from the target and velocity of a unit-mass spring with stiffness (2π / response)²
// and damping 4π·dampingFraction / response, released at displacement x0 with velocity v0.
struct SpringPoint {
    double x = 0;
    double v = 0;
};
SpringPoint springAt(double response, double dampingFraction, double x0, double v0, double t);

// One animatable value moving from `from` to `to` along an animation curve, started at `start`.
class Motion {
public:
    Motion() = default;
    // `velocity` is the value's velocity now; springs keep it, timing curves start from rest.
    Motion(const Animation& curve, double from, double to, double velocity, double start);

    double valueAt(double now) const;
    double velocityAt(double now) const;
    bool finishedAt(double now) const;
    double target() const { return to_; }
    const Animation& animation() const { return curve_; }
    // The same motion with its start and end moved by `delta`: a value measured from another origin.
    void shift(double delta) {
        from_ += delta;
        to_ += delta;
    }

private:
    double fraction(double now) const;
    Animation curve_;
    double from_ = 0, to_ = 0, v0_ = 0, start_ = 0;
};

} // namespace qui
