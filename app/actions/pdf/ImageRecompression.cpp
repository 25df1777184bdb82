#include "ImageRecompression.h"

#include "actions/images/ImageConversion.h"

#include <cmath>
#include <memory>
#include <vips/vips8>

using vips::VImage;

namespace {
constexpr double pixelsPerPoint = 2; // 144 pixels per inch
constexpr int jpegQuality = 75;
constexpr int maxSide = 65500; // the largest JPEG

// The number of colour components when the colour space is one a JPEG can carry unchanged; 0 else.
int components(QPDFObjectHandle space) {
    if (space.isNameAndEquals("/DeviceGray") || space.isNameAndEquals("/CalGray")) return 1;
    if (space.isNameAndEquals("/DeviceRGB") || space.isNameAndEquals("/CalRGB")) return 3;
    if (!space.isArray() || space.getArrayNItems() < 2) return 0;
    auto family = space.getArrayItem(0);
    if (family.isNameAndEquals("/CalGray")) return 1;
    if (family.isNameAndEquals("/CalRGB")) return 3;
    if (family.isNameAndEquals("/ICCBased")) {
        auto profile = space.getArrayItem(1);
        if (!profile.isStream()) return 0;
        auto n = profile.getDict().getKey("/N");
        if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3)) return int(n.getIntValue());
    }
    return 0;
}

// A decode array that maps samples as no array would ([0 1] per component).
bool plainDecode(QPDFObjectHandle decode, int n) {
    if (decode.isNull()) return true;
    if (!decode.isArray() || decode.getArrayNItems() != 2 * n) return false;
    for (int i = 0; i < 2 * n; ++i) {
        auto v = decode.getArrayItem(i);
        if (!v.isNumber() || v.getNumericValue() != double(i % 2)) return false;
    }
    return true;
}

bool hasFilter(QPDFObjectHandle filter, const std::string& name) {
    if (filter.isName()) return filter.getName() == name;
    if (filter.isArray())
        for (auto& f : filter.getArrayAsVector())
            if (f.isName() && f.getName() == name) return true;
    return false;
}

// The number of components when the image is plain 8-bit grey or RGB without masks; 0 else.
int recompressibleComponents(QPDFObjectHandle dict) {
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) return 0;
    if (!dict.getKey("/SMask").isNull() || !dict.getKey("/Mask").isNull()) return 0;
    // A JPEG 2000 image carries its own colour and depth; qpdf cannot decode it anyway.
    if (hasFilter(dict.getKey("/Filter"), "/JPXDecode")) return 0;
    auto bits = dict.getKey("/BitsPerComponent");
    if (!bits.isInteger() || bits.getIntValue() != 8) return 0;
    const int n = components(dict.getKey("/ColorSpace"));
    if (n == 0 || !plainDecode(dict.getKey("/Decode"), n)) return 0;
    return n;
}

std::string jpegBytes(const VImage& image) {
    VipsBlob* blob = image.jpegsave_buffer(VImage::option()->set("Q", jpegQuality)->set("strip", true));
    std::unique_ptr<VipsArea, decltype(&vips_area_unref)> area(VIPS_AREA(blob), vips_area_unref);
    return std::string(static_cast<const char*>(area->data), area->length);
}
} // namespace

bool recompressImage(QPDFObjectHandle image, const DrawnSize& drawn) {
    if (!image.isStream()) return false;
    QPDFObjectHandle dict = image.getDict();
    const int n = recompressibleComponents(dict);
    auto widthKey = dict.getKey("/Width"), heightKey = dict.getKey("/Height");
    if (n == 0 || !widthKey.isInteger() || !heightKey.isInteger()) return false;
    const long long width = widthKey.getIntValue(), height = heightKey.getIntValue();
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) return false;
    ensureVips();
    try {
        std::shared_ptr<Buffer> samples = image.getStreamData(qpdf_dl_all);
        const size_t expected = size_t(width) * size_t(height) * size_t(n);
        if (!samples || samples->getSize() < expected) return false;

        VImage pixels = VImage::new_from_memory(samples->getBuffer(), expected, int(width), int(height), n,
                                                VIPS_FORMAT_UCHAR)
                            .copy(VImage::option()->set("interpretation", n == 1 ? VIPS_INTERPRETATION_B_W
                                                                                 : VIPS_INTERPRETATION_sRGB));
        // One scale for both sides keeps the shape; the side drawn larger relative to its pixels
        // decides, so neither falls below the target resolution.
        double scale = 1;
        if (drawn.width > 0 || drawn.height > 0)
            scale = std::max(drawn.width * pixelsPerPoint / double(width),
                             drawn.height * pixelsPerPoint / double(height));
        if (scale < 1) pixels = pixels.resize(scale);

        std::string jpeg = jpegBytes(pixels);
        std::shared_ptr<Buffer> original = image.getRawStreamData();
        if (original && jpeg.size() >= original->getSize()) return false;

        const int newWidth = pixels.width(), newHeight = pixels.height();
        image.replaceStreamData(jpeg, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(newWidth));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(newHeight));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        dict.removeKey("/DecodeParms");
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    } catch (const std::exception&) {
        // Stream data qpdf cannot decode stays as it is.
        return false;
    }
}
