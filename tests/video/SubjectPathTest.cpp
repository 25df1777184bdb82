// The subject path's sampling, gap filling, stillness test and smoothing.
#include "actions/video/SubjectPath.h"

#include <gtest/gtest.h>

using namespace subject_path;

TEST(SubjectPath, SampleTimesAreSliceMiddles) {
    struct Case {
        double duration;
        size_t count;
        double first, step;
    } cases[] = {
        {0.05, 4, 0.0125, 0.025}, {1, 4, 0.125, 0.25},  {10, 20, 0.25, 0.5},
        {600, 240, 1.25, 2.5},    {2.9, 5, 0.29, 0.58},
    };
    for (auto& c : cases) {
        auto t = sampleTimes(c.duration);
        ASSERT_EQ(t.size(), c.count) << c.duration;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], c.first + double(i) * c.step, 1e-9) << c.duration;
    }
    EXPECT_EQ(sampleTimes(std::nan("")).size(), 4u);
}

TEST(SubjectPath, GapsTakeTheNearestFoundPointTheEarlierOnATie) {
    const Point A{0.1, 0.2}, B{0.8, 0.9};
    const std::optional<Point> none;
    EXPECT_EQ(fillGaps({none, A, none, none, B}), (std::vector<Point>{A, A, A, B, B}));
    EXPECT_EQ(fillGaps({A, none, B}), (std::vector<Point>{A, A, B}));
    EXPECT_EQ(fillGaps({none, none, B}), (std::vector<Point>{B, B, B}));
}

TEST(SubjectPath, SpreadIsTheMiddleEightyPercent) {
    auto ramp = [](int n) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(i * i); // distinct gaps show which indices are used
        return v;
    };
    EXPECT_EQ(spread(ramp(4)), 4 - 0);    // v[2] - v[0]
    EXPECT_EQ(spread(ramp(20)), 289 - 1); // v[17] - v[1]
    EXPECT_EQ(spread(ramp(6)), 16 - 0);   // v[4] - v[0]
}

TEST(SubjectPath, AStillSubjectGivesOneEntryAtTheMiddleValues) {
    // x within a band of 0.07, y within 0.05; x and y sorted on their own.
    const std::vector<double> times = {0.125, 0.375, 0.625, 0.875};
    auto path = assemble(times, {Point{0.50, 0.40}, Point{0.57, 0.41}, Point{0.52, 0.45}, Point{0.55, 0.43}});
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].time, 0);
    EXPECT_EQ(path[0].point, (Point{0.55, 0.43})); // xs[2] of 0.50 0.52 0.55 0.57; ys[2] of .40 .41 .43 .45
}

TEST(SubjectPath, AMovingSubjectGivesOneSmoothedEntryPerSample) {
    const std::vector<double> times = {0.25, 0.75, 1.25, 1.75, 2.25, 2.75};
    std::vector<std::optional<Point>> found;
    for (int i = 0; i < 6; ++i)
        found.push_back(Point{0.1 * i * i / 2, 0.5});
    auto path = assemble(times, found);
    ASSERT_EQ(path.size(), 6u);
    auto x = [&](int i) { return found[size_t(i)]->x; };
    const double expected[] = {x(0),
                               (x(0) + x(1) + x(2)) / 3,
                               (x(0) + x(1) + x(2) + x(3) + x(4)) / 5,
                               (x(1) + x(2) + x(3) + x(4) + x(5)) / 5,
                               (x(3) + x(4) + x(5)) / 3,
                               x(5)};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(path[i].time, times[i]);
        EXPECT_NEAR(path[i].point.x, expected[i], 1e-12) << i;
        EXPECT_NEAR(path[i].point.y, 0.5, 1e-12);
    }
}

TEST(SubjectPath, NothingFoundGivesTheCentre) {
    auto path =
        assemble({0.125, 0.375, 0.625, 0.875}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(path, (SubjectPath{{0, {0.5, 0.5}}}));
}
