#pragma once
#include "AffineTransform.h"
#include "MediaAsset.h"
#include "actions/FileAction.h"

#include <optional>
#include <vector>

// Where the subject is over the length of a movie: either one entry at time 0 (the window stands
// still) or one entry per sample in rising time order. Points are from 0 to 1 with the origin at
// the top-left corner of the upright picture.
struct PathEntry {
    double time = 0;
    Point point;
    bool operator==(const PathEntry&) const = default;
};
using SubjectPath = std::vector<PathEntry>;

// Samples the movie at evenly spaced times (pictures at most 480 pixels on the long side, a quarter
// of a second of tolerance), finds the subject in each, and makes the path: the centre when no
// sample has a point, one fixed point when the subject hardly moves, else the lightly smoothed
// points. Reports (i + 1) / N after sample i. Never fails. A duration that is not a finite number
// counts as the shortest movie.
SubjectPath subjectPath(const MediaAsset& asset, double duration, const Progress& progress);

// The steps of subjectPath, each on its own.
namespace subject_path {
// The middle of each of N equal slices of the movie; N is twice its seconds (at least 0.1 s),
// at least 4 and at most 240.
std::vector<double> sampleTimes(double duration);
// Every sample without a point takes the point of the nearest sample with one (the earlier of two
// equally near). At least one sample must have a point.
std::vector<Point> fillGaps(const std::vector<std::optional<Point>>& samples);
// The width of the middle 80 % of values sorted in rising order.
double spread(const std::vector<double>& sorted);
// The fixed point when the subject hardly moves (each axis spreads less than 0.08): the middle
// value of each axis.
std::optional<Point> stillPoint(const std::vector<Point>& filled);
// The mean over up to two neighbours on each side, as many on both sides.
std::vector<Point> smooth(const std::vector<Point>& filled);
// The path from the sample times and what each sample found.
SubjectPath assemble(const std::vector<double>& times, const std::vector<std::optional<Point>>& samples);
} // namespace subject_path
