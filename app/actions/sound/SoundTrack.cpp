#include "SoundTrack.h"

#include "actions/video/LibAv.h"
#include "actions/video/MediaAsset.h"

#include <cmath>

namespace {
// Whether the stream gives one frame of sound at or after the file's start. The encoder's priming
// before the start is no sound: an MP3 of nothing but its header and priming has none.
bool decodesSound(const std::filesystem::path& input, int streamIndex) {
    auto file = libav::openInput(input);
    AVStream* stream = file->streams[streamIndex];
    for (unsigned i = 0; i < file->nb_streams; ++i)
        if (int(i) != streamIndex) file->streams[i]->discard = AVDISCARD_ALL;
    auto decoder = libav::openDecoder(stream);
    const double start = libav::startTime(file.get());
    auto packet = libav::makePacket();
    auto frame = libav::makeFrame();
    bool ended = false;
    while (true) {
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == 0) {
            const double at = libav::seconds(frame->best_effort_timestamp, stream->time_base);
            if (std::isnan(at) || frame->sample_rate <= 0 ||
                at + double(frame->nb_samples) / frame->sample_rate > start + 1e-9)
                return true;
            continue;
        }
        if (got != AVERROR(EAGAIN) || ended) return false;
        if (av_read_frame(file.get(), packet.get()) < 0) {
            ended = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        // A damaged packet costs its own frames, as in the conversion itself.
        if (packet->stream_index == streamIndex) avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
}
} // namespace

bool hasSoundTrack(const std::filesystem::path& input) {
    try {
        // The media layer's own judgement: a sound track that no decoder reads counts as none.
        const auto tracks = MediaAsset::open(input).tracks(MediaType::audio);
        return !tracks.empty() && decodesSound(input, tracks.front().streamIndex);
    } catch (const std::exception&) {
        return false;
    }
}
