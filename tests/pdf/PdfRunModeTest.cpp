#include "PdfFixtures.h"
#include "actions/Catalogue.h"
#include "actions/pdf/PdfTools.h"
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

// Shrinking runs in a part of its own; its reports still reach the caller, so a long shrink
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

// The PDF module reads text with poppler alone; qpdf's part is loaded only for a file poppler can't
// open or whose first page it can't create, or that may have a form, with the same outcomes as in
// the notch.
TEST(PdfRunMode, TextNeedsPopplerAloneAndQpdfOnlyForHardFiles) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one", "Alpha two"});
    encryptedPdf(dir / "A.pdf", dir / "Locked.pdf", "letmein");
    fs::copy_file(fixture("direct-pages.pdf"), dir / "Direct.pdf");
    // Poppler never finishes this form's fields (each lists its one kid twice, forty deep) unless
    // qpdf hands it a copy with each field once.
    fs::copy_file(fixture("shared-unnamed-field.pdf"), dir / "Shared.pdf");
    writeText(dir / "Fake.pdf", "not a PDF at all");
    const std::string q = quillabyExecutable().string();

    const std::string libraries = linkedLibraries(stage() / "lib/quillaby/Modules/pdf.so");
    EXPECT_NE(libraries.find("libpoppler-cpp"), std::string::npos) << libraries;
    for (const char* library : {"libQt6Core", "libicuuc", "libqpdf", "libcairo", "libpoppler-glib", "libzip",
                                "libpugixml", "libvips", "libgobject"})
        EXPECT_EQ(libraries.find(library), std::string::npos) << "pdf.so loads " << library;

    auto plain = runProcess({q, "--run", "text", (dir / "A.pdf").string()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, (dir / "A.txt").string() + "\n");
    EXPECT_EQ(readText(dir / "A.txt"), "Alpha one\n\n\fAlpha two\n\n");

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

// Reading the text of a plain file loads no part; a file only qpdf can repair loads qpdf's.
TEST(PdfParts, TextLoadsQpdfOnlyForAFilePopplerCantRead) {
    if (mapped("/Parts/pdfqpdf.so")) GTEST_SKIP() << "an earlier test of this process loaded qpdf's part";
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one"});
    fs::copy_file(fixture("direct-pages.pdf"), dir / "Direct.pdf");
    EXPECT_EQ(pdfText(dir / "A.pdf"), "Alpha one\n\n");
    EXPECT_FALSE(mapped("/Parts/"));
    EXPECT_NE(pdfText(dir / "Direct.pdf").find("Potato"), std::string::npos);
    EXPECT_TRUE(mapped("/Parts/pdfqpdf.so"));
}

// Each action other than the text loads its own part: Word needs no renderer, page images and
// merges no document writer, and none of them libvips but shrinking.
TEST(PdfRunMode, EachActionsPartLinksOnlyTheLibrariesItNeeds) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one"});
    textPdf(dir / "B.pdf", {"Beta"});
    const std::string a = (dir / "A.pdf").string(), b = (dir / "B.pdf").string();
    const struct {
        std::vector<std::string> args;
        std::string part;
        std::string result;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{"word", a},
         "pdfword.so",
         "A.docx",
         {"libzip", "libpugixml"},
         {"libcairo", "libpoppler-glib", "libqpdf", "libvips"}},
        {{"images", a},
         "pdfimages.so",
         "A.jpg",
         {"libcairo", "libpoppler-glib"},
         {"libQt6Core", "libzip", "libpugixml", "libvips"}},
        {{"merge", a, b},
         "pdfqpdf.so",
         "A merged.pdf",
         {"libqpdf"},
         {"libQt6Core", "libzip", "libpugixml", "libpoppler", "libcairo", "libvips"}},
        {{}, "pdfshrink.so", "", {"libvips", "libqpdf"}, {"libQt6Core", "libzip", "libpugixml"}},
    };
    for (auto& c : cases) {
        if (!c.args.empty()) { // shrinking runs in PrintsEachResultOrTheFailure
            std::vector<std::string> argv = {quillabyExecutable().string(), "--run"};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            auto r = runProcess(argv);
            EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.out << r.err;
            EXPECT_EQ(r.out, (dir / c.result).string() + "\n") << c.args[0];
        }
        const std::string libraries = linkedLibraries(stage() / "lib/quillaby/Parts" / c.part);
        for (auto& library : c.present)
            EXPECT_NE(libraries.find(library), std::string::npos) << c.part << " lacks " << library;
        for (auto& library : c.absent)
            EXPECT_EQ(libraries.find(library), std::string::npos) << c.part << " loads " << library;
    }
}
