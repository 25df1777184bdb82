#include "MediaAsset.h"

#include "LibAv.h"
#include "actions/ActionError.h"
#include "core/Files.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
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

// A track whose samples no decoder of ours reads (a sound track without a sample description, a
// codec this build lacks) can't be converted: it is left out, as if the file did not have it, so
// that the tracks that can be read still are.
bool decodable(const AVStream* stream) {
    return avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
}

// How far a seek before the stated end reaches back for the last packets.
constexpr double tailWindow = 10;

// The end of the last packet of `streams` read from where the input stands, in seconds from its
// start; NaN when none comes.
double packetsEnd(AVFormatContext* input, const std::vector<int>& streams) {
    const double start = libav::startTime(input);
    double end = std::nan("");
    auto packet = libav::makePacket();
    while (av_read_frame(input, packet.get()) >= 0) {
        const AVStream* s = input->streams[packet->stream_index];
        if (std::find(streams.begin(), streams.end(), packet->stream_index) != streams.end()) {
            const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const double t = libav::seconds(at, s->time_base);
            if (!std::isnan(t)) {
                const double last =
                    t + libav::seconds(std::max<int64_t>(packet->duration, 0), s->time_base) - start;
                if (std::isnan(end) || last > end) end = last;
            }
        }
        av_packet_unref(packet.get());
    }
    return end;
}

// How long the tracks last by their packets. A header may state a length the frames never reach
// (a cut-off file, a fragmented movie whose header says 39 hours for one second of frames) or none
// at all (FLI animations, live recordings): the converters follow what the file holds. A long file
// is read from just before its stated end; only when nothing comes from there is it read whole.
double reachedLength(const fs::path& path, AVFormatContext* input, const std::vector<int>& streams,
                     double stated) {
    if (std::isfinite(stated) && stated > 2 * tailWindow) {
        const double start = libav::startTime(input);
        const auto target = int64_t((start + stated - tailWindow) * AV_TIME_BASE);
        if (av_seek_frame(input, -1, target, AVSEEK_FLAG_BACKWARD) >= 0) {
            const double end = packetsEnd(input, streams);
            if (!std::isnan(end)) return end;
        }
        libav::FormatInput again = libav::openInput(path);
        return packetsEnd(again.get(), streams);
    }
    return packetsEnd(input, streams);
}

double nominalFrameRate(const AVStream* stream) {
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate})
        if (r.num > 0 && r.den > 0) return av_q2d(r);
    return 0;
}
} // namespace

MediaAsset MediaAsset::open(const fs::path& path) {
    libav::FormatInput input;
    try {
        input = libav::openInput(path);
    } catch (const libav::Error&) {
        // The library's words ("Invalid data found when processing input") name neither the file
        // nor what the user can do with it.
        throw ActionError("Couldn't open " + files::name(path));
    }
    MediaAsset asset;
    asset.path_ = path;
    const bool stills = readsStillImages(input->iformat);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const auto kind = stream->codecpar->codec_type;
        if (!decodable(stream)) continue;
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
    // A header length of zero states nothing: some writers leave it so for frames they did store.
    const double stated = input->duration == AV_NOPTS_VALUE || input->duration <= 0
                              ? std::nan("")
                              : double(input->duration) / AV_TIME_BASE;
    std::vector<int> streams;
    for (auto& t : asset.tracks_)
        streams.push_back(t.streamIndex);
    double reached = std::nan("");
    try {
        reached = reachedLength(path, input.get(), streams, stated);
    } catch (const libav::Error&) {
        // The file opened a moment ago: what the header says stands.
    }
    // A stated length shorter than the packets (an edit list that trims the end) is the one shown.
    asset.duration_ = std::isnan(reached)     ? stated
                      : std::isfinite(stated) ? std::min(stated, reached)
                                              : reached;
    return asset;
}

std::vector<MediaTrack> MediaAsset::tracks(MediaType type) const {
    std::vector<MediaTrack> found;
    for (auto& t : tracks_)
        if (t.type == type) found.push_back(t);
    return found;
}
