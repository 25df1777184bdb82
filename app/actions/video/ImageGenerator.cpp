#include "ImageGenerator.h"

#include "FrameScaler.h"
#include "LibAv.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double noTime = -std::numeric_limits<double>::infinity();
constexpr double slack = 1e-6; // timestamps are rounded to their time base
} // namespace

struct ImageGenerator::Reader {
    libav::FormatInput input;
    libav::CodecContext decoder;
    AVStream* stream = nullptr;
    Orientation orientation;
    double start = 0;
    double frameStep = 1.0 / 30;
    int maxWidth, maxHeight;
    double before, after;
    FrameScaler scaler{SWS_BICUBIC};
    libav::Packet packet = libav::makePacket();
    bool demuxerDone = false, decoderDone = false;
    bool skipping = false; // frames that no other frame refers to are left undecoded
    // The last two frames decoded, in time order: `held` is the newest.
    libav::Frame previous, held;
    double previousTime = noTime, heldTime = noTime;

    Reader(const MediaAsset& asset, int w, int h, double tb, double ta)
        : maxWidth(w), maxHeight(h), before(tb), after(ta) {
        auto tracks = asset.tracks(MediaType::video);
        if (tracks.empty()) return;
        input = libav::openInput(asset.path());
        stream = input->streams[tracks.front().streamIndex];
        for (unsigned i = 0; i < input->nb_streams; ++i)
            if (input->streams[i] != stream) input->streams[i]->discard = AVDISCARD_ALL;
        decoder = libav::openDecoder(stream);
        orientation = Orientation::of(tracks.front().preferredTransform);
        start = libav::startTime(input.get());
        if (tracks.front().nominalFrameRate > 0) frameStep = 1.0 / tracks.front().nominalFrameRate;
    }

    double frameTime(const AVFrame* f) const {
        const double t = libav::seconds(f->best_effort_timestamp, stream->time_base);
        if (std::isnan(t)) return heldTime == noTime ? 0 : heldTime + frameStep;
        return t - start;
    }

    double heldDuration() const {
        const double d = libav::seconds(held->pkt_duration, stream->time_base);
        return d > 0 ? d : frameStep;
    }

