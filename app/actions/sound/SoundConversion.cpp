#include "SoundConversion.h"

#include "PlainWav.h"
#include "RunTool.h"
#include "ScratchFolder.h"
#include "SoundHelpers.h"
#include "SoundTrack.h"
#include "SoundTrackExport.h"
#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "actions/Prefs.h"
#include "core/Files.h"

#include <cstdint>
#include <fstream>

namespace fs = std::filesystem;

namespace {
using Arguments = std::vector<std::string>;

// The converter's file and data format for a result, before the two paths. Depth follows the
// quality level: 16 bits below 2, 24 from 2 on.
Arguments converterArguments(SoundFormat format, int quality) {
    const bool deep = quality >= 2;
    switch (format) {
    case SoundFormat::wav:
        return {"-f", "WAVE", "-d", deep ? "LEI24" : "LEI16"};
    case SoundFormat::aiff:
        return {"-f", "AIFF", "-d", deep ? "BEI24" : "BEI16"};
    case SoundFormat::m4a:
        return {"-f", "m4af", "-d", "aac", "-b", std::to_string(Prefs::aacKbps() * 1000)};
    case SoundFormat::flac:
        return {"-f", "flac", "-d", "flac"};
    case SoundFormat::mp3:
        break;
    }
    return {};
}

void runConverter(Arguments arguments, const fs::path& input, const fs::path& output) {
    arguments.push_back(input.string());
    arguments.push_back(output.string());
    runTool(afconvertPath().string(), arguments);
}

// The input's sound as a plain 16-bit WAV in the scratch folder, whatever the quality setting.
fs::path plainWAV(const fs::path& from, const ScratchFolder& scratch) {
    const Arguments plain = {"-f", "WAVE", "-d", "LEI16"};
    const fs::path wav = scratch / "sound.wav";
    try {
        runConverter(plain, from, wav);
        return wav;
    } catch (const std::exception&) {
        // The converter can't read this file; its sound track may still be exported.
    }
    if (!hasSoundTrack(from)) throw ActionError("No sound found in " + files::name(from));
    const fs::path m4a = scratch / "sound.m4a";
    exportSoundTrack(from, m4a);
    std::error_code ignored;
    fs::remove(wav, ignored);
    runConverter(plain, m4a, wav);
    return wav;
}

// The channel count in a WAV file's format chunk; 0 when it has none.
int wavChannels(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return 0;
    char header[8];
    while (in.read(header, 8)) {
        const auto size =
            std::uint32_t(std::uint8_t(header[4])) | std::uint32_t(std::uint8_t(header[5])) << 8 |
            std::uint32_t(std::uint8_t(header[6])) << 16 | std::uint32_t(std::uint8_t(header[7])) << 24;
        if (std::string(header, 4) == "fmt ") {
            char format[4];
            if (!in.read(format, 4)) return 0;
            return std::uint8_t(format[2]) | std::uint8_t(format[3]) << 8;
        }
        in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
    }
    return 0;
}

// LAME reads no more than two channels: surround sound is mixed down to stereo for it.
fs::path wavForLame(const fs::path& input, const ScratchFolder& scratch) {
    const fs::path wav = plainWAV(input, scratch);
    if (wavChannels(wav) <= 2) return wav;
    const fs::path stereo = scratch / "stereo.wav";
    runConverter({"-f", "WAVE", "-d", "LEI16", "-c", "2"}, wav, stereo);
    return stereo;
}

void report(const Progress& progress, double value) {
    if (progress) progress(value);
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
}

// The tools name the files they were given, which may be our scratch copies; the user knows only
// the file they dropped.
std::string aboutInput(std::string message, const fs::path& input, const ScratchFolder& scratch) {
    const std::string name = files::name(input);
    for (auto scratchName : {"sound.wav", "sound.m4a", "stereo.wav"}) {
        replaceAll(message, (scratch / scratchName).string(), name);
        replaceAll(message, scratchName, name);
    }
    return message;
}

Paths convert(const fs::path& input, SoundFormat format, const Progress& progress,
              const ScratchFolder& scratch);
} // namespace

Paths convertSound(const fs::path& input, SoundFormat format, const Progress& progress) {
    const ScratchFolder scratch;
    try {
        return convert(input, format, progress, scratch);
    } catch (const ActionError& error) {
        throw ActionError(aboutInput(error.message(), input, scratch));
    }
}

namespace {
Paths convert(const fs::path& input, SoundFormat format, const Progress& progress,
              const ScratchFolder& scratch) {
    const int quality = Prefs::soundQuality();
    const fs::path result = outputPath(input, "", rawValue(format));
    report(progress, 0.1);

    if (format == SoundFormat::mp3) {
        const auto lame = lamePath();
        if (!lame) throw ActionError("MP3 isn't included in this test build yet");
        // A 16-bit PCM WAV is what LAME takes as it is (LAME picks its reader by the name, hence the
        // extension too); anything else becomes one first.
        const bool plain = files::lowerExtension(input) == "wav" && isPlain16BitWav(input);
        const fs::path wav = plain ? input : wavForLame(input, scratch);
        report(progress, 0.4);
        // LAME writes as it encodes: it gets a hidden name that becomes the result only once complete.
        files::writeNew(result, [&](const fs::path& partial) {
            runTool(lame->string(), {"--silent", "-h", "-b", std::to_string(Prefs::mp3Kbps()), wav.string(),
                                     partial.string()});
        });
        report(progress, 1);
        return {result};
    }

    const Arguments arguments = converterArguments(format, quality);
    try {
        runConverter(arguments, input, result);
    } catch (const std::exception&) {
        // A second try from the WAV; the first error says nothing the user could act on.
        std::error_code ignored;
        fs::remove(result, ignored);
        runConverter(arguments, plainWAV(input, scratch), result);
    }
    report(progress, 1);
    return {result};
}
} // namespace
