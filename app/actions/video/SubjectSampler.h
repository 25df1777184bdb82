#pragma once
#include "AffineTransform.h"
#include "MediaAsset.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// Finds the subject in pictures of a movie at rising times (at most 480 pixels on the long side, a
// quarter of a second of tolerance). `decoders` threads (0: as many as suit the machine and the
// number of samples) each decode the pictures of one stretch of the samples in time order while a
// few others run the detectors on them, so decoding and detecting overlap and the samples'
// detectors run side by side; the answers come back in sample order, each from a picture within
// the tolerance of its time whatever the number of decoders. `sampled(i)` is called on the calling
// thread once sample i and every sample before it are done, for each i in order. A sample whose
// picture cannot be made, or in which nothing is found, has no point. Never fails.
std::vector<std::optional<Point>> sampleSubjects(const MediaAsset& asset, const std::vector<double>& times,
                                                 const std::function<void(std::size_t)>& sampled,
                                                 unsigned decoders = 0);
