#include "Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qui {
namespace {

double bezier(double a, double b, double t) {
    // One coordinate of the curve with end points 0 and 1 and control values a and b.
    double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
double bezierDerivative(double a, double b, double t) {
    double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}
// The curve parameter whose x coordinate is x.
double solveParameter(double x1, double x2, double x) {
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(x1, x2, t) - x;
        if (std::abs(err) < 1e-12) return t;
        double d = bezierDerivative(x1, x2, t);
        if (std::abs(d) < 1e-6) break;
        t -= err / d;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double v = bezier(x1, x2, t);
        if (std::abs(v - x) < 1e-9) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return t;
}

struct BezierPoints {
    double x1, y1, x2, y2;
};
BezierPoints pointsOf(Animation::Curve c) {
    switch (c) {
    case Animation::Curve::easeIn:
        return {0.42, 0, 1, 1};
    case Animation::Curve::easeOut:
        return {0, 0, 0.58, 1};
    case Animation::Curve::easeInOut:
        return {0.42, 0, 0.58, 1};
    default:
        return {0, 0, 1, 1};
    }
}

} // namespace

double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return bezier(y1, y2, solveParameter(x1, x2, x));
}

double cubicBezierSlope(double x1, double y1, double x2, double y2, double x) {
    x = std::clamp(x, 0.0, 1.0);
    double t = solveParameter(x1, x2, x);
    double dx = bezierDerivative(x1, x2, t);
    double dy = bezierDerivative(y1, y2, t);
    return std::abs(dx) < 1e-9 ? 0 : dy / dx;
}

SpringPoint springAt(double response, double zeta, double x0, double v0, double t) {
    double w0 = 2 * std::numbers::pi / response;
    if (zeta < 1) {
        double a = zeta * w0;
        double wd = w0 * std::sqrt(1 - zeta * zeta);
        double A = x0, B = (v0 + a * x0) / wd;
        double e = std::exp(-a * t), c = std::cos(wd * t), s = std::sin(wd * t);
        return {e * (A * c + B * s), e * ((-a * A + B * wd) * c + (-a * B - A * wd) * s)};
    }
    if (zeta == 1) {
        double C = v0 + w0 * x0;
        double e = std::exp(-w0 * t);
        return {(x0 + C * t) * e, (v0 - w0 * C * t) * e};
    }
    double root = std::sqrt(zeta * zeta - 1);
    double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
    double c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
    double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2};
}

Motion::Motion(const Animation& curve, double from, double to, double velocity, double start)
    : curve_(curve), from_(from), to_(to), v0_(velocity), start_(start) {}

double Motion::fraction(double now) const {
    if (curve_.duration <= 0) return 1;
    return std::clamp((now - start_) / curve_.duration, 0.0, 1.0);
}

double Motion::valueAt(double now) const {
    double t = std::max(0.0, now - start_);
    if (curve_.curve == Animation::Curve::spring) {
        if (curve_.response <= 0) return to_;
        return to_ + springAt(curve_.response, curve_.damping, from_ - to_, v0_, t).x;
    }
    double f = fraction(now);
    if (curve_.curve == Animation::Curve::linear) return from_ + (to_ - from_) * f;
    auto p = pointsOf(curve_.curve);
    return from_ + (to_ - from_) * cubicBezier(p.x1, p.y1, p.x2, p.y2, f);
}

double Motion::velocityAt(double now) const {
    double t = std::max(0.0, now - start_);
    if (curve_.curve == Animation::Curve::spring) {
        if (curve_.response <= 0) return 0;
        return springAt(curve_.response, curve_.damping, from_ - to_, v0_, t).v;
    }
    if (curve_.duration <= 0 || t >= curve_.duration) return 0;
    double f = fraction(now);
    double slope = 1;
    if (curve_.curve != Animation::Curve::linear) {
        auto p = pointsOf(curve_.curve);
        slope = cubicBezierSlope(p.x1, p.y1, p.x2, p.y2, f);
    }
    return (to_ - from_) * slope / curve_.duration;
}

bool Motion::finishedAt(double now) const {
    double t = now - start_;
    if (curve_.curve != Animation::Curve::spring) return t >= curve_.duration;
    if (curve_.response <= 0) return true;
    // Settled: within 0.5 % of the distance and nearly still. The distance counts the initial
    // velocity too, so a spring launched from its target by a fling still runs.
    double w0 = 2 * std::numbers::pi / curve_.response;
    double distance = std::max(std::abs(from_ - to_), std::abs(v0_) / w0);
    auto p = springAt(curve_.response, curve_.damping, from_ - to_, v0_, std::max(0.0, t));
    double tolerance = std::max(distance * 0.005, 1e-4);
    return std::abs(p.x) <= tolerance && std::abs(p.v) <= tolerance * w0;
}

} // namespace qui
