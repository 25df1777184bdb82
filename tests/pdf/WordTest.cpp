/*
 * Checks pdfToWord on two kinds of input. A PDF built from PostScript becomes a .docx beside it,
 * and the test reads that package's word/document.xml with zipEntry and counts markup with count.
 * A scanned PDF and a password-locked PDF each throw ActionError with a set message and leave no
 * output file.
 */
#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/pdf/PdfTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <regex>
#include <zip.h>

using namespace testing_support;
using namespace pdf_fixtures;

namespace {
// One entry of a zip package, or "" when there is none.
std::string zipEntry(const fs::path& package, const char* name) {
    int error = 0;
    // Opened read-only, so a missing or broken package returns "" before anything is read.
    zip_t* zip = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!zip) return "";
    std::string bytes;
    zip_stat_t stat;
    // zip_stat fails when the package has no such entry, which leaves bytes empty.
    if (zip_stat(zip, name, 0, &stat) == 0) {
        if (zip_file_t* entry = zip_fopen(zip, name, 0)) {
            bytes.resize(stat.size);
            // Shrinks to the bytes actually read; zip_fread gives -1 on error, which is clamped to
            // 0, so a failed read also yields "".
            bytes.resize(size_t(std::max<zip_int64_t>(0, zip_fread(entry, bytes.data(), stat.size))));
            zip_fclose(entry);
        }
    }
    zip_close(zip);
    return bytes;
}

// Counts non-overlapping matches by walking every match of pattern from start to end.
size_t count(const std::string& text, const std::regex& pattern) {
    return size_t(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}
} // namespace

TEST(PdfToWord, WritesAWordDocumentWithItsPagesAndStyles) {
    TempDir dir;
    // Page one holds a 24 pt title and a bold 12 pt line, the second showpage leaves page two
    // blank, and page three holds "Last page".
    postscriptPdf(dir / "Report.pdf",
                  "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Big title) show\n"
                  "/Helvetica-Bold findfont 12 scalefont setfont 72 660 moveto (Strong words) show\n"
                  "showpage showpage\n"
                  "/Helvetica findfont 12 scalefont setfont 72 700 moveto (Last page) show showpage\n");
    const auto result = pdfToWord(dir / "Report.pdf");
    EXPECT_EQ(result, dir / "Report.docx");
    const std::string xml = zipEntry(result, "word/document.xml");
    ASSERT_FALSE(xml.empty()) << "not a Word package";
    EXPECT_NE(xml.find("Big title"), std::string::npos);
    EXPECT_NE(xml.find("Last page"), std::string::npos);
    // Two form feeds: after the first page and after the blank second one.
    EXPECT_EQ(count(xml, std::regex("<w:pageBreakBefore\\s*/>")), 2u);
    EXPECT_EQ(count(xml, std::regex("<w:b\\s*/>")), 1u);
    EXPECT_GE(count(xml, std::regex("<w:sz w:val=\"48\"\\s*/>")), 1u) << "24 pt is 48 half points";
    // Only the source and the .docx remain, so the conversion leaves no working files behind.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Report.docx", "Report.pdf"}));
}

TEST(PdfToWord, ScansAndLockedPDFsWriteNothing) {
    TempDir dir;
    // An image-only page, so the converter finds no text in it.
    picturePdf(dir / "Scan.pdf", {{.pixels = 100, .drawn = 300}});
    textPdf(dir / "Open.pdf", {"Secret"});
    encryptedPdf(dir / "Open.pdf", dir / "Locked.pdf", "letmein");
    // Only the encrypted copy stays, which keeps the final listing to the two inputs.
    fs::remove(dir / "Open.pdf");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {{"Scan.pdf", "No text found. This PDF looks like a scan"},
                 {"Locked.pdf", "Locked.pdf is password-protected"}};
    for (auto& c : cases) {
        try {
            pdfToWord(dir / c.file);
            // Reached only when pdfToWord returned instead of throwing.
            ADD_FAILURE() << c.file << " converted";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Neither failed conversion wrote a .docx.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Locked.pdf", "Scan.pdf"}));
}
