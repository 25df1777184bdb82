#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/pdf/DrawnImageSizes.h"
#include "actions/pdf/PdfTools.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

using namespace testing_support;
using namespace pdf_fixtures;

namespace {
struct ImageFacts {
    long long width = 0, height = 0;
    std::string filter;
    bool masked = false;
};

// The images of page 1, left to right as drawn.
std::vector<ImageFacts> imagesOf(const fs::path& file) {
    QPDF pdf;
    pdf.processFile(file.c_str());
    std::vector<ImageFacts> facts;
    auto page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
        auto dict = image.getDict();
        auto filter = dict.getKey("/Filter");
        facts.push_back({dict.getKey("/Width").getIntValue(), dict.getKey("/Height").getIntValue(),
                         filter.isName() ? filter.getName() : filter.unparse(),
                         !dict.getKey("/SMask").isNull()});
    });
    std::sort(facts.begin(), facts.end(), [](auto& a, auto& b) { return a.width > b.width; });
    return facts;
}
} // namespace

TEST(ShrinkPDF, RecompressesImagesAtScreenResolution) {
    TempDir dir;
    // 1600 pixels drawn 300 points wide: 384 pixels per inch, 600 pixels at 144.
    picturePdf(dir / "Photo.pdf", {{.pixels = 1600, .drawn = 300}});
    const auto small = shrinkPDF(dir / "Photo.pdf");
    EXPECT_EQ(small, dir / "Photo small.pdf");
    EXPECT_LT(fs::file_size(small), fs::file_size(dir / "Photo.pdf") / 4);
    auto images = imagesOf(small);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 600);
    EXPECT_EQ(images[0].height, 600);
    EXPECT_EQ(images[0].filter, "/DCTDecode");
    EXPECT_EQ(pageCount(small), 1);
}

TEST(ShrinkPDF, LeavesMaskedImagesAsTheyAre) {
    TempDir dir;
    picturePdf(dir / "Mixed.pdf",
               {{.pixels = 1200, .drawn = 200}, {.pixels = 800, .drawn = 100, .alpha = true, .x = 300}});
    auto before = imagesOf(dir / "Mixed.pdf");
    ASSERT_EQ(before.size(), 2u);
    ASSERT_TRUE(before[1].masked);
    auto after = imagesOf(shrinkPDF(dir / "Mixed.pdf"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].width, 800) << "the masked image was changed";
    EXPECT_EQ(after[0].filter, before[1].filter);
    EXPECT_EQ(after[1].width, 400);
    EXPECT_EQ(after[1].filter, "/DCTDecode");
}

TEST(ShrinkPDF, RefusesAndDeletesACopyThatIsNotSmaller) {
    TempDir dir;
    // So little to begin with that the rewrite, with its cross-reference stream and file ID, is larger.
    handWrittenPdf(dir / "Tiny.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
    try {
        shrinkPDF(dir / "Tiny.pdf");
        FAIL() << "kept a copy that is not smaller";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "This PDF is already as small as it gets");
    }
    EXPECT_EQ(dir.list(), std::vector<std::string>{"Tiny.pdf"});
}

// An empty page tree, and qpdf's issue-119.pdf, whose catalogue names no page tree at all (qpdf
// rewrites it into a smaller file of no pages).
TEST(ShrinkPDF, RefusesAPDFWithoutPagesAndWritesNothing) {
    TempDir dir;
    handWrittenPdf(dir / "Empty.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    fs::copy_file(fixture("issue-119.pdf"), dir / "issue-119.pdf");
    for (auto name : {"Empty.pdf", "issue-119.pdf"}) {
        try {
            shrinkPDF(dir / name);
            ADD_FAILURE() << name << " shrunk";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), "That PDF has no pages") << name;
        }
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Empty.pdf", "issue-119.pdf"}));
}

TEST(DrawnImageSizes, TakesTheLargestDrawingThroughFormsAndFallsBackToThePage) {
    TempDir dir;
    // Image 6 is drawn 100 x 50 on the page and once more turned a quarter inside form 7, whose
    // matrix doubles x, drawn at 1.5 times; image 8 is in the resources but never drawn, so the page
    // bounds it.
    handWrittenPdf(
        dir / "Drawn.pdf",
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 700] /Contents 4 0 R"
         " /Resources << /XObject << /Im0 6 0 R /Fm0 7 0 R /Im1 8 0 R >> >> >>",
         "<< /Length 60 >>\nstream\nq 100 0 0 50 0 0 cm /Im0 Do Q q 1.5 0 0 1.5 0 0 cm /Fm0 Do Q\nendstream",
         "<< >>",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8"
         " /Length 1 >>\nstream\n\x80\nendstream",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Matrix [2 0 0 1 0 0]"
         " /Resources << /XObject << /Im0 6 0 R >> >> /Length 30 >>\nstream\nq 0 50 -100 0 0 0 cm /Im0 Do "
         "Q\nendstream",
         "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8"
         " /Length 1 >>\nstream\n\x80\nendstream"});
    QPDF pdf;
    pdf.processFile((dir / "Drawn.pdf").c_str());
    auto sizes = drawnImageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    // Through the form its width runs along (0, 50) x 1.5 and its height along (-100, 0) doubled
    // and x 1.5: 75 x 300; with the page's 100 x 50 the largest is 100 x 300.
    EXPECT_DOUBLE_EQ(sizes[QPDFObjGen(6, 0)].width, 100);
    EXPECT_DOUBLE_EQ(sizes[QPDFObjGen(6, 0)].height, 300);
    EXPECT_DOUBLE_EQ(sizes[QPDFObjGen(8, 0)].width, 500);
    EXPECT_DOUBLE_EQ(sizes[QPDFObjGen(8, 0)].height, 700);
}
