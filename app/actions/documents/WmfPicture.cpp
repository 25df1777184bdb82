#include "WmfPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <memory>
#include <string>

namespace {
// A metre and a half on a side, in points: more than a poster.
constexpr double largestSide = 1500 / 25.4 * 72;
constexpr size_t plainHeader = 18;
// Sixty-four million pixels: more than any picture a document holds as a bitmap in a metafile.
constexpr std::int64_t mostBitmapPixels = std::int64_t(1) << 26;

unsigned uint16At(std::string_view bytes, size_t at) {
    return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
}

int int16At(std::string_view bytes, size_t at) {
    return int(std::int16_t(std::uint16_t(uint16At(bytes, at))));
}

// The 16-bit words of parameters before a bitmap record's bitmap, or 0 for other records. These
// parameters end with the destination's height, width, top and left.
size_t bitmapParameters(unsigned function, std::uint64_t size) {
    switch (function) {
    case 0x0922: // BITBLT
    case 0x0940: // DIBBITBLT
    case 0x0B23: // STRETCHBLT
    case 0x0B41: // DIBSTRETCHBLT
        // Without a bitmap the record holds one reserved word more and nothing after.
        return size == (function >> 8) + 3 ? function >> 8 : (function >> 8) - 1;
    case 0x0F43: // STRETCHDIB
        return 11;
    case 0x0D33: // SETDIBTODEV
        return 9;
    default:
        return 0;
    }
}

std::uint32_t uint32At(std::string_view bytes, size_t at) {
    return std::uint32_t(uint16At(bytes, at)) | std::uint32_t(uint16At(bytes, at + 2)) << 16;
}

// Whether a device-independent bitmap (`dib`, the rest of its record) is one the library reads
// within its bytes: an information header it knows, a size no larger than its pixels' bytes allow
// (run-length compressed ones: than a picture could be). The library reads what the header claims,
// for as long as it claims.
bool saneBitmap(std::string_view dib) {
    if (dib.size() < 40 || uint32At(dib, 0) != 40) return false;
    const auto width = std::int64_t(std::int32_t(uint32At(dib, 4)));
    const auto height = std::abs(std::int64_t(std::int32_t(uint32At(dib, 8))));
    const unsigned planes = uint16At(dib, 12), bits = uint16At(dib, 14);
    const std::uint32_t compression = uint32At(dib, 16);
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000 || planes != 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression == 1 || compression == 2) return width * height <= mostBitmapPixels; // run lengths
    if (compression != 0 && compression != 3) return false;
    const std::int64_t row = (width * bits + 31) / 32 * 4;
    return row * height <= std::int64_t(dib.size());
}

// Whether every bitmap the records place has a positive width and height where it lands, and
// itself reads within its record. The library draws one placed with a negative or empty extent
// through billions of pixels (minutes for one record), and reads a bitmap for as long as its
// header claims. The records are walked as the library walks them, by each record's size in
// 16-bit words, up to the end record; one that runs past the end ends them.
bool placesBitmapsSanely(std::string_view wmf) {
    size_t at = (wmf.substr(0, 4) == "\xD7\xCD\xC6\x9A" ? 22 : 0) + plainHeader;
    while (at + 6 <= wmf.size()) {
        const std::uint64_t size = uint32At(wmf, at);
        const unsigned function = uint16At(wmf, at + 4);
        if (size < 3 || size * 2 > wmf.size() - at || function == 0) return true;
        if (const size_t parameters = bitmapParameters(function, size)) {
            if (size < 3 + parameters) return false;
            const size_t heightAt = at + 6 + (parameters - 4) * 2;
            if (int16At(wmf, heightAt) <= 0 || int16At(wmf, heightAt + 2) <= 0) return false;
            const std::string_view rest =
                wmf.substr(at + 6 + parameters * 2, size_t(size) * 2 - 6 - parameters * 2);
            // BITBLT and STRETCHBLT hold an old-style bitmap (of Windows 2), which isn't checked
            // and is refused; the others a device-independent one. Records without a bitmap have
            // nothing after their parameters.
            if (!rest.empty() && function != 0x0922 && function != 0x0B23 && !saneBitmap(rest)) return false;
            if (!rest.empty() && (function == 0x0922 || function == 0x0B23)) return false;
        }
        at += size_t(size) * 2;
    }
    return true;
}

struct Player {
    wmfAPI* api = nullptr;
    ~Player() {
        if (api) wmf_api_destroy(api);
    }
};
} // namespace

bool isWmf(std::string_view bytes) {
    // The placeable header (22 bytes) comes before the plain one on disk.
    const size_t at = bytes.substr(0, 4) == "\xD7\xCD\xC6\x9A" ? 22 : 0;
    if (bytes.size() < at + plainHeader) return false;
    // The plain header: in memory or on disk, nine words long, Windows 3.0 or later.
    const unsigned type = uint16At(bytes, at), words = uint16At(bytes, at + 2),
                   version = uint16At(bytes, at + 4);
    return (type == 1 || type == 2) && words * 2 == plainHeader && (version == 0x100 || version == 0x300);
}

std::optional<PlayedWmf> wmfPicture(std::string_view wmf, double shownLongest, double pixelsPerPoint,
                                    int shortest, int longest) {
    if (!isWmf(wmf) || shortest <= 0 || longest < shortest || pixelsPerPoint <= 0 ||
        !placesBitmapsSanely(wmf))
        return std::nullopt;
    Player player;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    // Quiet: a record the library doesn't know is skipped rather than ending the picture, and
    // nothing is written to the terminal.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&player.api, flags, &options) != wmf_E_None) return std::nullopt;
    // The library reads from the buffer it is given and keeps it until it is destroyed.
    std::string records(wmf);
    if (wmf_mem_open(player.api, reinterpret_cast<unsigned char*>(records.data()), long(records.size())) !=
        wmf_E_None)
        return std::nullopt;
    wmfD_Rect box{};
    if (wmf_scan(player.api, 0, &box) != wmf_E_None) return std::nullopt;
    unsigned int width = 0, height = 0;
    if (wmf_display_size(player.api, &width, &height, 72, 72) != wmf_E_None) return std::nullopt;
    if (width == 0 || height == 0 || width > largestSide || height > largestSide) return std::nullopt;
    const double natural = std::max(width, height);
    const double shown = shownLongest > 0 ? shownLongest : natural;
    const double scale = std::clamp(pixelsPerPoint * shown, double(shortest), double(longest)) / natural;
    auto* device = WMF_GD_GetData(player.api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return std::nullopt;
    // Written as PNG into our string: the library keeps a picture it hands over as pixels for ever.
    std::string png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = [](void* context, char* buffer, int length) {
        if (length > 0) static_cast<std::string*>(context)->append(buffer, size_t(length));
        return length;
    };
    device->bbox = box;
    device->width = unsigned(std::max(1.0, std::round(width * scale)));
    device->height = unsigned(std::max(1.0, std::round(height * scale)));
    if (wmf_play(player.api, 0, &box) != wmf_E_None || png.empty()) return std::nullopt;
    return PlayedWmf{std::move(png), double(width), double(height)};
}
