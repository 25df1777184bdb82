#include "AssetExporter.h"

#include "AudioLane.h"
#include "LibAv.h"
#include "VideoLane.h"
#include "core/Files.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>

namespace fs = std::filesystem;

EncoderSettings encoderSettings(ExportPreset preset) {
    switch (preset) {
    case ExportPreset::preset1920x1080:
        return {true, 1920, 1080, 23, "medium", 128};
    case ExportPreset::preset1280x720:
        return {true, 1280, 720, 23, "medium", 128};
    case ExportPreset::mediumQuality:
        return {true, std::nullopt, std::nullopt, 28, "medium", 128};
    case ExportPreset::highestQuality:
        return {true, std::nullopt, std::nullopt, 18, "medium", 192};
    case ExportPreset::appleM4A:
        return {false, std::nullopt, std::nullopt, 0, "", 192};
    }
    return {};
}

std::unique_ptr<AssetExporter> AssetExporter::make(const MediaAsset& asset, ExportPreset preset) {
    const bool video = encoderSettings(preset).video && !asset.tracks(MediaType::video).empty();
    const bool audio = !asset.tracks(MediaType::audio).empty();
    if (!video && !audio) return nullptr;
    if (preset == ExportPreset::appleM4A && !audio) return nullptr;
    return std::unique_ptr<AssetExporter>(new AssetExporter(asset, preset));
}

void AssetExporter::setOutput(const fs::path& path, ExportFileType type) {
    output_ = path;
    type_ = type;
}

void AssetExporter::fail(const std::string& reason) {
    {
        std::lock_guard lock(errorMutex_);
        error_ = reason;
    }
    status_.store(ExportStatus::failed);
}

std::string AssetExporter::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

namespace {
struct NothingDecoded {};
} // namespace

// One run of an export: the demuxer, the muxer and a lane per stream written.
class ExportPipeline {
public:
    explicit ExportPipeline(AssetExporter& exporter) : e_(exporter) {}

    ~ExportPipeline() {
        video_.reset();
        audio_.reset();
        if (output_) {
            if (!(output_->oformat->flags & AVFMT_NOFILE)) avio_closep(&output_->pb);
            avformat_free_context(output_);
        }
    }

    void run() {
        const EncoderSettings settings = encoderSettings(e_.preset_);
        input_ = libav::openInput(e_.asset_.path());
        const double start = libav::startTime(input_.get());
        const double duration = e_.asset_.duration();

        libav::check(avformat_alloc_output_context2(
            &output_, nullptr, e_.type_ == ExportFileType::appleM4A ? "ipod" : "mp4", e_.output_.c_str()));
        auto videoTracks = e_.asset_.tracks(MediaType::video);
        auto audioTracks = e_.asset_.tracks(MediaType::audio);
        if (settings.video && !videoTracks.empty() && e_.type_ == ExportFileType::mpeg4) {
            const MediaTrack& t = videoTracks.front();
            video_ = std::make_unique<VideoLane>(output_, input_->streams[t.streamIndex], t, settings,
                                                 e_.composition_, duration, start);
        }
        if (!audioTracks.empty())
            audio_ = std::make_unique<AudioLane>(output_, input_->streams[audioTracks.front().streamIndex],
                                                 settings.audioKbps, start);
        if (!video_ && !audio_) throw libav::Error(AVERROR_STREAM_NOT_FOUND);
        for (unsigned i = 0; i < input_->nb_streams; ++i)
            if (!lane(int(i))) input_->streams[i]->discard = AVDISCARD_ALL;

        libav::check(avio_open(&output_->pb, e_.output_.c_str(), AVIO_FLAG_WRITE));
        AVDictionary* options = nullptr;
        if (e_.optimize_) av_dict_set(&options, "movflags", "+faststart", 0);
        const int header = avformat_write_header(output_, &options);
        av_dict_free(&options);
        libav::check(header);

        auto packet = libav::makePacket();
        while (true) {
            const int got = av_read_frame(input_.get(), packet.get());
            if (got == AVERROR_EOF) break;
            // A read error in the middle of a damaged file ends the input like its end would.
            if (got < 0) break;
            if (EncodeLane* l = lane(packet->stream_index)) l->decode(packet.get());
            av_packet_unref(packet.get());
            report(duration);
        }
        if (video_) video_->finish();
        if (audio_) audio_->finish();
        // A file cut off after its header, or damaged throughout, gives no frame at all: an empty
        // movie is no result. Nor is a movie's sound alone when its pictures were asked for and
        // none decoded.
        if (video_ ? !video_->wroteAny() : !(audio_ && audio_->wroteAny())) throw NothingDecoded();
        libav::check(av_write_trailer(output_));
        libav::check(avio_closep(&output_->pb));
    }

private:
    EncodeLane* lane(int index) {
        if (video_ && video_->inputIndex() == index) return video_.get();
        if (audio_ && audio_->inputIndex() == index) return audio_.get();
        return nullptr;
    }

    void report(double duration) {
        if (!(duration > 0) || !std::isfinite(duration)) return;
        const double done = video_ ? video_->written() : audio_->written();
        // Never 1 before the file is complete: the trailer is still to be written.
        e_.progress_.store(std::clamp(done / duration, 0.0, 0.99));
    }

    AssetExporter& e_;
    libav::FormatInput input_;
    AVFormatContext* output_ = nullptr;
    std::unique_ptr<VideoLane> video_;
    std::unique_ptr<AudioLane> audio_;
};

void AssetExporter::run() {
    status_.store(ExportStatus::exporting);
    try {
        ExportPipeline(*this).run();
        progress_.store(1);
        status_.store(ExportStatus::completed);
    } catch (const NothingDecoded&) {
        fail("Couldn't read " + files::name(asset_.path()));
    } catch (const std::exception& failure) {
        fail("The export of " + files::name(asset_.path()) + " failed: " + failure.what());
    }
}
