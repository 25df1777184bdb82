#include "MediaAsset.h"

#include "LibAv.h"
#include "actions/ActionError.h"
#include "core/Files.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace fs = std::filesystem;

namespace {
// Demuxers that read single pictures: a JPEG renamed to .mov opens through one of these, and it is
// a still image, not a movie.
bool readsStillImages(const AVInputFormat* format) {
    const std::string_view name = format->name;
    return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

AffineTransform fromDisplayMatrix(const int32_t* m) {
    auto fixed = [](int32_t v) { return double(v) / 65536.0; };
    return {fixed(m[0]), fixed(m[1]), fixed(m[3]), fixed(m[4]), fixed(m[6]), fixed(m[7])};
}

AffineTransform preferredTransform(const AVStream* stream) {
    if (auto* m = reinterpret_cast<const int32_t*>(
            av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)))
        return fromDisplayMatrix(m);
    // Older writers leave only a clockwise "rotate" tag.
    if (auto* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        char* end = nullptr;
        const double degrees = std::strtod(tag->value, &end);
        if (end != tag->value && std::isfinite(degrees)) {
            int32_t m[9];
            av_display_rotation_set(m, -degrees);
            return fromDisplayMatrix(m);
        }
    }
    return {};
}

double nominalFrameRate(const AVStream* stream) {
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate})
        if (r.num > 0 && r.den > 0) return av_q2d(r);
    return 0;
}
} // namespace

MediaAsset MediaAsset::open(const fs::path& url) {
    libav::FormatInput input;
    try {
        input = libav::openInput(url);
    } catch (const libav::Error&) {
        // The library's words ("Invalid data found when processing input") name neither the file
        // nor what the user can do with it.
        throw ActionError("Couldn't open " + files::name(url));
    }
    MediaAsset asset;
    asset.url_ = url;
    const bool stills = readsStillImages(input->iformat);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const auto kind = stream->codecpar->codec_type;
        MediaTrack track;
        track.streamIndex = int(i);
        if (kind == AVMEDIA_TYPE_VIDEO) {
            if (stills || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
            track.type = MediaType::video;
            track.width = stream->codecpar->width;
            track.height = stream->codecpar->height;
            track.preferredTransform = preferredTransform(stream);
            track.nominalFrameRate = nominalFrameRate(stream);
        } else if (kind == AVMEDIA_TYPE_AUDIO) {
            track.type = MediaType::audio;
        } else {
            continue;
        }
        asset.tracks_.push_back(track);
    }
    asset.duration_ =
        input->duration == AV_NOPTS_VALUE ? std::nan("") : double(input->duration) / AV_TIME_BASE;
    return asset;
}

std::vector<MediaTrack> MediaAsset::tracks(MediaType type) const {
    std::vector<MediaTrack> found;
    for (auto& t : tracks_)
        if (t.type == type) found.push_back(t);
    return found;
}
