#pragma once
#include <optional>
#include <string>
#include <string_view>

// The sound formats conversions write. The raw value is the result's extension and the action id.
enum class SoundFormat { mp3, wav, m4a, flac, aiff };

std::string rawValue(SoundFormat format);
// The raw value in capitals: "MP3", "WAV", "M4A", "FLAC", "AIFF".
std::string title(SoundFormat format);
// The format of a raw value; none for any other text.
std::optional<SoundFormat> soundFormat(std::string_view rawValue);
