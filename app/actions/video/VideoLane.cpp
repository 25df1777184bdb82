#include "VideoLane.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace {
constexpr double slack = 1e-6;
// The longest a last frame is held to reach the stated length, in seconds.
constexpr double longestHold = 2;

// Frames an encoder takes as they are: 8-bit 4:2:0 in the limited range.
bool encodable(const AVFrame* f) {
    return f->format == AV_PIX_FMT_YUV420P && f->color_range != AVCOL_RANGE_JPEG;
}

AVRational frameRateOf(const AVStream* s) {
    for (AVRational r : {s->avg_frame_rate, s->r_frame_rate})
        if (r.num > 0 && r.den > 0) return r;
    return {30, 1};
}
} // namespace

VideoLane::VideoLane(AVFormatContext* output, AVStream* input, const MediaTrack& track,
                     const EncoderSettings& settings, const std::optional<VideoComposition>& composition,
                     double duration, double start)
    : EncodeLane(output, input), orientation_(Orientation::of(track.preferredTransform)),
      composition_(composition), duration_(duration), start_(start), scaler_(SWS_BICUBIC) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) throw libav::Error(AVERROR_ENCODER_NOT_FOUND);
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) throw libav::Error(AVERROR(ENOMEM));

    const double uprightW = orientation_.swapsAxes() ? track.height : track.width;
    const double uprightH = orientation_.swapsAxes() ? track.width : track.height;
    PixelSize size;
    if (composition) {
        size = {composition->renderWidth(), composition->renderHeight()};
    } else if (settings.boxWidth && settings.boxHeight) {
        // The box is turned with the picture: a portrait movie fits a portrait box.
        const bool portrait = uprightH > uprightW;
        const double boxW = portrait ? *settings.boxHeight : *settings.boxWidth;
        const double boxH = portrait ? *settings.boxWidth : *settings.boxHeight;
        size = fitInside(uprightW, uprightH, boxW, boxH, true);
    } else {
        size = fitInside(uprightW, uprightH, uprightW, uprightH, true);
    }
    sourceWidth_ = orientation_.swapsAxes() ? size.height : size.width;
    sourceHeight_ = orientation_.swapsAxes() ? size.width : size.height;

    const AVRational rate = frameRateOf(input);
    encoder_->width = size.width;
    encoder_->height = size.height;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->color_range = AVCOL_RANGE_MPEG;
    encoder_->color_primaries = decoder_->color_primaries;
    encoder_->color_trc = decoder_->color_trc;
    encoder_->colorspace = decoder_->colorspace;
    if (composition) {
        encoder_->time_base = {1, composition->frameTimescale()};
        encoder_->framerate = {composition->frameTimescale(), 1};
    } else {
        encoder_->time_base = input->time_base;
        encoder_->framerate = rate;
    }
    encoder_->thread_count = 0;
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", settings.x264Preset, 0);
    av_opt_set_int(encoder_->priv_data, "crf", settings.crf, 0);
    libav::check(avcodec_open2(encoder_.get(), codec, nullptr));
    addOutputStream();
    stream_->avg_frame_rate = encoder_->framerate;
}

double VideoLane::timeOf(const AVFrame* f) {
    const double t = libav::seconds(f->best_effort_timestamp, input_->time_base);
    return std::isnan(t) ? lastTime_ : t - start_;
}

void VideoLane::frame(AVFrame* f) {
    if (composition_)
        composed(f);
    else
        scaled(f);
}

void VideoLane::scaled(AVFrame* f) {
    if (f->best_effort_timestamp == AV_NOPTS_VALUE) return;
    const int64_t pts = f->best_effort_timestamp - av_rescale_q(int64_t(std::llround(start_ * AV_TIME_BASE)),
                                                                AV_TIME_BASE_Q, input_->time_base);
    // Frames before the start, or out of order in a damaged file, are left out.
    if (pts < 0 || (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_)) return;
    lastPts_ = pts;
    libav::Frame out;
    if (encodable(f) && f->width == sourceWidth_ && f->height == sourceHeight_) {
        out.reset(av_frame_clone(f));
        if (!out) throw libav::Error(AVERROR(ENOMEM));
    } else {
        out = scaler_.scale(f, sourceWidth_, sourceHeight_, AV_PIX_FMT_YUV420P);
    }
    if (!orientation_.isIdentity()) out = orientFrame(out.get(), orientation_);
    out->pts = pts;
    out->pict_type = AV_PICTURE_TYPE_NONE;
    encode(out.get());
}

void VideoLane::composed(AVFrame* f) {
    const double t = timeOf(f);
    lastTime_ = t;
    const double step = 1.0 / composition_->frameTimescale();
    // Every output time before this frame's shows the frame before it (or this one, for times
    // before the first frame).
    const AVFrame* before = shown_ ? shown_.get() : f;
    while (double(nextIndex_) * step < t - slack &&
           (!std::isfinite(duration_) || double(nextIndex_) * step < duration_ - slack))
        draw(before, nextIndex_++);
    shown_.reset(av_frame_clone(f));
    if (!shown_) throw libav::Error(AVERROR(ENOMEM));
}

void VideoLane::flushFrames() {
    if (!composition_ || !shown_) return;
    const double step = 1.0 / composition_->frameTimescale();
    // The last frame holds until the stated length, unless that lies far beyond it: a cut-off or
    // damaged file states a length its frames never reach, and the result follows the frames.
    const bool reached = std::isfinite(duration_) && duration_ <= lastTime_ + longestHold;
    const double end = reached ? duration_ : lastTime_ + step;
    while (double(nextIndex_) * step < end - slack)
        draw(shown_.get(), nextIndex_++);
    shown_.reset();
}

void VideoLane::draw(const AVFrame* source, int64_t index) {
    const double t = double(index) / composition_->frameTimescale();
    const AffineTransform m = composition_->transformAt(t);
    const Orientation o = Orientation::of(m);
    const int w = encoder_->width, h = encoder_->height;
    // The part of the source that lands on the render area, to whole pixels.
    const Rect area = m.inverted().apply(Rect{0, 0, double(w), double(h)});
    const int cropW = o.swapsAxes() ? h : w, cropH = o.swapsAxes() ? w : h;
    auto clampTo = [](long v, long lo, long hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const int x = int(clampTo(std::lround(area.x), 0, std::max(0, source->width - cropW)));
    const int y = int(clampTo(std::lround(area.y), 0, std::max(0, source->height - cropH)));

    libav::Frame window(av_frame_clone(source));
    if (!window) throw libav::Error(AVERROR(ENOMEM));
    window->crop_left = size_t(x);
    window->crop_top = size_t(y);
    window->crop_right = size_t(std::max(0, source->width - x - cropW));
    window->crop_bottom = size_t(std::max(0, source->height - y - cropH));
    libav::check(av_frame_apply_cropping(window.get(), AV_FRAME_CROP_UNALIGNED));
    if (!encodable(window.get()) || window->width != cropW || window->height != cropH)
        window = scaler_.scale(window.get(), cropW, cropH, AV_PIX_FMT_YUV420P);
    if (!o.isIdentity()) window = orientFrame(window.get(), o);
    window->pts = index;
    window->pict_type = AV_PICTURE_TYPE_NONE;
    encode(window.get());
}
