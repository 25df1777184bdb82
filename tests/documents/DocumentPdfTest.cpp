/*
 * Checks PDF conversion from input file to finished page. Each test writes an input into a
 * TempDir, converts it with documentToPDF on a separate thread through pdfOnWorker, and reads the
 * result back through poppler's tools as word boxes, a font list or a rendered page. PaperLocale
 * fixes the paper size for the tests that measure page geometry, and it is declared first so it is
 * restored only after the conversion. The measurements expect a 64-point margin on each side, with
 * A4 at 595.3 × 841.9 points and Letter at 612 × 792. Other tests cover output naming, empty
 * inputs, a missing antiword, an unwritable target, and how HTML indents and list labels are set.
 */
#include "DocumentFixtures.h"
#include "actions/documents/DocumentConversion.h"
#include "actions/documents/Paper.h"
#include "actions/documents/PdfPrinter.h"
#include "actions/documents/PlainTextReader.h"
#include "actions/documents/TextDocumentConversion.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <exception>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace testing_support;
using namespace document_fixtures;

namespace {
// Sets the paper locale for one test and puts the environment back afterwards.
class PaperLocale {
public:
    // All three variables are cleared, not just LC_PAPER, so a value in LC_ALL or LANG can't take
    // precedence over the locale under test. An unset variable is remembered as nullopt, so the
    // destructor removes it again instead of setting it to an empty string.
    explicit PaperLocale(const char* locale) {
        for (auto name : {"LC_ALL", "LC_PAPER", "LANG"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            ::unsetenv(name);
        }
        ::setenv("LC_PAPER", locale, 1);
    }
    // A variable that had a value gets it back, and one that had none is unset, leaving the
    // environment as it was before the test.
    ~PaperLocale() {
        for (auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Conversions run on a worker thread in the application; so they do here.
fs::path pdfOnWorker(const fs::path& file) {
    // Both are captured by reference, and join() completes before either is read, so nothing more
    // is needed to hand them back.
    fs::path result;
    std::exception_ptr error;
    std::thread([&] {
        try {
            result = documentToPDF(file);
        } catch (...) {
            // An exception can't leave the thread by itself. It is stored here and rethrown on the
            // calling thread, so EXPECT_NO_THROW and the tests' own checks see it.
            error = std::current_exception();
        }
    }).join();
    if (error) std::rethrow_exception(error);
    return result;
}

// Starts inverted so the first word on the page sets every edge. A page with no words keeps 1e9
// and 0, which fails every margin check that uses it.
struct Bounds {
    double xMin = 1e9, yMin = 1e9, xMax = 0, yMax = 0;
};
// The union of the word boxes on one 0-based page.
Bounds boundsOfPage(const PdfLayout& layout, int page) {
    Bounds b;
    for (auto& w : layout.words)
        if (w.page == page) {
            b.xMin = std::min(b.xMin, w.xMin);
            b.yMin = std::min(b.yMin, w.yMin);
            b.xMax = std::max(b.xMax, w.xMax);
            b.yMax = std::max(b.yMax, w.yMax);
        }
    return b;
}
} // namespace

TEST(DocumentPdf, OneLineOfTextSitsAtTheTopLeftMargin) {
    PaperLocale paper("C.UTF-8");
    TempDir dir;
    writeText(dir / "note.txt", "Hello margins");
    const fs::path pdf = pdfOnWorker(dir / "note.txt");
    // The result is named after the input and placed beside it, and nothing else is left in the
    // folder.
    EXPECT_EQ(pdf, dir / "note.pdf");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"note.pdf", "note.txt"}));
    const PdfLayout layout = pdfLayout(pdf);
    ASSERT_EQ(layout.pages.size(), 1u);
    // A4 is 210 × 297 mm; at 72 points to the inch that is about 595.3 × 841.9 points.
    EXPECT_NEAR(layout.pages[0].first, 595.3, 0.5); // A4
    EXPECT_NEAR(layout.pages[0].second, 841.9, 0.5);
    ASSERT_EQ(layout.words.size(), 2u);
    EXPECT_EQ(layout.words[0].text, "Hello");
    // pdftotext measures from the page's top-left corner, so 64 and 64 put the first word at both
    // the left and top margins.
    EXPECT_NEAR(layout.words[0].xMin, 64, 1);
    EXPECT_NEAR(layout.words[0].yMin, 64, 1);
    // A 12-point line: the box spans the font's ascent and descent.
    EXPECT_NEAR(layout.words[0].yMax - layout.words[0].yMin, 12 * 1.21, 1.5);
    // pdffonts lists the fonts the PDF embeds, and the body font Inter has to be among them.
    auto fonts = runProcess({"pdffonts", pdf.string()});
    EXPECT_NE(fonts.out.find("Inter"), std::string::npos) << fonts.out;
}

// Of these locales only en_US maps to Letter; C and C.UTF-8 take A4 like the European ones.
TEST(DocumentPdf, PaperFollowsTheLocale) {
    struct Case {
        const char* locale;
        QPageSize::PageSizeId paper;
    } cases[] = {{"C", QPageSize::A4},
                 {"C.UTF-8", QPageSize::A4},
                 {"en_US.UTF-8", QPageSize::Letter},
                 {"de_DE.UTF-8", QPageSize::A4},
                 {"fr_FR", QPageSize::A4}};
    for (auto& c : cases)
        EXPECT_EQ(paperForLocale(c.locale).id(), c.paper) << c.locale;

    // A real conversion under en_US gives a 612 × 792 point page, and the left margin is still 64
    // points.
    PaperLocale paper("en_US.UTF-8");
    TempDir dir;
    writeText(dir / "letter.txt", "On letter paper");
    const PdfLayout layout = pdfLayout(pdfOnWorker(dir / "letter.txt"));
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_NEAR(layout.pages[0].first, 612, 0.5);
    EXPECT_NEAR(layout.pages[0].second, 792, 0.5);
    EXPECT_NEAR(layout.words.at(0).xMin, 64, 1);
}

TEST(DocumentPdf, LongRtfBreaksIntoPagesWithinTheMargins) {
    PaperLocale paper("C.UTF-8");
    TempDir dir;
    // \fs counts half-points, so \fs28 sets 14-point DejaVu Serif. Each of the 120 paragraphs
    // wraps to two lines, which is enough to fill at least five pages unevenly.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs28 ";
    for (int i = 1; i <= 120; ++i)
        rtf +=
            "Paragraph " + std::to_string(i) +
            " has enough words in it to wrap onto a second line at this size, so pages fill unevenly.\\par ";
    rtf += "Before the break\\page After the break}";
    writeText(dir / "long.rtf", rtf);
    const PdfLayout layout = pdfLayout(pdfOnWorker(dir / "long.rtf"));
    ASSERT_GE(layout.pages.size(), 5u);
    int paragraphsSeen = 0;
    for (auto& w : layout.words)
        paragraphsSeen += w.text == "Paragraph";
    // Each paragraph's first word must appear exactly once, so no paragraph is dropped or repeated
    // at a page break.
    EXPECT_EQ(paragraphsSeen, 120);
    for (int page = 0; page < int(layout.pages.size()); ++page) {
        const auto [width, height] = layout.pages[size_t(page)];
        const Bounds b = boundsOfPage(layout, page);
        EXPECT_NEAR(b.xMin, 64, 1) << "page " << page;
        EXPECT_NEAR(b.yMin, 64, 2) << "page " << page;
        // The right and bottom edges may reach the 64-point margin with half a point of tolerance.
        EXPECT_LE(b.xMax, width - 64 + 0.5) << "page " << page;
        EXPECT_LE(b.yMax, height - 64 + 0.5) << "page " << page;
    }
    // The explicit page break starts the last page.
    const auto& last = layout.words.back();
    EXPECT_EQ(last.text, "break");
    // The word after \page must be on the last page, and that page must hold only "After the
    // break", starting at the top margin.
    EXPECT_EQ(last.page, int(layout.pages.size()) - 1);
    const Bounds lastPage = boundsOfPage(layout, last.page);
    EXPECT_NEAR(lastPage.yMin, 64, 2);
    EXPECT_EQ(
        std::count_if(layout.words.begin(), layout.words.end(), [&](auto& w) { return w.page == last.page; }),
        3);
}

TEST(DocumentPdf, PrintsBlackOnWhiteWhateverTheTheme) {
    TempDir dir;
    writeText(dir / "dark.txt", "MMMMMMMMMMMMMMMM");
    const QPalette saved = QGuiApplication::palette();
    // A dark theme with white text on a black base. The printed page must ignore it.
    QPalette dark(Qt::white, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    QGuiApplication::setPalette(dark);
    fs::path pdf;
    EXPECT_NO_THROW(pdf = pdfOnWorker(dir / "dark.txt"));
    // Restored before any ASSERT can end the test, so a failure here can't leave the dark palette
    // set for later tests.
    QGuiApplication::setPalette(saved);
    // Rendered at 72 dpi, one pixel is one point. The band x 60–200, y 60–84 covers the first line
    // at the 64-point margin. (30, 30) lies in the margin and (300, 400) lies below the only line,
    // so both must be pure white.
    sh("pdftoppm -r 72 -png -singlefile " + quote(pdf.string()) + " " + quote((dir / "page").string()));
    const QImage page(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    int darkest = 255;
    for (int y = 60; y < 84; ++y)
        for (int x = 60; x < 200; ++x)
            darkest = std::min(darkest, qGray(page.pixel(x, y)));
    EXPECT_LT(darkest, 40) << "the text is not dark";
    EXPECT_EQ(qGray(page.pixel(30, 30)), 255);
    EXPECT_EQ(qGray(page.pixel(300, 400)), 255);
}

TEST(DocumentPdf, EmptyFilesGiveOneEmptyPage) {
    TempDir dir;
    // Each extension gets a zero-byte file, including .doc, and each must give a single page with
    // no words.
    for (auto name :
         {"empty.txt", "empty.md", "empty.html", "empty.rtf", "empty.docx", "empty.odt", "empty.doc"}) {
        writeText(dir / name, "");
        const fs::path pdf = pdfOnWorker(dir / name);
        const PdfLayout layout = pdfLayout(pdf);
        EXPECT_EQ(layout.pages.size(), 1u) << name;
        EXPECT_TRUE(layout.words.empty()) << name;
    }
}

// Text in a script the document's fonts don't cover is set in an installed font that does: it
// reaches the PDF instead of leaving a page with no words.
TEST(DocumentPdf, TextOfEveryScriptReachesThePdf) {
    TempDir dir;
    // Kanji, hiragana and Latin words. Compared in order, each must reach the PDF with its exact
    // text.
    writeText(dir / "tokyo.txt", "\u6771\u4EAC \u3068\u3046\u304D\u3087\u3046 Tokyo");
    const PdfLayout layout = pdfLayout(pdfOnWorker(dir / "tokyo.txt"));
    std::vector<std::string> words;
    for (auto& w : layout.words)
        words.push_back(w.text);
    EXPECT_EQ(words, (std::vector<std::string>{"\u6771\u4EAC", "\u3068\u3046\u304D\u3087\u3046", "Tokyo"}));
}

TEST(DocumentPdf, NeverWritesOverAnExistingFile) {
    TempDir dir;
    writeText(dir / "a.md", "# heading");
    writeText(dir / "a.pdf", "keep me");
    // Because a.pdf exists, the result takes the name "a 2.pdf" and the old file keeps its bytes.
    EXPECT_EQ(pdfOnWorker(dir / "a.md"), dir / "a 2.pdf");
    EXPECT_EQ(readText(dir / "a.pdf"), "keep me");
    // Markdown is printed as written, so the first word is the literal "#".
    EXPECT_EQ(pdfLayout(dir / "a 2.pdf").words.at(0).text, "#");
}

TEST(DocumentPdf, WordDocumentsNeedAntiword) {
    TempDir dir;
    writeText(dir / "old.doc", "not really a Word file");
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", dir.path().c_str(), 1);
    try {
        readDocument(dir / "old.doc");
        ADD_FAILURE() << "read without antiword";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "The file “old.doc” couldn’t be opened because antiword, which reads Word 97–2003 "
                     "documents, isn’t installed");
    }
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.doc"});
}

TEST(DocumentPdf, ReportsAWriterThatCannotWrite) {
    TempDir dir;
    auto doc = toTextDocument(readPlainText("text"));
    // A target folder that doesn't exist makes printToPdf return false instead of throwing. The
    // good path returns true, and the failed attempt leaves no file behind.
    EXPECT_FALSE(printToPdf(*doc, dir / "no folder" / "x.pdf", QPageSize(QPageSize::A4), 64, "x"));
    EXPECT_TRUE(printToPdf(*doc, dir / "x.pdf", QPageSize(QPageSize::A4), 64, "x"));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"x.pdf"});
}

