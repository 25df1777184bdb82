#pragma once
#include "SampleQueue.h"
#include "Target.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Encodes sound into one file of a target format, keeping the sample rate and channel count of
// the first frame it is given (channels beyond `mostChannels`, when above 0, are mixed down; a rate
// the format can't hold becomes the nearest one it can).
class SoundWriter {
public:
    // Opens the encoder and the file for a source whose first decoded frame is `first`;
    // `sourceBits` decides FLAC's depth. Throws Failure when the target cannot hold that sound.
    SoundWriter(const Target& target, std::int64_t bitRate, int mostChannels,
                const std::filesystem::path& file, const AVFrame* first, int sourceBits);
    ~SoundWriter();
    SoundWriter(const SoundWriter&) = delete;
    SoundWriter& operator=(const SoundWriter&) = delete;

    void write(const AVFrame* frame);
    // Encodes what is left and completes the file; throws Failure when it could not be written.
    void finish();
    // The samples given to the encoder so far (a resampler gives none for a few samples alone).
    std::int64_t samplesEncoded() const { return samplesEncoded_; }

private:
    void encode(const AVFrame* frame);
    [[noreturn]] void fail(int code) const;

    std::string title_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::unique_ptr<SampleQueue> queue_;
    std::int64_t samplesEncoded_ = 0;
};
