#include "actions/documents/MetafilePicture.h"
#include "MetafileFixtures.h"
#include "actions/documents/DrawablePicture.h"
#include "actions/images/ImageConversion.h"

#include <gtest/gtest.h>
#include <random>
#include <vips/vips8>

using namespace metafile_fixtures;
using vips::VImage;

namespace {
constexpr Rgb red{200, 30, 40};

VImage decoded(const std::string& png) {
    return VImage::new_from_buffer(png.data(), png.size(), "").copy_memory();
}
} // namespace

// Each kind of metafile is drawn in its colour, sharp (four pixels a point) and at the size it
// gives itself in points.
TEST(MetafilePicture, DrawsEachKindAtItsOwnSize) {
    ensureVips();
    struct Case {
        const char* name;
        std::string bytes;
        double width, height; // points
    } cases[] = {
        {"emf", filledEmf(100, 50, red), 75, 37.5},
        {"placeable wmf", filledPlaceableWmf(60, 30, red), 60, 30},
        {"emf with a line of text", filledEmfWithText(100, 50, red, u"Hi", false), 75, 37.5},
    };
    for (const auto& c : cases) {
        const auto drawn = drawnMetafile(c.bytes);
        ASSERT_TRUE(drawn) << c.name;
        EXPECT_NEAR(drawn->width, c.width, 0.5) << c.name;
        EXPECT_NEAR(drawn->height, c.height, 0.5) << c.name;
        const VImage picture = decoded(drawn->png);
        EXPECT_NEAR(picture.width(), c.width * 4, 4) << c.name;
        EXPECT_NEAR(picture.height(), c.height * 4, 4) << c.name;
        // Filled to its edges: the colour at the middle and near each corner.
        for (auto [x, y] : {std::pair{0.5, 0.5}, {0.05, 0.1}, {0.95, 0.9}}) {
            const auto pixel = picture.getpoint(int(picture.width() * x), int(picture.height() * y));
            ASSERT_GE(pixel.size(), 3u) << c.name;
            EXPECT_NEAR(pixel[0], red.r, 2) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(pixel[1], red.g, 2) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(pixel[2], red.b, 2) << c.name << " at " << x << "," << y;
        }
    }
}

// A large drawing is held to 1600 pixels on its longer side, keeping its shape.
TEST(MetafilePicture, BoundsTheSizeOfLargeDrawings) {
    ensureVips();
    for (const std::string& bytes : {filledEmf(2000, 1000, red), filledPlaceableWmf(1200, 600, red)}) {
        const auto drawn = drawnMetafile(bytes);
        ASSERT_TRUE(drawn);
        const VImage picture = decoded(drawn->png);
        EXPECT_EQ(picture.width(), 1600);
        EXPECT_EQ(picture.height(), 800);
    }
}

// What can't be drawn is left out, never a crash: no size, a size no page holds, cut records.
TEST(MetafilePicture, LeavesOutWhatCanNotBeDrawn) {
    ensureVips();
    const std::string emf = filledEmf(100, 50, red);
    const std::string wmf = filledPlaceableWmf(100, 50, red);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"emf frame of no width", filledEmf(100, 50, red, 0, 0).replace(32, 4, std::string(4, '\0'))},
        {"emf frame of ten metres", filledEmf(100, 50, red, 1000000, 500000)},
        {"emf bounds of half a billion pixels", std::string(emf).replace(16, 4, "\x66\x66\xfc\x1f")},
        {"emf header alone", emf.substr(0, 88)},
        {"emf with text set by glyph index", filledEmfWithText(100, 50, red, u"\x2B\x48", true)},
        {"wmf of no size", filledPlaceableWmf(0, 0, red)},
        {"wmf header alone", wmf.substr(0, 40)},
        {"wmf cut in a record", wmf.substr(0, wmf.size() - 30)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(drawnMetafile(c.bytes)) << c.name;
}

// Damaged metafiles (bytes changed, records cut) end in a picture or in none, but always end.
TEST(MetafilePicture, SurvivesDamagedRecords) {
    ensureVips();
    std::mt19937 random(7);
    for (const std::string& whole :
         {filledEmf(40, 20, red), filledPlaceableWmf(40, 20, red), filledWmf(40, 20, red)}) {
        for (int round = 0; round < 80; ++round) {
            std::string bytes = whole;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = char(random());
            if (round % 3 == 0) bytes.resize(random() % bytes.size());
            const auto drawn = drawnMetafile(bytes);
            if (drawn) {
                EXPECT_FALSE(drawn->png.empty());
            }
        }
    }
}

// A metafile takes the size the document gives it; without one, its own.
TEST(MetafilePicture, DocumentSizeWinsOverTheMetafiles) {
    ensureVips();
    InlineImage sized{filledEmf(100, 50, red), "emf", 30, 15};
    ASSERT_TRUE(makeDrawable(sized));
    EXPECT_EQ(sized.extension, "png");
    EXPECT_EQ(sized.width, 30);
    EXPECT_EQ(sized.height, 15);
    // Named by the package as something else: the header tells.
    InlineImage unsized{filledPlaceableWmf(60, 30, red), "bin"};
    ASSERT_TRUE(makeDrawable(unsized));
    EXPECT_EQ(unsized.extension, "png");
    EXPECT_NEAR(unsized.width, 60, 0.5);
    EXPECT_NEAR(unsized.height, 30, 0.5);
    InlineImage broken{filledEmf(100, 50, red).substr(0, 90), "emf"};
    EXPECT_FALSE(makeDrawable(broken));
}
