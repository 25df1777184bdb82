#include "ImageConversion.h"
#include "EncodingHeartbeat.h"
#include "ImageSource.h"

#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "actions/Prefs.h"
#include "actions/UniformTypes.h"
#include "core/Ascii.h"
#include "core/Files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fstream>
#include <gio/gio.h>
#include <libheif/heif.h>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;
using vips::VImage;

void ensureVips() {
    static std::once_flag once;
    std::call_once(once, [] {
        VIPS_INIT("quillaby");
        vips_concurrency_set(0);
    });
}

std::string extensionFor(ImageType type) {
    switch (type) {
    case ImageType::jpeg:
        return "jpg";
    case ImageType::png:
        return "png";
    case ImageType::heic:
        return "heic";
    case ImageType::tiff:
        return "tiff";
    case ImageType::avif:
        return "avif";
    }
    return "jpg";
}

ImageType imageType(const std::string& extension) {
    const std::string e = ascii::lowered(extension);
    if (e == "png") return ImageType::png;
    if (e == "heic" || e == "heif") return ImageType::heic;
    if (e == "tif" || e == "tiff") return ImageType::tiff;
    return ImageType::jpeg;
}

bool canWriteAVIF() {
    ensureVips();
    // The buffer saver lookup knows no ".avif" here; the file saver does, through the heif saver.
    bool saver = vips_foreign_find_save("probe.avif") != nullptr;
    vips_error_clear();
    return saver && heif_have_encoder_for_format(heif_compression_AV1) && uniform_types::known("image/avif");
}

namespace {
// Compressed SVG is sniffed by inflating it inside the loader, which never returns on some damaged
// streams. A gzip file is inflated here first, within a bound, and goes on only as a whole SVG.
constexpr size_t maxInflated = 64 << 20;

bool isWholeCompressedSvg(const std::string& bytes) {
    std::unique_ptr<GZlibDecompressor, decltype(&g_object_unref)> inflater(
        g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP), g_object_unref);
    std::string text;
    char buffer[65536];
    size_t offset = 0;
    for (;;) {
        gsize read = 0, written = 0;
        const auto result =
            g_converter_convert(G_CONVERTER(inflater.get()), bytes.data() + offset, bytes.size() - offset,
                                buffer, sizeof buffer, G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
        offset += read;
        text.append(buffer, written);
        if (result == G_CONVERTER_ERROR || text.size() > maxInflated) return false;
        if (result == G_CONVERTER_FINISHED) break;
        if (read == 0 && written == 0) return false;
    }
    return offset == bytes.size() && text.find("<svg") != std::string::npos;
}

void refuseDamagedCompressedSvg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != '\x1f' || magic[1] != '\x8b') return;
    auto bytes = files::read(file);
    if (!bytes || !isWholeCompressedSvg(*bytes)) throw ActionError("Couldn't open " + files::name(file));
}