// A web page's paragraph indents come out as long on paper as on screen (96 pixels are an inch),
// and a list that starts at another number hangs its labels before its text as Qt's own lists do.
TEST(DocumentPdf, PageIndentsKeepTheirLengthAndListLabelsHang) {
    // 96 CSS pixels make an inch, which is 72 points, so "Inch" starts 72 points to the right of
    // "Plain".
    PaperLocale paper("C.UTF-8");
    TempDir dir;
    writeText(dir / "page.html",
              "<html><body><p>Plain</p><p style=\"margin-left: 96px\">Inch</p>"
              "<ol start=\"9\"><li>Ninth item<br>Second line</li><li>Tenth</li></ol></body></html>");
    const PdfLayout layout = pdfLayout(pdfOnWorker(dir / "page.html"));
    // Returns the first word with that text. A missing word records a failure and returns an
    // all-zero PdfWord.
    const auto word = [&](const std::string& text) {
        for (auto& w : layout.words)
            if (w.text == text) return w;
        ADD_FAILURE() << "no word " << text;
        return PdfWord{};
    };
    EXPECT_NEAR(word("Inch").xMin - word("Plain").xMin, 72, 1);
    // The text of both lines of an item begins at one edge; its label stands before it.
    EXPECT_NEAR(word("Second").xMin, word("Ninth").xMin, 1);
    EXPECT_LT(word("9.").xMax, word("Ninth").xMin);
    EXPECT_LT(word("10.").xMax, word("Tenth").xMin);
    EXPECT_NEAR(word("Tenth").xMin, word("Ninth").xMin, 1);
    // The labels themselves are indented past the body's left edge.
    EXPECT_GT(word("9.").xMin, word("Plain").xMin);
}
