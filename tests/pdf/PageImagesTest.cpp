/*
 * Tests pdfToImages, which draws each page as a JPEG at two pixels a point. One page gives
 * "<stem>.jpg" beside the input and no progress. More pages give a "<stem> pages" folder of "Page
 * NNN.jpg" files and a report after each page. The tests check a white background, colours, odd
 * widths, each page's own size and rotation. They also check the errors for a page too large to
 * draw and for a PDF without pages, each of which leaves only the input in the folder.
 */
#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/images/ImageConversion.h"
#include "actions/pdf/PdfTools.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace pdf_fixtures;
using vips::VImage;

namespace {
VImage openJpeg(const fs::path& file) {
    ensureVips();
    VImage image = VImage::new_from_file(file.c_str());
    // vips records which loader opened the file; requiring jpegload proves the bytes are JPEG, not
    // just the name.
    EXPECT_EQ(std::string(image.get_string("vips-loader")), "jpegload");
    return image;
}
} // namespace

TEST(PdfToImages, SeveralPagesGoToAPagesFolderWithProgress) {
    TempDir dir;
    textPdf(dir / "Report.pdf", {"one", "two", "three"});
    std::vector<double> progress;
    const Paths result = pdfToImages(dir / "Report.pdf", [&](double p) { progress.push_back(p); });

    ASSERT_EQ(result, Paths{dir / "Report pages"});
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(result[0]))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Page 001.jpg", "Page 002.jpg", "Page 003.jpg"}));
    // With three pages, each report is the number of pages done over three: 1/3, 2/3, then 1.
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0}));
    // 1224 pixels is 612 points at two pixels a point.
    EXPECT_EQ(openJpeg(result[0] / "Page 002.jpg").width(), 1224);
}

TEST(PdfToImages, OnePageGivesOneImageAndNoProgress) {
    TempDir dir;
    textPdf(dir / "Flyer.pdf", {"only"});
    int reports = 0;
    const Paths result = pdfToImages(dir / "Flyer.pdf", [&](double) { ++reports; });
    EXPECT_EQ(result, Paths{dir / "Flyer.jpg"});
    // A single page makes no progress call at all.
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Flyer.jpg", "Flyer.pdf"}));
}

TEST(PdfToImages, LetterPageAtTwiceItsSizeOnWhite) {
    TempDir dir;
    // A black square 100 points from the top left; the rest of the page is left transparent.
    postscriptPdf(dir / "Letter.pdf", "0 setgray 100 592 100 100 rectfill showpage\n");
    const Paths result = pdfToImages(dir / "Letter.pdf", nullptr);
    VImage image = openJpeg(result.at(0));
    EXPECT_EQ(image.width(), 1224);
    // 612 × 792 points doubled gives 1224 × 1584 pixels, with three bands because JPEG carries no
    // alpha.
    EXPECT_EQ(image.height(), 1584);
    EXPECT_EQ(image.bands(), 3);
    // Every band must be within 8 of the value, to allow for JPEG loss.
    auto near = [](std::vector<double> pixel, double value) {
        for (double v : pixel)
            if (std::abs(v - value) > 8) return false;
        return true;
    };
    // Unpainted areas must come out white rather than as a flattened transparent black.
    EXPECT_TRUE(near(image.getpoint(10, 10), 255)) << "corner is not white";
    EXPECT_TRUE(near(image.getpoint(1000, 1400), 255));
    // The square's top is at 592 + 100 = 692, which is 100 points below the page's 792-point top.
    // So it covers pixels 200 to 400 across and down: (300,300) lies inside it and (410,300) just
    // past its right edge.
    EXPECT_TRUE(near(image.getpoint(300, 300), 0)) << "square is not drawn at twice its size";
    EXPECT_TRUE(near(image.getpoint(410, 300), 255)) << "square drawn too wide";
}