VImage openHeader(const ImageSource& source) {
    const fs::path& file = source.file();
    refuseDamagedCompressedSvg(file);
    try {
        return source.open(VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't open " + files::name(file));
    }
}

// 8-bit sRGB (with its alpha, if any): what the HEIF encoders and cairo take.
VImage eightBitRGB(VImage image) {
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

std::string loaderOf(const VImage& image) {
    return image.get_typeof("vips-loader") ? image.get_string("vips-loader") : "";
}

bool hasAlpha(const VImage& image) {
    return image.bands() == 2 || image.bands() == 4;
}

// A colour profile the colour library can't read (a few bytes under the profile's name) is left
// out by the savers, but its complaint stays behind in the error buffer, where it would pass for a
// tile that failed to decode. Such a profile describes nothing, so it is taken out before writing.
VImage withoutUnreadableProfile(const VImage& image) {
    if (!image.get_typeof(VIPS_META_ICC_NAME)) return image;
    size_t length = 0;
    const void* profile = image.get_blob(VIPS_META_ICC_NAME, &length);
    const bool usable = vips_icc_is_compatible_profile(image.get_image(), profile, length);
    vips_error_clear();
    if (usable) return image;
    VImage copy = image.copy();
    copy.remove(VIPS_META_ICC_NAME);
    return copy;
}

// A tile whose pixels fail to decode is blacked out, and the threads of a sink may still finish
// the image around it without an error; the loader's own error stays behind in the error buffer.
// Call after vips_error_clear() and the work that decodes.
void failOnDecodingErrors() {
    const std::string errors = vips_error_buffer();
    if (!errors.empty()) throw vips::VError(errors);
}
} // namespace

VImage loadImage(const fs::path& file, std::optional<int> maxSide, std::optional<double> scale) {
    ensureVips();
    const ImageSource source(file);
    VImage header = openHeader(source);
    int width = header.width() > 0 ? header.width() : 4000;
    int height = header.height() > 0 ? header.height() : 4000;
    int longest = std::max(width, height);
    if (scale) longest = std::max(1, int(std::floor(double(longest) * *scale)));
    if (maxSide && *maxSide < longest) longest = *maxSide;
    try {
        auto options = VImage::option()
                           ->set("height", longest)
                           ->set("size", VIPS_SIZE_DOWN)
                           ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        // JPEG 2000's shrink-on-load picks a resolution level far below the one asked for (a quarter
        // of the size, or less), so those images are decoded whole and then resampled.
        vips_error_clear();
        VImage image =
            loaderOf(header) == "jp2kload"
                ? source.open(VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED))
                      .thumbnail_image(longest, options)
                // Elsewhere the bound goes to the loader (shrink-on-load), so large images are never
                // decoded whole only to be resampled; the orientation tag is applied on the way.
                : source.thumbnail(longest, options);
        // Turning a picture upright may decode it here already; what the JPEG decoder said then
        // counts as much as what it says while the result is written. (Other loaders leave notes
        // in the buffer while libvips picks a shrink-on-load; the result's write judges those.)
        if (std::string(vips_error_buffer()).find("VipsJpeg") != std::string::npos)
            throw vips::VError(vips_error_buffer());
        return image;
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't read " + files::name(file));
    }
}

