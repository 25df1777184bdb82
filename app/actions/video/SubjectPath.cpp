#include "SubjectPath.h"

#include "SubjectSampler.h"

#include <algorithm>
#include <cmath>

namespace subject_path {

std::vector<double> sampleTimes(double duration) {
    const double s = std::isfinite(duration) ? std::max(0.1, duration) : 0.1;
    const int n = int(std::clamp(std::floor(2 * s), 4.0, 240.0));
    std::vector<double> times;
    for (int i = 0; i < n; ++i)
        times.push_back((i + 0.5) * s / n);
    return times;
}

std::vector<Point> fillGaps(const std::vector<std::optional<Point>>& samples) {
    const long n = long(samples.size());
    std::vector<Point> filled(samples.size());
    for (long i = 0; i < n; ++i) {
        if (samples[size_t(i)]) {
            filled[size_t(i)] = *samples[size_t(i)];
            continue;
        }
        // Looking outwards, the earlier side first, so the earlier of two equally near wins.
        for (long d = 1; d < n; ++d) {
            if (i - d >= 0 && samples[size_t(i - d)]) {
                filled[size_t(i)] = *samples[size_t(i - d)];
                break;
            }
            if (i + d < n && samples[size_t(i + d)]) {
                filled[size_t(i)] = *samples[size_t(i + d)];
                break;
            }
        }
    }
    return filled;
}

double spread(const std::vector<double>& v) {
    if (v.empty()) return 0;
    const double last = double(v.size() - 1);
    return v[size_t(0.9 * last)] - v[size_t(0.1 * last)];
}

std::optional<Point> stillPoint(const std::vector<Point>& filled) {
    if (filled.empty()) return std::nullopt;
    std::vector<double> xs, ys;
    for (auto& p : filled)
        xs.push_back(p.x), ys.push_back(p.y);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    if (spread(xs) < 0.08 && spread(ys) < 0.08) return Point{xs[xs.size() / 2], ys[ys.size() / 2]};
    return std::nullopt;
}

std::vector<Point> smooth(const std::vector<Point>& filled) {
    const long n = long(filled.size());
    std::vector<Point> out(filled.size());
    for (long i = 0; i < n; ++i) {
        const long k = std::min({2L, i, n - 1 - i});
        Point sum;
        for (long j = i - k; j <= i + k; ++j)
            sum.x += filled[size_t(j)].x, sum.y += filled[size_t(j)].y;
        out[size_t(i)] = {sum.x / double(2 * k + 1), sum.y / double(2 * k + 1)};
    }
    return out;
}

SubjectPath assemble(const std::vector<double>& times, const std::vector<std::optional<Point>>& samples) {
    if (std::none_of(samples.begin(), samples.end(), [](auto& s) { return s.has_value(); }))
        return {{0, {0.5, 0.5}}};
    const auto filled = fillGaps(samples);
    if (auto still = stillPoint(filled)) return {{0, *still}};
    const auto smoothed = smooth(filled);
    SubjectPath path;
    for (size_t i = 0; i < times.size(); ++i)
        path.push_back({times[i], smoothed[i]});
    return path;
}
} // namespace subject_path

SubjectPath subjectPath(const MediaAsset& asset, double duration, const Progress& progress) {
    const auto times = subject_path::sampleTimes(duration);
    const auto samples = sampleSubjects(asset, times, [&](std::size_t i) {
        if (progress) progress(double(i + 1) / double(times.size()));
    });
    return subject_path::assemble(times, samples);
}
