#include "actions/images/ImageConversion.h"
#include "actions/ActionError.h"
#include "actions/AvifEncoder.h"
#include "actions/Catalogue.h"
#include "actions/images/ImageActions.h"
#include "core/Defaults.h"
#include "support/Fixtures.h"
#include "support/OldStyleJpegTiff.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using vips::VImage;

namespace {
struct Size {
    int w, h;
    bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Size& s) {
    return o << s.w << "x" << s.h;
}

Size sizeOf(const fs::path& p) {
    ensureVips();
    VImage i = VImage::new_from_file(p.c_str());
    return {i.width(), i.height()};
}

// A w × h image whose left half is black and right half white, saved by extension.
void makeImage(const fs::path& p, int w, int h) {
    ensureVips();
    VImage ramp = VImage::xyz(w, h).extract_band(0);
    VImage img = (ramp >= (w / 2)).ifthenelse(255, 0).cast(VIPS_FORMAT_UCHAR);
    VImage::bandjoin({img, img, img}).write_to_file(p.c_str());
}

std::vector<std::string> runOutputs(const std::string& id, const Paths& files,
                                    const Progress& progress = nullptr) {
    auto offer = actions(files);
    if (!offered(offer, id)) {
        ADD_FAILURE() << "no action " << id;
        return {};
    }
    std::vector<std::string> names;
    for (auto& u : runImageAction(id, offer.files, progress))
        names.push_back(u.filename().string());
    return names;
}

class ImageConversionTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::install(std::make_shared<MemoryDefaults>()); }
    TempDir dir;
};
} // namespace

TEST_F(ImageConversionTest, ResultNamesAndTypesFollowTheTable) {
    makeImage(dir / "scan.tif", 40, 30);
    makeImage(dir / "logo.gif", 40, 30);
    makeImage(dir / "a.HEIF", 40, 30);
    // "half" keeps each file's own type by extension: .tif → .tiff, .gif → .jpg, .HEIF → .heic
    EXPECT_EQ(runOutputs("half", {dir / "scan.tif", dir / "logo.gif", dir / "a.HEIF"}),
              (std::vector<std::string>{"scan half.tiff", "logo half.jpg", "a half.heic"}));
    EXPECT_EQ(sizeOf(dir / "scan half.tiff"), (Size{20, 15}));
    EXPECT_EQ(VImage::new_from_file((dir / "logo half.jpg").c_str()).get_string("vips-loader"),
              std::string("jpegload"));
    EXPECT_EQ(VImage::new_from_file((dir / "a half.heic").c_str()).get_string("vips-loader"),
              std::string("heifload"));
}

// The catalogue asks libheif alone (the notch loads no libvips); the converters ask libvips too.
TEST_F(ImageConversionTest, AvifIsOfferedExactlyWhereItCanBeWritten) {
    ASSERT_EQ(avifEncoderPresent(), canWriteAVIF());
    if (!canWriteAVIF()) GTEST_SKIP() << "this computer can't write AVIF";
    makeImage(dir / "a.png", 40, 30);
    EXPECT_EQ(runOutputs("avif", {dir / "a.png"}), std::vector<std::string>{"a.avif"});
    EXPECT_EQ(VImage::new_from_file((dir / "a.avif").c_str()).get_string("vips-loader"),
              std::string("heifload"));
}

TEST_F(ImageConversionTest, HalfSizeCutsToWholePixelsAndNeverGoesBelowOne) {
    makeImage(dir / "one.png", 1, 1);
    makeImage(dir / "wide.png", 4001, 3000);
    runOutputs("half", {dir / "one.png", dir / "wide.png"});
    EXPECT_EQ(sizeOf(dir / "one half.png"), (Size{1, 1}));
    EXPECT_EQ(sizeOf(dir / "wide half.png").w, 2000);
}

