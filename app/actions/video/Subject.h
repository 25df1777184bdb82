#pragma once
#include "AffineTransform.h"

#include <memory>
#include <opencv2/core.hpp>
#include <optional>

// Finds the main subject of one upright frame, asking in a fixed order of preference and going on
// only while nothing is found: the widest face (Haar frontal-face cascade), else the widest person
// (HOG people detector), else the most salient object (fine-grained saliency cut into connected
// regions, the one of highest mean saliency), else the most eye-catching spot (the peak region of
// the spectral-residual saliency map). On equal scores the first found wins. A detector that fails
// counts as one that found nothing. The point is the centre of what was chosen, from 0 to 1 on each
// axis with the origin at the top-left corner.
class SubjectFinder {
public:
    SubjectFinder();
    ~SubjectFinder();
    SubjectFinder(const SubjectFinder&) = delete;
    SubjectFinder& operator=(const SubjectFinder&) = delete;

    // `image` is 8-bit BGR.
    std::optional<Point> find(const cv::Mat& image);

    // The steps, each on its own; boxes in pixels.
    std::optional<cv::Rect> widestFace(const cv::Mat& image);
    std::optional<cv::Rect> widestPerson(const cv::Mat& image);
    std::optional<cv::Rect> salientObject(const cv::Mat& image);
    std::optional<cv::Point2d> attentionPoint(const cv::Mat& image);

private:
    struct Detectors;
    std::unique_ptr<Detectors> detectors_;
};

// `SubjectFinder::find` with a finder kept for the calling thread.
std::optional<Point> subject(const cv::Mat& image);
