/*
 * Makes test inputs by running ffmpeg's lavfi generators through the shell, damages some by
 * editing bytes, and reads stream fields back with ffprobe. probe and the two helper paths let
 * tests check what the conversions produce.
 */
#include "SoundFixtures.h"

#include "support/TestSupport.h"

#include <sstream>

namespace sound_fixtures {
using namespace testing_support;

namespace {
// -nostdin keeps ffmpeg from reading the terminal, and -y overwrites an existing file. inputs and
// options are inserted unquoted, so callers pass them ready to use; only the output path is
// quoted.
void ffmpeg(const std::string& inputs, const fs::path& file, const std::string& options) {
    sh("ffmpeg -nostdin -v error -y " + inputs + " " + options + " " + quote(file.string()));
}
} // namespace

void makeTone(const fs::path& file, double seconds, int rate, int channels, const std::string& options) {
    std::ostringstream source;
    source << "-f lavfi -i sine=frequency=440:sample_rate=" << rate << ":duration=" << seconds;
    // -ac sets the channel count; options follow it so callers can add codec or container choices.
    ffmpeg(source.str(), file, "-ac " + std::to_string(channels) + " " + options);
}

void makeNoise(const fs::path& file, double seconds, int rate, int channels) {
    std::ostringstream source;
    source << "-f lavfi -i anoisesrc=color=white:amplitude=0.5:sample_rate=" << rate
           << ":duration=" << seconds;
    ffmpeg(source.str(), file, "-ac " + std::to_string(channels));
}

void makeVideo(const fs::path& file, bool withSound) {
    std::string inputs = "-f lavfi -i testsrc=duration=0.5:size=160x120:rate=10";
    // The second input adds a tone, and -shortest ends the file with the shorter stream.
    if (withSound) inputs += " -f lavfi -i sine=frequency=440:duration=0.5";
    ffmpeg(inputs, file,
           "-c:v libx264 -pix_fmt yuv420p" + std::string(withSound ? " -c:a aac -shortest" : ""));
}

void makeVideoWithUnreadableSound(const fs::path& file) {
    const fs::path whole = file.parent_path() / ("whole " + file.filename().string());
    makeVideo(whole, true);
    std::string bytes = readText(whole);
    fs::remove(whole);
    // The sound track's sample description box becomes a free box of the same size.
    const auto description = bytes.find("stsd", bytes.find("soun"));
    if (description == std::string::npos) throw std::runtime_error("no sound sample description");
    bytes.replace(description, 4, "free");
    writeText(file, bytes);
}

void makePrimingOnlyMP3(const fs::path& file) {
    const fs::path nothing = file.parent_path() / ("nothing " + file.filename().string() + ".wav");
    // -frames:a 0 writes a WAV with no samples at all.
    ffmpeg("-f lavfi -i anullsrc=sample_rate=24000:channel_layout=stereo", nothing, "-frames:a 0");
    // Encoding nothing leaves LAME's header and priming as the whole MP3.
    sh(quote(realLame().string()) + " --silent -V 9 --resample 24 " + quote(nothing.string()) + " " +
       quote(file.string()));
    fs::remove(nothing);
}

void makeBrokenWAV(const fs::path& file) {
    // A RIFF/WAVE start whose format chunk claims 2 bytes, then text where the sound would be.
    std::string bytes("RIFF\x40\x1f\x00\x00WAVEfmt \x02\x00\x00\x00\x01\x00", 22);
    // 200 copies of text take the place of sample data.
    for (int i = 0; i < 200; ++i)
        bytes += "this is not sound data ";
    writeText(file, bytes);
}

std::map<std::string, std::string> probe(const fs::path& file) {
    // Only the first audio stream is read; default=noprint_wrappers=1 prints bare key=value lines.
    auto r = runProcess({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                         "stream=codec_name,sample_rate,channels,sample_fmt,bits_per_raw_sample,bit_rate",
                         "-of", "default=noprint_wrappers=1", file.string()});
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

fs::path realAfconvert() {
    // Both helpers are taken from the same staged Helpers folder.
    return stage() / "lib/quillaby/Helpers/afconvert";
}
fs::path realLame() {
    return stage() / "lib/quillaby/Helpers/lame";
}
} // namespace sound_fixtures
