#include "SoundTrack.h"

extern "C" {
#include <libavformat/avformat.h>
}

bool hasSoundTrack(const std::filesystem::path& input) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, input.c_str(), nullptr, nullptr) < 0) return false;
    bool found = false;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams && !found; ++i)
            found = format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    avformat_close_input(&format);
    return found;
}