TEST_F(ImageConversionTest, ShrinkBoundsTheLongerSideAndNeverEnlarges) {
    makeImage(dir / "big.png", 3000, 1000);
    makeImage(dir / "small.png", 1500, 900);
    EXPECT_EQ(runOutputs("shrink", {dir / "big.png", dir / "small.png"}),
              (std::vector<std::string>{"big small.jpg", "small small.jpg"}));
    EXPECT_EQ(sizeOf(dir / "big small.jpg").w, 2000);
    EXPECT_EQ(sizeOf(dir / "small small.jpg"), (Size{1500, 900}));
}

TEST_F(ImageConversionTest, SidewaysPhotosComeOutUprightInEveryFormat) {
    // Stored 60 × 40 (dark left half) with orientation 6: shown upright it is 40 × 60, dark on top.
    makeImage(dir / "stored.jpg", 60, 40);
    {
        VImage raw = VImage::new_from_file((dir / "stored.jpg").c_str()).copy_memory();
        raw.set(VIPS_META_ORIENTATION, 6);
        raw.jpegsave((dir / "photo.jpg").c_str());
    }
    fs::remove(dir / "stored.jpg");
    auto outputs = runOutputs("png", {dir / "photo.jpg"});
    auto heic = runOutputs("heic", {dir / "photo.jpg"});
    for (auto name : {outputs[0], heic[0]}) {
        VImage out = VImage::new_from_file((dir / name).c_str()).autorot();
        ASSERT_EQ((Size{out.width(), out.height()}), (Size{40, 60})) << name;
        // Rotated 90° clockwise, the stored left (dark) half becomes the top.
        EXPECT_LT(out.extract_area(0, 0, 40, 20).avg(), 60) << name;
        EXPECT_GT(out.extract_area(0, 40, 40, 20).avg(), 190) << name;
    }
}

TEST_F(ImageConversionTest, ClashesNeverTouchTheInput) {
    makeImage(dir / "Photo.jpeg", 20, 20);
    makeImage(dir / "Photo.jpg", 20, 20);
    makeImage(dir / "Logo.png", 20, 20);
    auto before = readText(dir / "Logo.png");
    EXPECT_EQ(runOutputs("jpg", {dir / "Photo.jpeg", dir / "Logo.png"}),
              (std::vector<std::string>{"Photo 2.jpg", "Logo.jpg"}));
    EXPECT_EQ(runOutputs("png", {dir / "Photo.jpg", dir / "Logo.png"}),
              (std::vector<std::string>{"Photo.png", "Logo 2.png"}));
    EXPECT_EQ(readText(dir / "Logo.png"), before);
}

