#include "PdfFixtures.h"
#include "actions/Catalogue.h"
#include "support/Fixtures.h"
#include "support/OfferIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace pdf_fixtures;

TEST(PdfCatalogue, MergeOnlyWithTwoOrMoreFiles) {
    EXPECT_EQ(ids(actions({"/x/a.pdf"})), (std::vector<std::string>{"shrink", "images", "word", "text"}));
    auto two = actions({"/x/a.pdf", "/x/photo.png", "/x/B.PDF"});
    EXPECT_EQ(two.kind, FileKind::pdf);
    EXPECT_EQ(two.files, (Paths{"/x/a.pdf", "/x/B.PDF"}));
    EXPECT_EQ(ids(two), (std::vector<std::string>{"merge", "shrink", "images", "word", "text"}));
}

TEST(PdfRunMode, PrintsEachResultOrTheFailure) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one", "Alpha two"});
    textPdf(dir / "B.pdf", {"Beta"});
    encryptedPdf(dir / "A.pdf", dir / "Locked.pdf", "letmein");
    picturePdf(dir / "Photo.pdf", {{.pixels = 1600, .drawn = 300}});
    const std::string q = quillabyExecutable().string();
    const std::string a = (dir / "A.pdf").string(), b = (dir / "B.pdf").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--run", "merge", a, b}, 0, (dir / "A merged.pdf").string() + "\n"},
        {{"--run", "images", a, b}, 0, (dir / "A pages").string() + "\n" + (dir / "B.jpg").string() + "\n"},
        {{"--run", "text", b}, 0, (dir / "B.txt").string() + "\n"},
        {{"--run", "shrink", (dir / "Locked.pdf").string()}, 1, "FAILED: Locked.pdf is password-protected\n"},
        {{"--run", "shrink", (dir / "Photo.pdf").string()}, 0, (dir / "Photo small.pdf").string() + "\n"},
        {{"--run", "merge", a}, 2, "no action 'merge'. available: shrink, images, word, text\n"},
    };
    for (auto& c : cases) {
        std::vector<std::string> argv = {q};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto result = runProcess(argv);
        EXPECT_EQ(result.status, c.status) << c.args[1] << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.args[1];
    }
    EXPECT_EQ(pageCount(dir / "A merged.pdf"), 3);
    EXPECT_LT(fs::file_size(dir / "Photo small.pdf"), fs::file_size(dir / "Photo.pdf") / 4);
    EXPECT_EQ(readText(dir / "B.txt").rfind("Beta", 0), 0u);
}

// Shrinking runs in a module of its own; its reports still reach the caller, so a long shrink
// counts as alive and a half-written copy can be removed after a crash.
TEST(PdfRunMode, ShrinkReportsItsTemporaryAndSignsOfLife) {
    TempDir dir;
    picturePdf(dir / "Photo.pdf", {{.pixels = 1600, .drawn = 300}});
    const auto report = dir / "report.txt";
    sh("QUILLABY_PROGRESS_FD=3 " + quote(quillabyExecutable().string()) + " --run shrink " +
       quote((dir / "Photo.pdf").string()) + " >/dev/null 3>" + quote(report.string()));
    const std::string lines = readText(report);
    EXPECT_NE(lines.find("alive\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("temporary " + (dir / ".Photo small.partial-").string()), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("result " + (dir / "Photo small.pdf").string() + "\n"), std::string::npos) << lines;
}

// The text of a PDF runs in a module of its own with poppler alone; qpdf is borrowed only for a file
// poppler can't open or whose first page it can't create, or that may have a form, with the same
// outcomes as in the notch.
TEST(PdfRunMode, TextLoadsPopplerAloneAndBorrowsQpdfForHardFiles) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one", "Alpha two"});
    encryptedPdf(dir / "A.pdf", dir / "Locked.pdf", "letmein");
    fs::copy_file(fixture("direct-pages.pdf"), dir / "Direct.pdf");
    // Poppler never finishes this form's fields (each lists its one kid twice, forty deep) unless
    // qpdf hands it a copy with each field once.
    fs::copy_file(fixture("shared-unnamed-field.pdf"), dir / "Shared.pdf");
    writeText(dir / "Fake.pdf", "not a PDF at all");
    const std::string q = quillabyExecutable().string();

    auto plain = runProcess({q, "--run", "text", (dir / "A.pdf").string()}, {"LD_DEBUG=files"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, (dir / "A.txt").string() + "\n");
    EXPECT_EQ(readText(dir / "A.txt"), "Alpha one\n\n\fAlpha two\n\n");
    EXPECT_NE(plain.err.find("/Modules/pdftext.so"), std::string::npos);
    for (const char* library :
         {"libQt6Core", "libicuuc", "libqpdf", "libcairo", "libpoppler-glib", "libzip", "libpugixml",
          "libvips", "libgobject", "/Modules/pdf.so", "/Modules/pdfrepair.so"})
        EXPECT_EQ(plain.err.find(library), std::string::npos) << "loads " << library;

    const struct {
        std::string file;
        int status;
        std::string out;
    } hard[] = {
        {"Locked.pdf", 1, "FAILED: Locked.pdf is password-protected\n"},
        {"Fake.pdf", 1, "FAILED: Couldn't open Fake.pdf\n"},
        {"Direct.pdf", 0, (dir / "Direct.txt").string() + "\n"},
        {"Shared.pdf", 1, "FAILED: No text found. This PDF looks like a scan\n"},
    };
    for (auto& c : hard) {
        auto r = runProcess({q, "--run", "text", (dir / c.file).string()});
        EXPECT_EQ(r.status, c.status) << c.file << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.file;
    }
    EXPECT_NE(readText(dir / "Direct.txt").find("Potato"), std::string::npos);
}

// Each PDF action loads its own module: Word needs no renderer, page images and merges no document
// writer, and a plain file no qpdf where the action has no use for it.
TEST(PdfRunMode, EachActionLoadsOnlyTheLibrariesItNeeds) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one"});
    textPdf(dir / "B.pdf", {"Beta"});
    const std::string a = (dir / "A.pdf").string(), b = (dir / "B.pdf").string();
    const struct {
        std::vector<std::string> args;
        std::string module;
        std::string result;
        std::vector<std::string> absent;
    } cases[] = {
        {{"word", a}, "pdfword.so", "A.docx", {"libcairo", "libpoppler-glib", "libqpdf", "/Modules/pdf.so"}},
        {{"images", a}, "pdf.so", "A.jpg", {"libQt6Core", "libzip", "libpugixml", "/Modules/pdfword.so"}},
        {{"merge", a, b},
         "pdf.so",
         "A merged.pdf",
         {"libQt6Core", "libzip", "libpugixml", "/Modules/pdfword.so"}},
    };
    for (auto& c : cases) {
        std::vector<std::string> argv = {quillabyExecutable().string(), "--run"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = runProcess(argv, {"LD_DEBUG=files"});
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.out;
        EXPECT_EQ(r.out, (dir / c.result).string() + "\n") << c.args[0];
        EXPECT_NE(r.err.find("/Modules/" + c.module), std::string::npos) << c.args[0];
        for (auto& library : c.absent)
            EXPECT_EQ(r.err.find(library), std::string::npos) << c.args[0] << " loads " << library;
    }
}