namespace {
// The whole of a loaded image in memory, for work that needs every pixel at once.
VImage decodedWhole(const VImage& image, const fs::path& file) {
    try {
        vips_error_clear();
        VImage whole = image.copy_memory();
        failOnDecodingErrors();
        return whole;
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't read " + files::name(file));
    }
}

// Whether every pixel of the file decodes: after a failed write from the decoding pipeline, tells
// a file that can't be read from a result that can't be saved.
bool decodesWhole(const fs::path& file) {
    try {
        vips_error_clear();
        ImageSource(file)
            .open(VImage::option()
                      ->set("access", VIPS_ACCESS_SEQUENTIAL)
                      ->set("fail_on", VIPS_FAIL_ON_TRUNCATED))
            .avg();
        failOnDecodingErrors();
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}
} // namespace

void writeImage(const VImage& source, const fs::path& destination, ImageType type, double quality) {
    ensureVips();
    if (type == ImageType::avif && !canWriteAVIF()) throw ActionError("This computer can't write avif files");
    if (type == ImageType::heic && !heif_have_encoder_for_format(heif_compression_HEVC))
        throw ActionError("This computer can't write heic files");
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    try {
        vips_error_clear();
        files::writeNew(destination, [&](const fs::path& temporary) {
            const EncodingHeartbeat heartbeat(encodingAllowance(double(source.width()) * source.height()));
            VImage image = withoutUnreadableProfile(source);
            switch (type) {
            case ImageType::jpeg:
                if (hasAlpha(image))
                    image = image.flatten(VImage::option()->set("background", std::vector<double>{255}));
                image.jpegsave(temporary.c_str(), VImage::option()->set("Q", q));
                break;
            case ImageType::png:
                image.pngsave(temporary.c_str());
                break;
            case ImageType::tiff:
                image.tiffsave(temporary.c_str());
                break;
            case ImageType::heic:
            case ImageType::avif:
                // Both stay 8-bit: this libaom aborts the process on 10-bit AV1.
                eightBitRGB(image).heifsave(temporary.c_str(),
                                            VImage::option()->set("Q", q)->set(
                                                "compression", type == ImageType::avif
                                                                   ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1
                                                                   : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
                break;
            }
            // The pixels are decoded as they are written: a tile that failed must not pass as black.
            failOnDecodingErrors();
        });
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't save " + files::name(destination));
    } catch (const std::system_error&) {
        throw ActionError("Couldn't save " + files::name(destination));
    }
}

Paths convertImages(const Paths& files, const ImageSettings& settings, const Progress& progress) {
    Paths results;
    const size_t n = files.size();
    for (size_t i = 0; i < n; ++i) {
        VImage image = loadImage(files[i], settings.maxSide, settings.scale);
        ImageType target = settings.type.value_or(imageType(files::lowerExtension(files[i])));
        fs::path path = outputPath(files[i], settings.suffix, extensionFor(target));
        try {
            // The result is written straight from the decoding pipeline, so a damaged file shows
            // itself only now.
            writeImage(image, path, target, settings.quality.value_or(Prefs::imageCompression()));
        } catch (const ActionError&) {
            if (!decodesWhole(files[i])) throw ActionError("Couldn't read " + files::name(files[i]));
            throw;
        }
        results.push_back(path);
        if (progress) progress(double(i + 1) / double(n));
    }
    return results;
}

namespace {
using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The drawing transform that stands an image stored with EXIF orientation `o` (raw size w × h) upright.
cairo_matrix_t orientationMatrix(int o, double w, double h) {
    cairo_matrix_t m;
    switch (o) {
    case 2:
        cairo_matrix_init(&m, -1, 0, 0, 1, w, 0);
        break;
    case 3:
        cairo_matrix_init(&m, -1, 0, 0, -1, w, h);
        break;
    case 4:
        cairo_matrix_init(&m, 1, 0, 0, -1, 0, h);
        break;
    case 5:
        cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
        break;
    case 6:
        cairo_matrix_init(&m, 0, 1, -1, 0, h, 0);
        break;
    case 7:
        cairo_matrix_init(&m, 0, -1, -1, 0, h, w);
        break;
    case 8:
        cairo_matrix_init(&m, 0, -1, 1, 0, 0, w);
        break;
    default:
        cairo_matrix_init_identity(&m);
        break;
    }
    return m;
}

// A cairo image surface holding the pixels of `image` (8-bit sRGB, alpha premultiplied).
SurfacePtr surfaceFrom(VImage image) {
    image = eightBitRGB(image);
    const bool alpha = hasAlpha(image);
    if (!alpha)
        image = image.bandjoin_const({255});
    else
        image = image.premultiply().cast(VIPS_FORMAT_UCHAR);
    // cairo's 32-bit pixels are B, G, R, A in memory on little-endian machines.
    image = VImage::bandjoin(
        {image.extract_band(2), image.extract_band(1), image.extract_band(0), image.extract_band(3)});
    const int w = image.width(), h = image.height();
    SurfacePtr surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h),
                       cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
    size_t size = 0;
    std::unique_ptr<void, decltype(&g_free)> bytes(image.write_to_memory(&size), g_free);
    if (!bytes || size != size_t(w) * size_t(h) * 4) return SurfacePtr(nullptr, cairo_surface_destroy);
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    cairo_surface_flush(surface.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(data + size_t(y) * stride, static_cast<unsigned char*>(bytes.get()) + size_t(y) * w * 4,
                    size_t(w) * 4);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

struct Page {
    SurfacePtr surface{nullptr, cairo_surface_destroy};
    double width = 0, height = 0; // upright, in points = pixels
    cairo_matrix_t transform;
    std::shared_ptr<const std::string> jpegBytes; // kept alive while the surface refers to them
};

// A JPEG in RGB or grey is handed to the PDF as it is; the orientation becomes the drawing transform.
std::optional<Page> jpegPage(const ImageSource& source, const VImage& header) {
    const fs::path& file = source.file();
    const std::string loader = loaderOf(header);
    if (loader != "jpegload" && loader != "jpegload_buffer") return std::nullopt;
    if (!(header.bands() == 3 && header.interpretation() == VIPS_INTERPRETATION_sRGB) && header.bands() != 1)
        return std::nullopt;
    // The bytes the decoder reads go into the PDF, so its readers see no stray bytes either.
    auto bytes = source.bytes();
    if (!bytes) return std::nullopt;
    VImage raw;
    try {
        raw = source.open(VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't read " + files::name(file));
    }
    raw = decodedWhole(raw, file);
    int orientation = header.get_typeof(VIPS_META_ORIENTATION) ? header.get_int(VIPS_META_ORIENTATION) : 1;
    Page page;
    page.surface = surfaceFrom(raw);
    page.jpegBytes = std::move(bytes);
    auto keep = new std::shared_ptr<const std::string>(page.jpegBytes);
    cairo_surface_set_mime_data(
        page.surface.get(), CAIRO_MIME_TYPE_JPEG,
        reinterpret_cast<const unsigned char*>(page.jpegBytes->data()), page.jpegBytes->size(),
        [](void* p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, keep);
    const double w = raw.width(), h = raw.height();
    const bool turned = orientation >= 5 && orientation <= 8;
    page.width = turned ? h : w;
    page.height = turned ? w : h;
    page.transform = orientationMatrix(orientation, w, h);
    return page;
}

Page losslessPage(const fs::path& file) {
    VImage image = decodedWhole(loadImage(file), file);
    Page page;
    page.surface = surfaceFrom(image);
    page.width = image.width();
    page.height = image.height();
    cairo_matrix_init_identity(&page.transform);
    return page;
}
} // namespace

fs::path imagesToPDF(const Paths& files, const Progress& progress) {
    if (files.empty()) throw ActionError("Couldn't save the PDF");
    const fs::path destination = outputPath(files.front(), "", "pdf");
    const size_t n = files.size();
    try {
        files::writeNew(destination, [&](const fs::path& temporary) {
            SurfacePtr pdf(cairo_pdf_surface_create(temporary.c_str(), 1, 1), cairo_surface_destroy);
            if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS)
                throw ActionError("Couldn't save the PDF");
            for (size_t i = 0; i < n; ++i) {
                ensureVips();
                const ImageSource source(files[i]);
                VImage header = openHeader(source);
                auto page = jpegPage(source, header);
                if (!page) page = losslessPage(files[i]);
                if (!page->surface || cairo_surface_status(page->surface.get()) != CAIRO_STATUS_SUCCESS)
                    throw ActionError("Couldn't add " + files::name(files[i]));
                cairo_pdf_surface_set_size(pdf.get(), page->width, page->height);
                cairo_t* cr = cairo_create(pdf.get());
                cairo_set_matrix(cr, &page->transform);
                cairo_set_source_surface(cr, page->surface.get(), 0, 0);
                cairo_paint(cr);
                cairo_show_page(cr);
                auto status = cairo_status(cr);
                cairo_destroy(cr);
                if (status != CAIRO_STATUS_SUCCESS)
                    throw ActionError("Couldn't add " + files::name(files[i]));
                if (progress) progress(double(i + 1) / double(n));
            }
            cairo_surface_finish(pdf.get());
            if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS)
                throw ActionError("Couldn't save the PDF");
        });
    } catch (const std::system_error&) {
        throw ActionError("Couldn't save the PDF");
    } catch (const vips::VError&) {
        vips_error_clear();
        throw ActionError("Couldn't save the PDF");
    }
    return destination;
}
