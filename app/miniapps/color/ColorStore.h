#pragma once
#include "core/ColorSampler.h"
#include "core/MainQueue.h"
#include "core/Published.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The colour picker: colours sampled from the screen, kept as colour codes ("#" and six upper-case
// hexadecimal digits), newest first, and copied to the clipboard. Main thread only. Both published
// values may be set from outside (the snapshot mode does); only a pick saves.
class ColorStore : public std::enable_shared_from_this<ColorStore> {
public:
    // Puts a text on the clipboard as plain text.
    using CopyText = std::function<void(const std::string&)>;

    // With `persist`, the list saved under "pickedColors" is read now, as it is (not cut to 14), and
    // every pick saves the whole list; without it nothing is read or written.
    ColorStore(bool persist, std::unique_ptr<ColorSampler> sampler, CopyText copyText);
    ColorStore(const ColorStore&) = delete;
    ColorStore& operator=(const ColorStore&) = delete;

    Published<std::vector<std::string>> colors;
    // The code just copied; cleared 1.5 s after its copy unless a newer copy replaced it.
    Published<std::optional<std::string>> copied;
    const bool persist;

    static constexpr std::size_t limit = 14;
    static constexpr double copiedFor = 1.5;

    // Shows the colour sampler; a chosen colour goes to the front of the list (once), the list is cut
    // to 14, saved and the code copied. `then` runs after the sampler closes, whether or not a colour
    // was chosen, unless the store is gone by then or a newer pick replaced this one.
    void pick(std::function<void()> then);
    // Puts `code` on the clipboard and shows it as copied for 1.5 s.
    void copy(const std::string& code);
    // Whether a pick is under way (the sampler is showing).
    bool picking() const { return picking_; }

    // The code of an sRGB colour: each component clamped to 0…1, scaled by 255 and rounded half away
    // from zero.
    static std::string code(const RGBColor& color);
    // The colour of a code: its first character is dropped and the rest read as a hexadecimal number
    // of at most 32 bits, whose low 24 bits are red, green and blue; anything unreadable is black.
    static RGBColor color(const std::string& code);

private:
    void picked(const RGBColor& color);

    std::unique_ptr<ColorSampler> sampler_;
    CopyText copyText_;
    bool picking_ = false;
    unsigned long long pickNumber_ = 0;
};
