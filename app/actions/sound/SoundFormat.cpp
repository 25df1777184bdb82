#include "SoundFormat.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr std::pair<SoundFormat, const char*> names[] = {
    {SoundFormat::mp3, "mp3"},   {SoundFormat::wav, "wav"},   {SoundFormat::m4a, "m4a"},
    {SoundFormat::flac, "flac"}, {SoundFormat::aiff, "aiff"},
};
} // namespace

std::string rawValue(SoundFormat format) {
    for (auto& [f, name] : names)
        if (f == format) return name;
    return {};
}

std::string title(SoundFormat format) {
    std::string t = rawValue(format);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return t;
}

std::optional<SoundFormat> soundFormat(std::string_view raw) {
    for (auto& [f, name] : names)
        if (raw == name) return f;
    return std::nullopt;
}
