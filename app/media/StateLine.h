#pragma once
#include "NowPlaying.h"

#include <optional>
#include <string>
#include <string_view>

// One state line of the now-playing adapter: a compact JSON object. With a "title" string it
// describes a track; anything else that is an object ("{}", the adapter's error line) means that
// nothing plays.
struct StateLine {
    std::optional<NowPlaying> track;
    // The line has an "art" key, whatever its value.
    bool hasArt = false;
    // The artwork bytes, when "art" is a string of strict Base64. Whether they make an image is
    // for the image decoder to say.
    std::optional<std::string> art;

    // Reads one line (without its line feed); none when it is not a JSON object.
    static std::optional<StateLine> parse(std::string_view line);
};
