#pragma once
#include <filesystem>
#include <map>
#include <string>

// Small sound and video files made by FFmpeg at test time, and what ffprobe reads back.
namespace sound_fixtures {
namespace fs = std::filesystem;

// `seconds` of a 440 Hz tone; the container and codec follow the extension unless `options`
// (extra ffmpeg output options) say otherwise.
void makeTone(const fs::path& file, double seconds = 0.3, int rate = 44100, int channels = 2,
              const std::string& options = "");
// White noise, which makes encoders spend their whole bit budget.
void makeNoise(const fs::path& file, double seconds = 1, int rate = 44100, int channels = 2);
// A tiny H.264 video with no sound track, or with a tone when `withSound`.
void makeVideo(const fs::path& file, bool withSound);
// A tiny H.264 MP4 with a sound track that no decoder reads: it has no sample description.
void makeVideoWithUnreadableSound(const fs::path& file);
// An MP3 of LAME's header and priming alone: it was made from no sound, and what a decoder gives
// of it all lies before the file's start.
void makePrimingOnlyMP3(const fs::path& file);
// A WAV whose header is cut short and followed by bytes that are not sound.
void makeBrokenWAV(const fs::path& file);

// The fields ffprobe reports for the first sound stream (codec_name, sample_rate, channels,
// sample_fmt, bits_per_raw_sample, bit_rate); empty when there is none.
std::map<std::string, std::string> probe(const fs::path& file);

// The staged helpers of the build.
fs::path realAfconvert();
fs::path realLame();
} // namespace sound_fixtures
