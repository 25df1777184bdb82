#include "Subject.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
// Debian's opencv-data puts the cascades here.
const char* const faceCascade = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

// Saliency (0 to 255) below this is background: it keeps compression noise on an empty picture
// from turning into an object.
constexpr double salientFloor = 48;
// A picture whose brightness varies less than this (standard deviation, 0 to 255) is flat: the
// spectral-residual map, scaled to its own peak, would make a spot out of rounding noise.
constexpr double flatPicture = 2;
// The long side of the picture that salient objects are looked for in.
constexpr double saliencySide = 240;
// Regions smaller than this share of the picture are specks, not objects.
constexpr double smallestRegion = 0.0005;

// The widest box, the first of equal widths.
std::optional<cv::Rect> widest(const std::vector<cv::Rect>& boxes) {
    std::optional<cv::Rect> best;
    for (auto& b : boxes)
        if (!best || b.width > best->width) best = b;
    return best;
}
} // namespace

struct SubjectFinder::Detectors {
    cv::CascadeClassifier faces;
    bool facesLoaded = false;
    cv::HOGDescriptor people;
    cv::Ptr<cv::saliency::StaticSaliencyFineGrained> fineGrained =
        cv::saliency::StaticSaliencyFineGrained::create();
    cv::Ptr<cv::saliency::StaticSaliencySpectralResidual> spectral =
        cv::saliency::StaticSaliencySpectralResidual::create();

    Detectors() {
        try {
            facesLoaded = std::filesystem::exists(faceCascade) && faces.load(faceCascade);
        } catch (const cv::Exception&) {
            facesLoaded = false;
        }
        people.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    }
};

SubjectFinder::SubjectFinder() : detectors_(std::make_unique<Detectors>()) {}
SubjectFinder::~SubjectFinder() = default;

std::optional<cv::Rect> SubjectFinder::widestFace(const cv::Mat& image) {
    if (!detectors_->facesLoaded) return std::nullopt;
    try {
        cv::Mat grey;
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        cv::equalizeHist(grey, grey);
        std::vector<cv::Rect> found;
        detectors_->faces.detectMultiScale(grey, found, 1.15, 4, 0, cv::Size(20, 20));
        return widest(found);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<cv::Rect> SubjectFinder::widestPerson(const cv::Mat& image) {
    const cv::Size window = detectors_->people.winSize;
    if (image.cols < window.width || image.rows < window.height) return std::nullopt;
    try {
        std::vector<cv::Rect> found;
        std::vector<double> weights;
        detectors_->people.detectMultiScale(image, found, weights, 0, cv::Size(8, 8), cv::Size(), 1.1, 2);
        return widest(found);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<cv::Rect> SubjectFinder::salientObject(const cv::Mat& image) {
    try {
        // Objects are found on a picture of at most 240 pixels across: the map is as good for
        // telling regions apart and costs a quarter as much.
        const double shrink = std::min(1.0, saliencySide / std::max(image.cols, image.rows));
        cv::Mat small = image;
        if (shrink < 1) cv::resize(image, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
        cv::Mat map;
        if (!detectors_->fineGrained->computeSaliency(small, map) || map.empty()) return std::nullopt;
        if (map.type() != CV_8U) map.convertTo(map, CV_8U, map.depth() == CV_32F ? 255.0 : 1.0);
        // Otsu finds the split between object and background; the floor keeps a flat picture empty.
        cv::Mat mask;
        const double otsu = cv::threshold(map, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        cv::threshold(map, mask, std::max(otsu, salientFloor), 255, cv::THRESH_BINARY);
        cv::Mat labels, stats, centroids;
        const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        const double smallest = smallestRegion * double(small.total());
        std::optional<cv::Rect> best;
        double bestScore = 0;
        for (int i = 1; i < count; ++i) {
            if (stats.at<int>(i, cv::CC_STAT_AREA) < smallest) continue;
            const double score = cv::mean(map, labels == i)[0];
            if (!best || score > bestScore) {
                const double back = 1 / shrink;
                best = cv::Rect(int(std::lround(stats.at<int>(i, cv::CC_STAT_LEFT) * back)),
                                int(std::lround(stats.at<int>(i, cv::CC_STAT_TOP) * back)),
                                int(std::lround(stats.at<int>(i, cv::CC_STAT_WIDTH) * back)),
                                int(std::lround(stats.at<int>(i, cv::CC_STAT_HEIGHT) * back)));
                bestScore = score;
            }
        }
        return best;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<cv::Point2d> SubjectFinder::attentionPoint(const cv::Mat& image) {
    try {
        cv::Mat grey;
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        cv::Scalar mean, deviation;
        cv::meanStdDev(grey, mean, deviation);
        if (deviation[0] < flatPicture) return std::nullopt;
        cv::Mat map;
        if (!detectors_->spectral->computeSaliency(image, map) || map.empty()) return std::nullopt;
        map.convertTo(map, CV_32F);
        cv::patchNaNs(map, 0);
        double low = 0, peak = 0;
        cv::Point at;
        cv::minMaxLoc(map, &low, &peak, nullptr, &at);
        // A flat map has no spot that catches the eye.
        if (!(peak > 1e-6) || peak - low < 1e-6) return std::nullopt;
        // The region around the peak that stays above half of it, weighted by its saliency.
        cv::Mat mask = map >= float(low + (peak - low) / 2);
        cv::Mat labels;
        cv::connectedComponents(mask, labels, 8, CV_32S);
        const cv::Mat region = labels == labels.at<int>(at);
        cv::Mat weights;
        region.convertTo(weights, CV_32F, 1.0 / 255);
        const cv::Moments m = cv::moments(map.mul(weights), false);
        if (m.m00 <= 0) return cv::Point2d(at.x + 0.5, at.y + 0.5);
        return cv::Point2d(m.m10 / m.m00 + 0.5, m.m01 / m.m00 + 0.5);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

std::optional<Point> SubjectFinder::find(const cv::Mat& image) {
    if (image.empty() || image.type() != CV_8UC3) return std::nullopt;
    const double w = image.cols, h = image.rows;
    auto centre = [w, h](const cv::Rect& r) {
        return Point{(r.x + r.width / 2.0) / w, (r.y + r.height / 2.0) / h};
    };
    if (auto face = widestFace(image)) return centre(*face);
    if (auto person = widestPerson(image)) return centre(*person);
    if (auto object = salientObject(image)) return centre(*object);
    if (auto spot = attentionPoint(image)) return Point{spot->x / w, spot->y / h};
    return std::nullopt;
}

std::optional<Point> subject(const cv::Mat& image) {
    thread_local SubjectFinder finder;
    return finder.find(image);
}
