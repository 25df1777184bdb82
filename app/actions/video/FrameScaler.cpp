#include "FrameScaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

FrameScaler::FrameScaler(int flags) : flags_(flags) {}

FrameScaler::~FrameScaler() {
    sws_freeContext(context_);
}

namespace {
bool fullRange(const AVFrame* f) {
    switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
        return true;
    default:
        return f->color_range == AVCOL_RANGE_JPEG;
    }
}

int colourSpace(const AVFrame* f) {
    switch (f->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    default:
        return SWS_CS_DEFAULT;
    }
}

bool isRGB(int format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(format));
    return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}
} // namespace

libav::Frame FrameScaler::scale(const AVFrame* source, int width, int height, AVPixelFormat format) {
    const int key[6] = {source->width, source->height, source->format, width, height, int(format)};
    if (!context_ || !std::equal(key, key + 6, key_)) {
        sws_freeContext(context_);
        context_ = sws_alloc_context();
        if (!context_) throw libav::Error(AVERROR(ENOMEM));
        av_opt_set_int(context_, "srcw", source->width, 0);
        av_opt_set_int(context_, "srch", source->height, 0);
        av_opt_set_int(context_, "src_format", source->format, 0);
        av_opt_set_int(context_, "dstw", width, 0);
        av_opt_set_int(context_, "dsth", height, 0);
        av_opt_set_int(context_, "dst_format", format, 0);
        av_opt_set_int(context_, "sws_flags", flags_, 0);
        av_opt_set_int(context_, "threads", 0, 0);
        if (sws_init_context(context_, nullptr, nullptr) < 0) {
            sws_freeContext(context_);
            context_ = nullptr;
            throw libav::Error(AVERROR(EINVAL));
        }
        // YUV to RGB needs the source's own matrix and range; YUV to YUV keeps the matrix.
        const int* sourceMatrix = sws_getCoefficients(colourSpace(source));
        const int* targetMatrix = isRGB(format) ? sws_getCoefficients(SWS_CS_DEFAULT) : sourceMatrix;
        sws_setColorspaceDetails(context_, sourceMatrix, fullRange(source), targetMatrix,
                                 isRGB(format) ? 1 : 0, 0, 1 << 16, 1 << 16);
        std::copy(key, key + 6, key_);
    }
    auto out = libav::makeFrame();
    out->width = width;
    out->height = height;
    out->format = format;
    libav::check(av_frame_get_buffer(out.get(), 0));
    libav::check(sws_scale_frame(context_, out.get(), source));
    av_frame_copy_props(out.get(), source);
    if (!isRGB(format)) out->color_range = AVCOL_RANGE_MPEG;
    return out;
}

libav::Frame orientFrame(const AVFrame* source, Orientation o) {
    auto out = libav::makeFrame();
    out->format = source->format;
    out->width = o.swapsAxes() ? source->height : source->width;
    out->height = o.swapsAxes() ? source->width : source->height;
    libav::check(av_frame_get_buffer(out.get(), 0));
    av_frame_copy_props(out.get(), source);
    if (source->format == AV_PIX_FMT_RGB24) {
        orientPlane(source->data[0], source->linesize[0], source->width, source->height, 3, o, out->data[0],
                    out->linesize[0]);
    } else if (source->format == AV_PIX_FMT_YUV420P) {
        for (int p = 0; p < 3; ++p) {
            const int w = p == 0 ? source->width : (source->width + 1) / 2;
            const int h = p == 0 ? source->height : (source->height + 1) / 2;
            orientPlane(source->data[p], source->linesize[p], w, h, 1, o, out->data[p], out->linesize[p]);
        }
    } else {
        throw libav::Error(AVERROR(ENOSYS));
    }
    return out;
}

PixelSize fitInside(double width, double height, double boxWidth, double boxHeight, bool even) {
    if (width <= 0 || height <= 0) return {};
    const double s = std::min({1.0, boxWidth / width, boxHeight / height});
    auto side = [even, s](double v) {
        if (!even) return std::max(1, int(std::lround(v * s)));
        // Rounded down, so a picture is never made larger than it is.
        return std::max(2, 2 * int(v * s / 2 + 1e-9));
    };
    return {side(width), side(height)};
}
