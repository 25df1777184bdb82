#pragma once
#include <functional>
#include <optional>

// A colour as its red, green and blue components in sRGB, each nominally from 0 to 1. A sampler may
// report components outside that range (a wide-gamut or misbehaving source); readers clamp them.
struct RGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGBColor&) const = default;
};

// Lets the user point at any pixel of the screen and reports its colour. Main thread only.
class ColorSampler {
public:
    virtual ~ColorSampler() = default;
    // Starts sampling and returns at once. `answer` runs once, later, on the main thread: with the
    // chosen colour, or with none when the user cancelled or nothing could be sampled. Showing again
    // while a sampling is under way ends the earlier one, whose answer never comes.
    virtual void show(std::function<void(std::optional<RGBColor>)> answer) = 0;
};
