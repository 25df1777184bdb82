#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/pdf/PdfText.h"
#include "actions/pdf/PdfTools.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace pdf_fixtures;

TEST(PdfText, ReadsColumnsInReadingOrder) {
    TempDir dir;
    // Two columns side by side: the left one is read to its end before the right one.
    std::string program = "/Helvetica findfont 11 scalefont setfont\n";
    for (int line = 0; line < 6; ++line) {
        const std::string y = std::to_string(700 - 14 * line);
        program += "72 " + y + " moveto (Left column line " + std::to_string(line) + ") show\n";
        program += "330 " + y + " moveto (Right column line " + std::to_string(line) + ") show\n";
    }
    postscriptPdf(dir / "Columns.pdf", program + "showpage\n");
    const std::string text = pdfText(dir / "Columns.pdf");
    EXPECT_LT(text.find("Left column line 5"), text.find("Right column line 0")) << text;
}

// A page whose crop box shows one word (as a paper cropped to a detail does) still gives all its
// words, as pdftotext reads them, whether the page is upright or turned.
TEST(PdfText, ReadsTheWholePageWhereTheCropBoxShowsAPart) {
    TempDir dir;
    const std::string content = "BT /F1 14 Tf 72 700 Td (Heading) Tj 0 -400 Td (Body far below) Tj ET";
    for (std::string turn : {"", " /Rotate 90"}) {
        handWrittenPdf(
            dir / "Cropped.pdf",
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [70 695 140 716]" + turn +
                 " /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
             "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        const std::string text = pdfText(dir / "Cropped.pdf");
        EXPECT_NE(text.find("Heading"), std::string::npos) << turn << text;
        EXPECT_NE(text.find("Body far below"), std::string::npos) << turn << text;
        fs::remove(dir / "Cropped.pdf");
    }
}

// Marked text whose replacement text holds U+0000 (a real Arabic page wrote " \u0627\u0000")
// leaves the rest of the page intact: the text goes on after it, without the NUL.
TEST(PdfText, ReadsOnPastANulInTheText) {
    TempDir dir;
    const std::string content = "BT /F1 14 Tf 72 700 Td (Before ) Tj /Span << /ActualText <FEFF00580000> >> "
                                "BDC (X) Tj EMC ( after) Tj 0 -20 Td (Next line) Tj ET";
    handWrittenPdf(
        dir / "Marked.pdf",
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    const std::string text = pdfText(dir / "Marked.pdf");
    EXPECT_NE(text.find("Before X after"), std::string::npos) << text;
    EXPECT_NE(text.find("Next line"), std::string::npos) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST(PdfText, OneFormFeedBetweenPagesOnceThereIsText) {
    TempDir dir;
    // Blank pages before the first text add nothing; a blank page after it still adds its form feed.
    textPdf(dir / "Pages.pdf", {"", "", "First", "", "Second"});
    const std::string text = pdfText(dir / "Pages.pdf");
    EXPECT_EQ(text.rfind("First", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
    const auto second = text.find("Second");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.substr(text.find('\f'), second - text.find('\f')), "\f\f");
}

TEST(PdfText, TextFileIsUTF8BesideTheInput) {
    TempDir dir;
    unicodeTextPdf(dir / "Notes.pdf", "Grüße, café Ωμέγα");
    const auto result = pdfToText(dir / "Notes.pdf");
    EXPECT_EQ(result, dir / "Notes.txt");
    EXPECT_NE(readText(result).find("Grüße, café Ωμέγα"), std::string::npos) << readText(result);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Notes.pdf", "Notes.txt"}));
}

TEST(PdfText, PDFsWithoutTextLookLikeScans) {
    TempDir dir;
    picturePdf(dir / "Scan.pdf", {{.pixels = 200, .drawn = 400}});
    textPdf(dir / "Spaces.pdf", {"    \n   ", "  "});
    for (auto name : {"Scan.pdf", "Spaces.pdf"}) {
        try {
            pdfToText(dir / name);
            ADD_FAILURE() << name << " gave text";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), "No text found. This PDF looks like a scan") << name;
        }
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Scan.pdf", "Spaces.pdf"}));
}

TEST(PdfText, BlankMeansOnlySpacesAndLineBreaksOfAnyKind) {
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true},       {" \n\t\r\f ", true}, {"\u00a0\u2003\u3000\n", true},
        {"  x  ", false}, {"\u00a0é", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(isBlank(c.text), c.blank) << c.text;
}
