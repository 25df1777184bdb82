#include "SubjectSampler.h"

#include "ImageGenerator.h"
#include "Subject.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// The samples' pictures: at most this long on either side, and this close to the wanted time.
constexpr int pictureSide = 480;
constexpr double tolerance = 0.25;

// Detectors running side by side: one per core but one, and no more than there are samples. When
// decoding is the slower part (large pictures) they wait for pictures and leave the cores to the
// decoder's threads; when detecting is (small pictures, busy scenes) they use every core.
unsigned detectorCount(std::size_t samples) {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned wanted = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 16u);
    return unsigned(std::clamp<std::size_t>(samples, 1, wanted));
}

// Decoders running side by side, each over its own stretch of the samples from the key frame before
// it. Reaching the samples of a long movie decodes nearly all of it (a sample every second or two, a
// key frame every few seconds), and one stream's decoder may keep few cores busy (AV1's frames wait
// on each other); a short clip is not worth a second opening of the file. Each decoder holds its
// own frames, so there are few of them.
unsigned decoderCount(std::size_t samples) {
    constexpr std::size_t samplesForASecond = 40; // about 20 s of movie
    if (samples < samplesForASecond) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores / 4, 1u, 3u);
}

// The samples' detectors run side by side, each on one thread: OpenCV's own parallel loops only
// add hand-over costs on pictures this small. Only subject detection uses OpenCV, and one crop runs
// at a time; the library's setting is put back afterwards all the same.
class OneThreadPerDetector {
public:
    OneThreadPerDetector() : before_(cv::getNumThreads()) { cv::setNumThreads(1); }
    ~OneThreadPerDetector() { cv::setNumThreads(before_); }
    OneThreadPerDetector(const OneThreadPerDetector&) = delete;
    OneThreadPerDetector& operator=(const OneThreadPerDetector&) = delete;

private:
    int before_;
};

// The decoders hand pictures to the detectors through a short queue, so that they read on while
// the detectors work but never run far ahead of them.
class SamplePipeline {
public:
    SamplePipeline(std::size_t count, std::size_t capacity)
        : found_(count), done_(count, false), capacity_(capacity) {}

    ~SamplePipeline() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    void start(const MediaAsset& asset, const std::vector<double>& times, unsigned detectors,
               unsigned decoders) {
        for (unsigned i = 0; i < detectors; ++i)
            threads_.emplace_back([this] { detect(); });
        for (unsigned k = 0; k < decoders; ++k) {
            const std::size_t from = times.size() * k / decoders, to = times.size() * (k + 1) / decoders;
            threads_.emplace_back([this, &asset, &times, from, to] { decode(asset, times, from, to); });
        }
    }

    // Waits until sample `index` is done.
    void waitFor(std::size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return bool(done_[index]); });
    }

    std::vector<std::optional<Point>> found() {
        std::lock_guard lock(mutex_);
        return found_;
    }

private:
    struct Job {
        std::size_t index;
        std::optional<VideoImage> picture;
    };

    // Every sample from `from` up to `to` gets a job, with or without a picture, so that every
    // sample ends up done.
    void decode(const MediaAsset& asset, const std::vector<double>& times, std::size_t from, std::size_t to) {
        std::optional<ImageGenerator> generator;
        try {
            generator.emplace(asset, pictureSide, pictureSide, tolerance, tolerance);
            // The detectors see pictures shrunk to a quarter or less, where what the deblocking
            // filter smooths does not show.
            generator->setFastDecoding(true);
        } catch (...) {
            generator.reset(); // no pictures: every sample is one without a point
        }
        for (std::size_t i = from; i < to; ++i) {
            std::optional<VideoImage> picture;
            try {
                if (generator) picture = generator->image(times[i]);
            } catch (...) {
                picture.reset();
            }
            if (!put({i, std::move(picture)})) return;
        }
    }

    void detect() {
        std::unique_ptr<SubjectFinder> finder;
        try {
            finder = std::make_unique<SubjectFinder>();
        } catch (...) {
            finder.reset(); // detectors that cannot be made find nothing
        }
        while (auto job = take()) {
            std::optional<Point> point;
            try {
                if (finder && job->picture) {
                    VideoImage& p = *job->picture;
                    cv::Mat bgr;
                    cv::cvtColor(cv::Mat(p.height, p.width, CV_8UC3, p.rgb.data()), bgr, cv::COLOR_RGB2BGR);
                    point = finder->find(bgr);
                }
            } catch (...) {
                point.reset();
            }
            finish(job->index, point);
        }
    }

    bool put(Job job) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || jobs_.size() < capacity_; });
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    std::optional<Job> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return std::nullopt;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return job;
    }

    void finish(std::size_t index, std::optional<Point> point) {
        {
            std::lock_guard lock(mutex_);
            found_[index] = point;
            done_[index] = true;
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<std::optional<Point>> found_;
    std::vector<char> done_;
    std::size_t capacity_;
    bool stopping_ = false;
    std::vector<std::thread> threads_; // last: joined before the members they use go
};
} // namespace

std::vector<std::optional<Point>> sampleSubjects(const MediaAsset& asset, const std::vector<double>& times,
                                                 const std::function<void(std::size_t)>& sampled,
                                                 unsigned decoders) {
    const unsigned detectors = detectorCount(times.size());
    if (decoders == 0) decoders = decoderCount(times.size());
    decoders = unsigned(std::clamp<std::size_t>(decoders, 1, std::max<std::size_t>(times.size(), 1)));
    OneThreadPerDetector oneThread;
    SamplePipeline pipeline(times.size(), 2 * detectors);
    pipeline.start(asset, times, detectors, decoders);
    for (std::size_t i = 0; i < times.size(); ++i) {
        pipeline.waitFor(i);
        if (sampled) sampled(i);
    }
    return pipeline.found();
}