TEST_F(ImageConversionTest, ThreeImagesMakeOnePdfWithPixelSizedPagesAndProgress) {
    makeImage(dir / "first.jpeg", 400, 300);
    makeImage(dir / "second.png", 40, 80);
    makeImage(dir / "third.tif", 10, 10);
    std::vector<double> progress;
    auto out = runOutputs("pdf", {dir / "first.jpeg", dir / "second.png", dir / "third.tif"},
                          [&](double p) { progress.push_back(p); });
    EXPECT_EQ(out, std::vector<std::string>{"first.pdf"});
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    auto info = runProcess({"pdfinfo", (dir / "first.pdf").string()}).out;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    auto r = runProcess({"pdfimages", "-list", (dir / "first.pdf").string()});
    EXPECT_NE(r.out.find("jpeg"), std::string::npos) << "the JPEG keeps its bytes:\n" << r.out;
    auto sizes = runProcess({"pdfinfo", "-f", "1", "-l", "3", (dir / "first.pdf").string()}).out;
    EXPECT_NE(sizes.find("400 x 300 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("40 x 80 pts"), std::string::npos) << sizes;
}

TEST_F(ImageConversionTest, BadInputsFailWithTheirMessageAndWriteNothing) {
    writeText(dir / "empty.jpg", "");
    writeText(dir / "text.jpg", "just some text\n");
    makeImage(dir / "whole.jpg", 200, 200);
    auto bytes = readText(dir / "whole.jpg");
    writeText(dir / "truncated.jpg", bytes.substr(0, bytes.size() / 2));
    makeImage(dir / "really-png.png", 10, 10);
    fs::rename(dir / "really-png.png", dir / "really-png.heic");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.jpg", "Couldn't open missing.jpg"},
        {"empty.jpg", "Couldn't open empty.jpg"},
        {"text.jpg", "Couldn't open text.jpg"},
        {"truncated.jpg", "Couldn't read truncated.jpg"},
    };
    for (auto& c : cases) {
        auto before = dir.list();
        try {
            runOutputs("png", {dir / c.file});
            ADD_FAILURE() << c.file << " converted";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(dir.list(), before) << c.file;
    }
    // Content decides how an image is read, whatever its extension says.
    EXPECT_EQ(runOutputs("jpg", {dir / "really-png.heic"}), std::vector<std::string>{"really-png.jpg"});
}

TEST_F(ImageConversionTest, EachImageReportsItsShareAndAFailureStopsTheRest) {
    for (const char* name : {"a.png", "b.png", "c.png", "x.png", "z.png"})
        makeImage(dir / name, 20, 20);
    writeText(dir / "y.png", "not a picture\n");
    std::vector<double> progress;
    auto record = [&](double p) { progress.push_back(p); };
    runOutputs("jpg", {dir / "a.png", dir / "b.png", dir / "c.png"}, record);
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));

    progress.clear();
    EXPECT_THROW(runOutputs("jpg", {dir / "x.png", dir / "y.png", dir / "z.png"}, record), ActionError);
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3}));
    EXPECT_FALSE(fs::exists(dir / "z.jpg"));
}

TEST_F(ImageConversionTest, ShrinkCapsTheJpegQualityAtSeventyPercent) {
    ensureVips();
    (VImage::gaussnoise(160, 120) + 128).cast(VIPS_FORMAT_UCHAR).write_to_file((dir / "noise.png").c_str());
    // The bytes the action writes with the image quality setting at `level` (0.6, 0.82 or 0.95).
    auto written = [&](const std::string& id, int level) {
        Defaults::standard().set("imageQuality", level);
        auto names = runOutputs(id, {dir / "noise.png"});
        if (names.size() != 1) return std::string();
        std::string bytes = readText(dir / names[0]);
        fs::remove(dir / names[0]);
        return bytes;
    };
    // The setting reaches the JPEG encoder...
    EXPECT_NE(written("jpg", 1), written("jpg", 2));
    // ...but a shrunk copy never goes above 0.7: the two higher levels give the same file.
    const std::string shrunk = written("shrink", 1);
    ASSERT_FALSE(shrunk.empty());
    EXPECT_EQ(written("shrink", 2), shrunk);
    EXPECT_LT(written("shrink", 0).size(), shrunk.size());
}

// JPEG 2000 files carry resolution levels; a conversion keeps the full picture unless it shrinks
// the image itself, and then to the size it asks for.
TEST_F(ImageConversionTest, JpegTwoThousandKeepsItsFullSize) {
    ensureVips();
    VImage::black(640, 320).write_to_file((dir / "levels.jp2").c_str(),
                                          VImage::option()->set("tile_width", 64)->set("tile_height", 64));
    struct Case {
        const char* id;
        const char* result;
        Size size;
    } cases[] = {
        {"png", "levels.png", {640, 320}},
        {"half", "levels half.jpg", {320, 160}},
        {"pdf", "levels.pdf", {0, 0}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(runOutputs(c.id, {dir / "levels.jp2"}), std::vector<std::string>{c.result}) << c.id;
        if (c.size.w == 0) {
            auto info = runProcess({"pdfinfo", (dir / c.result).string()}).out;
            EXPECT_NE(info.find("640 x 320 pts"), std::string::npos) << info;
        } else {
            EXPECT_EQ(sizeOf(dir / c.result), c.size) << c.id;
        }
    }
}

// A cut-off compressed SVG (from libvips' own tests) made the loader spin for ever; a whole one
// still converts.
TEST_F(ImageConversionTest, CompressedSvgOpensOnlyWhenWhole) {
    fs::copy_file(fixture("truncated.svgz"), dir / "truncated.svgz");
    writeText(dir / "dot.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
                               "<circle cx=\"10\" cy=\"10\" r=\"8\" fill=\"red\"/></svg>\n");
    sh("gzip -c " + quote((dir / "dot.svg").string()) + " > " + quote((dir / "dot.svgz").string()));
    fs::remove(dir / "dot.svg");
    for (auto id : {"png", "pdf"}) {
        try {
            runOutputs(id, {dir / "truncated.svgz"});
            ADD_FAILURE() << id << " converted";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), "Couldn't open truncated.svgz") << id;
        }
    }
    EXPECT_EQ(runOutputs("png", {dir / "dot.svgz"}), std::vector<std::string>{"dot.png"});
    EXPECT_EQ(sizeOf(dir / "dot.png"), (Size{30, 20}));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"dot.png", "dot.svgz", "truncated.svgz"}));
}