TEST(PdfToImages, ColoursAndOddWidthsComeOutRight) {
    TempDir dir;
    // 100.5 points: 201 pixels, rows whose bytes are not a multiple of four. Red left, blue right.
    postscriptPdf(dir / "Flag.pdf",
                  "1 0 0 setrgbcolor 0 0 50 50 rectfill 0 0 1 setrgbcolor 50 0 51 50 rectfill showpage\n",
                  100.5, 50);
    // 100.5 × 50 points doubled gives 201 × 100 pixels; at three bytes a pixel a row is 603 bytes.
    VImage image = openJpeg(pdfToImages(dir / "Flag.pdf", nullptr).at(0));
    ASSERT_EQ(image.width(), 201);
    ASSERT_EQ(image.height(), 100);
    const struct {
        int x, y;
        std::vector<double> rgb;
    } probes[] = {{20, 5, {255, 0, 0}}, {20, 95, {255, 0, 0}}, {180, 5, {0, 0, 255}}, {180, 95, {0, 0, 255}}};
    // Probes near both the first and the last rows of each half catch colours that go wrong only
    // further down the image.
    for (auto& probe : probes) {
        auto pixel = image.getpoint(probe.x, probe.y);
        for (size_t band = 0; band < 3; ++band)
            EXPECT_NEAR(pixel[band], probe.rgb[band], 24) << probe.x << "," << probe.y << " band " << band;
    }
}

TEST(PdfToImages, EachPageComesOutAtItsOwnSizeWithNothingOfTheOneBefore) {
    TempDir dir;
    postscriptPdf(dir / "black.pdf", "0 setgray 0 0 200 100 rectfill showpage\n", 200, 100);
    postscriptPdf(dir / "blank.pdf", "showpage\n", 100, 300);
    // qpdf builds Mixed.pdf from the listed pages in order, alternating a black 200 × 100 page
    // with a blank 100 × 300 one.
    sh("qpdf --empty --pages " + quote((dir / "black.pdf").string()) + " " +
       quote((dir / "blank.pdf").string()) + " " + quote((dir / "black.pdf").string()) + " " +
       quote((dir / "blank.pdf").string()) + " -- " + quote((dir / "Mixed.pdf").string()));
    const Paths result = pdfToImages(dir / "Mixed.pdf", nullptr);
    ASSERT_EQ(result, Paths{dir / "Mixed pages"});
    const struct {
        const char* name;
        int width, height;
        double grey;
    } pages[] = {{"Page 001.jpg", 400, 200, 0},
                 {"Page 002.jpg", 200, 600, 255},
                 {"Page 003.jpg", 400, 200, 0},
                 {"Page 004.jpg", 200, 600, 255}};
    // Each image must have its own page's doubled size and that page's mean grey, so a bitmap kept
    // from the page before, or its leftover black, would fail.
    for (auto& page : pages) {
        VImage image = openJpeg(result[0] / page.name);
        EXPECT_EQ(image.width(), page.width) << page.name;
        EXPECT_EQ(image.height(), page.height) << page.name;
        EXPECT_NEAR(image.avg(), page.grey, 8) << page.name;
    }
}

TEST(PdfToImages, TurnedPageComesOutUpright) {
    TempDir dir;
    handWrittenPdf(dir / "Turned.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 90 /Resources << >> >>"});
    VImage image = openJpeg(pdfToImages(dir / "Turned.pdf", nullptr).at(0));
    // Rotate 90 turns the 200 × 100 box into 100 wide by 200 tall, doubled to 200 × 400.
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.height(), 400);
}

TEST(PdfToImages, OnePageThatCannotBeRenderedIsAFailureWithoutFile) {
    TempDir dir;
    // 20000 points square: far beyond any bitmap worth making at twice the size.
    handWrittenPdf(dir / "Poster.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20000 20000] /Resources << >> >>"});
    try {
        // 20000 points at two pixels a point is 40000 × 40000 pixels; the failure must name the
        // file.
        pdfToImages(dir / "Poster.pdf", nullptr);
        FAIL() << "rendered";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "Couldn't render the page of Poster.pdf");
    }
    EXPECT_EQ(dir.list(), std::vector<std::string>{"Poster.pdf"});
}

TEST(PdfToImages, PDFWithoutPagesIsRefused) {
    TempDir dir;
    handWrittenPdf(dir / "Empty.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    try {
        pdfToImages(dir / "Empty.pdf", nullptr);
        FAIL() << "converted";
    } catch (const ActionError& e) {
        // An empty page tree gets its own message, and nothing is written beside the input.
        EXPECT_EQ(e.message(), "That PDF has no pages");
    }
    EXPECT_EQ(dir.list(), std::vector<std::string>{"Empty.pdf"});
}
