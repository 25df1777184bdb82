#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/pdf/PdfRichText.h"
#include "actions/pdf/PdfTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace pdf_fixtures;

namespace {
std::string plain(const TextParagraph& paragraph) {
    std::string text;
    for (auto& run : paragraph.runs)
        text += run.text;
    return text;
}
} // namespace

TEST(PdfRichText, LinesBecomeParagraphsWithTheirSizesAndWeights) {
    TempDir dir;
    postscriptPdf(dir / "Styled.pdf",
                  "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Big title) show\n"
                  "/Helvetica findfont 12 scalefont setfont 72 660 moveto (Plain and ) show\n"
                  "/Helvetica-Bold findfont 12 scalefont setfont (bold) show\n"
                  "/Helvetica-Oblique findfont 12 scalefont setfont 72 640 moveto (Slanted) show\n"
                  "showpage\n");
    const RichText rich = pdfRichText(dir / "Styled.pdf");
    ASSERT_EQ(rich.paragraphs.size(), 3u);
    EXPECT_EQ(plain(rich.paragraphs[0]), "Big title");
    ASSERT_EQ(rich.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(rich.paragraphs[0].runs[0].pointSize, 24);
    EXPECT_FALSE(rich.paragraphs[0].runs[0].bold);

    const auto& mixed = rich.paragraphs[1];
    EXPECT_EQ(plain(mixed), "Plain and bold");
    ASSERT_EQ(mixed.runs.size(), 2u);
    EXPECT_EQ(mixed.runs[0].text, "Plain and ");
    EXPECT_FALSE(mixed.runs[0].bold);
    EXPECT_EQ(mixed.runs[1].text, "bold");
    EXPECT_TRUE(mixed.runs[1].bold);
    EXPECT_EQ(mixed.runs[1].pointSize, 12);

    ASSERT_EQ(rich.paragraphs[2].runs.size(), 1u);
    EXPECT_TRUE(rich.paragraphs[2].runs[0].italic);
    for (auto& paragraph : rich.paragraphs)
        EXPECT_FALSE(paragraph.pageBreakBefore);
}

TEST(PdfRichText, APageBreakWhereTheTextHasAFormFeed) {
    TempDir dir;
    textPdf(dir / "Pages.pdf", {"", "First\nStill first", "", "Second"});
    const RichText rich = pdfRichText(dir / "Pages.pdf");
    struct Expected {
        std::string text;
        bool pageBreakBefore;
    };
    // The blank page before any text adds nothing; the one after it keeps its own page.
    const std::vector<Expected> expected = {
        {"First", false}, {"Still first", false}, {"", true}, {"Second", true}};
    ASSERT_EQ(rich.paragraphs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plain(rich.paragraphs[i]), expected[i].text) << i;
        EXPECT_EQ(rich.paragraphs[i].pageBreakBefore, expected[i].pageBreakBefore) << i;
    }
}

TEST(PdfRichText, ScansHaveNoText) {
    TempDir dir;
    picturePdf(dir / "Scan.pdf", {{.pixels = 100, .drawn = 300}});
    try {
        pdfRichText(dir / "Scan.pdf");
        FAIL() << "found text";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "No text found. This PDF looks like a scan");
    }
}

// Words that sit apart on a line but carry no space of their own (a change of font, a column gap)
// stay apart, and every line reads as the text conversion reads it.
TEST(PdfRichText, WordsAndReadingOrderAreThoseOfTheTextConversion) {
    TempDir dir;
    postscriptPdf(dir / "Runs.pdf",
                  "/Helvetica findfont 10 scalefont setfont 72 700 moveto (small) show\n"
                  "/Helvetica findfont 14 scalefont setfont 100 700 moveto (big) show\n"
                  "/Helvetica findfont 12 scalefont setfont 72 640 moveto (potato) show\n"
                  "/Helvetica-Bold findfont 12 scalefont setfont 111 640 moveto (image) show\n"
                  "showpage\n");
    const RichText rich = pdfRichText(dir / "Runs.pdf");
    std::string lines;
    for (auto& paragraph : rich.paragraphs)
        lines += plain(paragraph) + "\n";
    std::string text = pdfText(dir / "Runs.pdf");
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    EXPECT_EQ(lines, text + "\n");
    ASSERT_GE(rich.paragraphs.size(), 2u);
    EXPECT_EQ(plain(rich.paragraphs.front()), "small big");
    ASSERT_EQ(rich.paragraphs.front().runs.size(), 2u);
    EXPECT_EQ(rich.paragraphs.front().runs[0].pointSize, 10);
    EXPECT_EQ(rich.paragraphs.front().runs[1].text, "big");
    EXPECT_EQ(rich.paragraphs.front().runs[1].pointSize, 14);
    EXPECT_EQ(plain(rich.paragraphs.back()), "potato image");
    EXPECT_TRUE(rich.paragraphs.back().runs.back().bold);
}
