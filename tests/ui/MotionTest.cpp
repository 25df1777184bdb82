#include "ui/Motion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace qui;

namespace {
// Integrates x'' = -k x - c x' (unit mass) with small fourth-order Runge–Kutta steps.
std::pair<double, double> integrateSpring(double response, double damping, double x, double v, double t) {
    const double k = std::pow(2 * std::numbers::pi / response, 2),
                 c = 4 * std::numbers::pi * damping / response;
    auto acc = [&](double x_, double v_) { return -k * x_ - c * v_; };
    const int steps = 20000;
    const double h = t / steps;
    for (int i = 0; i < steps; ++i) {
        double k1x = v, k1v = acc(x, v);
        double k2x = v + h / 2 * k1v, k2v = acc(x + h / 2 * k1x, v + h / 2 * k1v);
        double k3x = v + h / 2 * k2v, k3v = acc(x + h / 2 * k2x, v + h / 2 * k2v);
        double k4x = v + h * k3v, k4v = acc(x + h * k3x, v + h * k3v);
        x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return {x, v};
}

// y of the cubic Bézier at time fraction x, found by bisection on the curve parameter.
double bezierByBisection(double x1, double y1, double x2, double y2, double x) {
    auto coord = [](double a, double b, double s) {
        return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 100; ++i) {
        double mid = (lo + hi) / 2;
        (coord(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return coord(y1, y2, (lo + hi) / 2);
}
} // namespace

TEST(Motion, SpringFollowsTheDampedOscillatorEquation) {
    struct Case {
        double response, damping, x0, v0;
    };
    for (Case c :
         {Case{0.5, 0.7, 1, 0}, Case{0.35, 1.0, -20, 3}, Case{0.8, 1.6, 5, -40}, Case{0.3, 0.2, 0, 50}}) {
        for (double t : {0.05, 0.2, 0.6}) {
            auto expected = integrateSpring(c.response, c.damping, c.x0, c.v0, t);
            auto got = springAt(c.response, c.damping, c.x0, c.v0, t);
            EXPECT_NEAR(got.x, expected.first, 1e-6 * (1 + std::abs(c.x0) + std::abs(c.v0)))
                << c.damping << " t=" << t;
            EXPECT_NEAR(got.v, expected.second, 1e-5 * (1 + std::abs(c.x0) + std::abs(c.v0)))
                << c.damping << " t=" << t;
        }
    }
}

TEST(Motion, SpringMotionSettlesNearTheTargetAndNotBefore) {
    Motion m(Animation::spring(0.4, 0.8), 0, 100, 0, 10);
    EXPECT_EQ(m.valueAt(10), 0);
    EXPECT_FALSE(m.finishedAt(10.1));
    double t = 10;
    while (!m.finishedAt(t) && t < 20)
        t += 1.0 / 240;
    EXPECT_LT(t, 12);
    EXPECT_NEAR(m.valueAt(t), 100, 0.5); // within 0.5 % of the distance
    EXPECT_LT(std::abs(m.velocityAt(t)), 0.5 * 2 * std::numbers::pi / 0.4);
    EXPECT_GT(std::abs(m.valueAt(t - 0.1) - 100), 0.1); // still visibly moving a little earlier
}

TEST(Motion, SpringKeepsTheVelocityItIsGiven) {
    // Retargeted mid-flight: the new motion starts where the old one is, as fast as it was going.
    Motion first(Animation::spring(0.5, 0.9), 0, 100, 0, 0);
    double v = first.velocityAt(0.1), x = first.valueAt(0.1);
    Motion second(Animation::spring(0.5, 0.9), x, 0, v, 0.1);
    EXPECT_DOUBLE_EQ(second.valueAt(0.1), x);
    EXPECT_NEAR(second.velocityAt(0.1), v, 1e-9);
    EXPECT_GT(second.valueAt(0.12), x); // still heading up before turning back
}

TEST(Motion, TimingCurvesMatchTheirBezierFormulas) {
    struct Case {
        Animation a;
        double x1, y1, x2, y2;
    };
    std::vector<Case> cases = {
        {Animation::easeIn(0.4), 0.42, 0, 1, 1},
        {Animation::easeOut(0.4), 0, 0, 0.58, 1},
        {Animation::easeInOut(0.4), 0.42, 0, 0.58, 1},
    };
    for (auto& c : cases) {
        Motion m(c.a, 10, 30, 0, 1);
        for (double f : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) {
            double expected = 10 + 20 * bezierByBisection(c.x1, c.y1, c.x2, c.y2, f);
            EXPECT_NEAR(m.valueAt(1 + 0.4 * f), expected, 1e-6);
        }
        EXPECT_FALSE(m.finishedAt(1.39));
        EXPECT_TRUE(m.finishedAt(1.4 + 1e-9));
        double h = 1e-6;
        EXPECT_NEAR(m.velocityAt(1.2), (m.valueAt(1.2 + h) - m.valueAt(1.2 - h)) / (2 * h), 1e-3);
    }
    Motion linear(Animation::linear(2), 0, 10, 0, 0);
    EXPECT_DOUBLE_EQ(linear.valueAt(0.5), 2.5);
    EXPECT_DOUBLE_EQ(linear.velocityAt(0.5), 5);
}