    // The next frame in presentation order, or null at the end of the stream.
    libav::Frame decodeNext() {
        auto frame = libav::makeFrame();
        while (!decoderDone) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == 0) return frame;
            if (got != AVERROR(EAGAIN)) {
                decoderDone = true;
                break;
            }
            if (demuxerDone) {
                avcodec_send_packet(decoder.get(), nullptr);
                continue;
            }
            if (av_read_frame(input.get(), packet.get()) < 0) {
                demuxerDone = true;
                avcodec_send_packet(decoder.get(), nullptr);
                continue;
            }
            // A damaged packet costs its own frame, not the rest of the movie.
            if (packet->stream_index == stream->index) avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        return nullptr;
    }

    bool advance() {
        auto next = decodeNext();
        if (!next) return false;
        const double t = frameTime(next.get());
        previous = std::move(held);
        previousTime = heldTime;
        held = std::move(next);
        heldTime = t;
        return true;
    }

    void seek(double seconds) {
        const int64_t ts = int64_t(std::llround((seconds + start) / av_q2d(stream->time_base)));
        av_seek_frame(input.get(), stream->index, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder.get());
        demuxerDone = decoderDone = false;
        previous.reset();
        held.reset();
        previousTime = heldTime = noTime;
    }

    // The time of the key frame at or before (`backward`) or at or after `seconds`, from the index.
    double keyFrame(double seconds, bool backward) const {
        const int64_t ts = int64_t(std::llround((seconds + start) / av_q2d(stream->time_base)));
        const AVIndexEntry* e =
            avformat_index_get_entry_from_timestamp(stream, ts, backward ? AVSEEK_FLAG_BACKWARD : 0);
        return e ? libav::seconds(e->timestamp, stream->time_base) - start : std::nan("");
    }

    void skipUnreferenced(bool skip) {
        skipping = skip;
        decoder->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    }

    bool withinTolerance(double frame, double t) const {
        return frame >= t - before - slack && frame <= t + after + slack;
    }

    const AVFrame* frameAt(double t) {
        const AVFrame* f = nearestFrame(t);
        if (skipping && (!f || !withinTolerance(f == held.get() ? heldTime : previousTime, t))) {
            // The frames left out were the only ones near enough: decode every frame from here on.
            skipUnreferenced(false);
            seek(t);
            f = nearestFrame(t);
        }
        return f;
    }

    const AVFrame* nearestFrame(double t) {
        // Frames already decoded past `t` cannot be shown at it: start again from a key frame.
        const double earliest = previous ? previousTime : heldTime;
        const bool mustSeek = held && t < earliest - slack;
        const double keyBefore = keyFrame(t, true);
        // Decoding on is cheaper than seeking until a key frame lies between here and `t`.
        const bool skipAhead = !std::isnan(keyBefore) && keyBefore > heldTime + slack;
        if (mustSeek || skipAhead) {
            const double keyAfter = keyFrame(t, false);
            const bool keyBeforeNear = !std::isnan(keyBefore) && t - keyBefore <= before + slack;
            const bool keyAfterNear = !std::isnan(keyAfter) && keyAfter >= t && keyAfter - t <= after + slack;
            seek(!keyBeforeNear && keyAfterNear ? keyAfter : t);
            // A key frame within the tolerance is the answer at the cost of one decode.
            if (advance() && (keyBeforeNear || keyAfterNear) && withinTolerance(heldTime, t))
                return held.get();
        }
        if (!held) advance();
        while (held && heldTime < t - slack && advance()) {
        }
        if (!held) return nullptr;
        // Past the last frame the movie has nothing to show: holding that frame would freeze it
        // over a length the file states but its frames never reach.
        if (decoderDone && t > heldTime + heldDuration() + after + slack) return nullptr;
        // The nearer of the frame before `t` and the first one at or after it.
        if (previous && previousTime <= t && t - previousTime < heldTime - t) return previous.get();
        return held.get();
    }
};

ImageGenerator::ImageGenerator(const MediaAsset& asset, int maxWidth, int maxHeight, double toleranceBefore,
                               double toleranceAfter) {
    try {
        reader_ = std::make_unique<Reader>(asset, maxWidth, maxHeight, toleranceBefore, toleranceAfter);
        if (!reader_->stream) reader_.reset();
    } catch (const libav::Error&) {
        reader_.reset(); // every request then fails, as the generator's callers expect
    }
}

ImageGenerator::~ImageGenerator() = default;

void ImageGenerator::setFastDecoding(bool fast) {
    if (!reader_) return;
    reader_->decoder->skip_loop_filter = fast ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    reader_->skipUnreferenced(fast);
}

std::optional<VideoImage> ImageGenerator::image(double seconds) {
    if (!reader_ || !std::isfinite(seconds)) return std::nullopt;
    try {
        const AVFrame* frame = reader_->frameAt(seconds);
        if (!frame) return std::nullopt;
        const Orientation o = reader_->orientation;
        const double uprightW = o.swapsAxes() ? frame->height : frame->width;
        const double uprightH = o.swapsAxes() ? frame->width : frame->height;
        const PixelSize size = fitInside(uprightW, uprightH, reader_->maxWidth, reader_->maxHeight, false);
        const int w = o.swapsAxes() ? size.height : size.width;
        const int h = o.swapsAxes() ? size.width : size.height;
        libav::Frame rgb = reader_->scaler.scale(frame, w, h, AV_PIX_FMT_RGB24);
        if (!o.isIdentity()) rgb = orientFrame(rgb.get(), o);
        VideoImage image;
        image.width = rgb->width;
        image.height = rgb->height;
        image.time = reader_->frameTime(frame);
        image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(image.rgb.data() + size_t(y) * size_t(image.width) * 3,
                        rgb->data[0] + ptrdiff_t(y) * rgb->linesize[0], size_t(image.width) * 3);
        return image;
    } catch (const libav::Error&) {
        return std::nullopt;
    }
}