// A HEIF file (from libheif's fuzzing corpus) whose header opens but whose tiles fail to decode:
// libvips blacks the failed tiles out and may finish writing around them, which once gave a black
// picture as a result, or blamed the result ("Couldn't save").
TEST_F(ImageConversionTest, TilesThatFailToDecodeAreAFailureToRead) {
    fs::copy_file(fixture("undecodable-tiles.heic"), dir / "tiles.heic");
    for (auto id : {"png", "jpg", "shrink", "half", "pdf"}) {
        try {
            runOutputs(id, {dir / "tiles.heic"});
            ADD_FAILURE() << id << " converted";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), "Couldn't read tiles.heic") << id;
        }
        EXPECT_EQ(dir.list(), std::vector<std::string>{"tiles.heic"}) << id;
    }
}

namespace {
// A 256 × 256 photo-like JPEG (noise, so its scan is long), optionally stored sideways.
std::string noisyJpeg(int orientation = 1) {
    ensureVips();
    VImage noise = VImage::gaussnoise(256, 256, VImage::option()->set("sigma", 60)).cast(VIPS_FORMAT_UCHAR);
    VImage rgb = VImage::bandjoin({noise, noise.rot90(), noise.flip(VIPS_DIRECTION_VERTICAL)}).copy_memory();
    if (orientation != 1) rgb.set(VIPS_META_ORIENTATION, orientation);
    void* buffer = nullptr;
    size_t size = 0;
    rgb.write_to_buffer(".jpg", &buffer, &size, VImage::option()->set("Q", 90));
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

// `jpeg` with `bytes` inserted before its first `marker` segment.
std::string insertedBefore(std::string jpeg, char marker, const std::string& bytes) {
    const size_t at = jpeg.find(std::string{'\xFF', marker});
    EXPECT_NE(at, std::string::npos);
    jpeg.insert(at, bytes);
    return jpeg;
}

// The upright pixels of an image file, as libvips decodes them.
VImage uprightPixels(const fs::path& file) {
    return VImage::new_from_file(file.c_str()).autorot().copy_memory();
}
} // namespace

// Editors leave stray bytes between a JPEG's header segments (16 before the EXIF block, one before
// a quantisation table, an escaped zero that marks no segment); the JPEG library skips them and shows the
// picture whole, so every action must too, with exactly the pixels of the intact file.
TEST_F(ImageConversionTest, StrayBytesBetweenHeaderSegmentsDoNotRefuseAPicture) {
    const std::string intact = noisyJpeg(6);
    writeText(dir / "intact.jpg", intact);
    struct Case {
        const char* name;
        char marker;
        std::string stray;
    } cases[] = {{"before-exif.jpg", '\xE1', std::string(16, '\x42')},
                 {"before-tables.jpg", '\xDB', "\x42"},
                 {"zero-marker-before-tables.jpg", '\xDB', std::string("\xFF\x00\x00\x02", 4)}};
    for (const auto& c : cases) {
        writeText(dir / c.name, insertedBefore(intact, c.marker, c.stray));
        for (auto id : {"png", "half", "pdf"}) {
            std::vector<std::string> out;
            try {
                out = runOutputs(id, {dir / c.name});
            } catch (const ActionError& e) {
                ADD_FAILURE() << c.name << " " << id << ": " << e.message();
                continue;
            }
            ASSERT_EQ(out.size(), 1u) << c.name << " " << id;
            if (std::string(id) == "pdf") {
                // The page shows the picture upright, from bytes a PDF reader decodes without complaint.
                auto r = runProcess({"pdftoppm", "-r", "72", "-png", "-singlefile", (dir / out[0]).string(),
                                     (dir / "page").string()});
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(sizeOf(dir / "page.png"), (Size{256, 256})) << c.name;
                EXPECT_EQ(r.err, "") << c.name;
                fs::remove(dir / "page.png");
            } else if (std::string(id) == "png") {
                EXPECT_EQ((uprightPixels(dir / out[0]) - uprightPixels(dir / "intact.jpg")).abs().max(), 0)
                    << c.name;
            }
            fs::remove(dir / out[0]);
        }
    }
}

// A scan that ends early (the file cut, or cut and closed with an end marker) is refused by every
// action alike, whether or not the photo is stored sideways, and nothing is written. Each file has a
// name of its own: libvips keeps opened files by name, and its JPEG decoder tells a file's damage once.
TEST_F(ImageConversionTest, ACutScanIsRefusedByEveryAction) {
    for (int orientation : {1, 6}) {
        const std::string whole = noisyJpeg(orientation);
        const std::string cut = whole.substr(0, whole.size() * 6 / 10);
        struct Case {
            std::string name, bytes;
        } cases[] = {{"cut-" + std::to_string(orientation) + ".jpg", cut},
                     {"closed-" + std::to_string(orientation) + ".jpg", cut + "\xFF\xD9"}};
        for (const auto& c : cases) {
            writeText(dir / c.name, c.bytes);
            // The format conversions share one loop; "shrink" and "half" decode at a smaller size.
            for (auto id : {"png", "shrink", "half", "pdf"}) {
                try {
                    runOutputs(id, {dir / c.name});
                    ADD_FAILURE() << c.name << " (orientation " << orientation << ") converted by " << id;
                } catch (const ActionError& e) {
                    EXPECT_EQ(e.message(), "Couldn't read " + c.name) << id << " orientation " << orientation;
                }
                EXPECT_EQ(dir.list(), std::vector<std::string>{c.name}) << id;
            }
            fs::remove(dir / c.name);
        }
    }
}

// A colour profile segment holding a few bytes that are no profile (some writers put one after the
// frame header) leaves the pixels readable: the picture converts without it. A real profile stays.
TEST_F(ImageConversionTest, AProfileThatCanNotBeReadIsLeftOutAndARealOneKept) {
    ensureVips();
    const std::string bogus = "ICC_PROFILE" + std::string("\x00\x01\x01", 3) + "profile";
    const std::string bogusSegment = std::string{'\xFF', '\xE2', 0, char(bogus.size() + 2)} + bogus;
    const VImage noise = VImage::gaussnoise(64, 48).cast(VIPS_FORMAT_UCHAR);
    const VImage rgb =
        VImage::bandjoin({noise, noise.flip(VIPS_DIRECTION_VERTICAL), noise.rot180()}).copy_memory();
    void* buffer = nullptr;
    size_t size = 0;
    rgb.write_to_buffer(".jpg", &buffer, &size, VImage::option()->set("profile", "srgb"));
    const std::string withSrgb(static_cast<const char*>(buffer), size);
    g_free(buffer);
    rgb.write_to_buffer(".jpg", &buffer, &size);
    const std::string plain(static_cast<const char*>(buffer), size);
    g_free(buffer);
    struct Case {
        const char* name;
        std::string bytes;
        bool keepsProfile;
    } cases[] = {{"bogus-profile.jpg", insertedBefore(plain, '\xC4', bogusSegment), false},
                 {"srgb-profile.jpg", withSrgb, true}};
    for (const auto& c : cases) {
        writeText(dir / c.name, c.bytes);
        for (auto id : {"png", "shrink", "half"}) {
            std::vector<std::string> out;
            try {
                out = runOutputs(id, {dir / c.name});
            } catch (const ActionError& e) {
                ADD_FAILURE() << c.name << " " << id << ": " << e.message();
                continue;
            }
            ASSERT_EQ(out.size(), 1u);
            VImage result = VImage::new_from_file((dir / out[0]).c_str());
            EXPECT_EQ(bool(result.get_typeof(VIPS_META_ICC_NAME)), c.keepsProfile) << c.name << " " << id;
            if (std::string(id) == "png") {
                EXPECT_EQ((result - VImage::new_from_file((dir / c.name).c_str())).abs().max(), 0) << c.name;
            }
            fs::remove(dir / out[0]);
        }
    }
}

// libvips reads no TIFF with subsampled colour other than new-style JPEG; an old-style JPEG TIFF
// converts through libtiff with the pixels of its JPEG, and a cut one is refused by name.
TEST_F(ImageConversionTest, OldStyleJpegTiffsConvertAndACutOneIsRefused) {
    ensureVips();
    // Two colours side by side: a picture turned or shifted on the way shows.
    const VImage left =
        VImage::black(16, 16, VImage::option()->set("bands", 3)).new_from_image({200, 40, 30});
    const VImage right =
        VImage::black(16, 16, VImage::option()->set("bands", 3)).new_from_image({20, 90, 220});
    void* buffer = nullptr;
    size_t size = 0;
    left.join(right, VIPS_DIRECTION_HORIZONTAL)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory()
        .write_to_buffer(".jpg", &buffer, &size,
                         VImage::option()->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON));
    const std::string jpeg(static_cast<const char*>(buffer), size);
    g_free(buffer);
    writeText(dir / "strip.jpg", jpeg);
    const std::string tiff = oldStyleJpegTiff(jpeg, 32, 16);
    writeText(dir / "scan.tif", tiff);

