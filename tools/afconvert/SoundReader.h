#pragma once
#include <filesystem>
#include <functional>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;

// Decodes the first sound stream of a media file, frame by frame. Other streams (pictures,
// subtitles) are skipped by the demuxer without being decoded.
class SoundReader {
public:
    // Opens the file and the decoder of its first sound stream; throws Failure when there is none
    // that can be decoded.
    explicit SoundReader(const std::filesystem::path& input);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // Hands every decoded frame to `sink`, in order; packets the decoder rejects as damaged are
    // skipped, as players do. Throws Failure when the file cannot be read to its end.
    void read(const std::function<void(const AVFrame*)>& sink);

    // How many bits per sample the source really carries (16 or 24), judged from a decoded frame:
    // lossy sources and 16-bit sources give 16; deeper integers and lossless floats give 24.
    int precisionBits(const AVFrame* frame) const;

    const std::string& name() const { return name_; }

private:
    // Whether all of a frame's samples lie before the stream's start: the encoder's priming, which
    // an MP3's gapless information places there, is no sound of the file, and a file of nothing
    // else has no sound to convert.
    bool primingOnly(const AVFrame* frame) const;
    void decode(const std::function<void(const AVFrame*)>& sink);

    std::string name_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
};