    EXPECT_EQ(runOutputs("png", {dir / "scan.tif"}), std::vector<std::string>{"scan.png"});
    // Away from where the colours meet, which each library blends in its own way.
    const VImage converted = VImage::new_from_file((dir / "scan.png").c_str());
    const VImage reference = VImage::new_from_file((dir / "strip.jpg").c_str());
    for (int x : {4, 27}) {
        const auto got = converted.getpoint(x, 8), want = reference.getpoint(x, 8);
        ASSERT_EQ(got.size(), 3u);
        for (size_t band = 0; band < 3; ++band)
            EXPECT_NEAR(got[band], want[band], 3) << "x " << x << " band " << band;
    }
    EXPECT_EQ(runOutputs("half", {dir / "scan.tif"}), std::vector<std::string>{"scan half.tiff"});
    EXPECT_EQ(sizeOf(dir / "scan half.tiff"), (Size{16, 8}));
    ASSERT_EQ(runOutputs("pdf", {dir / "scan.tif"}), std::vector<std::string>{"scan.pdf"});
    auto info = runProcess({"pdfinfo", (dir / "scan.pdf").string()});
    EXPECT_NE(info.out.find(" 32 x 16 pts"), std::string::npos) << info.out;

    writeText(dir / "cut.tif", tiff.substr(0, tiff.size() * 6 / 10));
    try {
        runOutputs("png", {dir / "cut.tif"});
        ADD_FAILURE() << "a cut old-style JPEG TIFF converted";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "Couldn't open cut.tif");
    }
    EXPECT_FALSE(fs::exists(dir / "cut.png"));
}
