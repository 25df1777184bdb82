#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/images/ImageConversion.h"
#include "actions/pdf/PdfTools.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace testing_support;
using namespace pdf_fixtures;

namespace {
struct Action {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& good)> run;
};

// Every PDF action; merge takes the file after a good one, so a failure cannot hide behind it.
const std::vector<Action>& everyAction() {
    static const std::vector<Action> all = {
        {"merge",
         [](const fs::path& f, const fs::path& good) {
             mergePDFs({good, f}, nullptr);
         }},
        {"shrink", [](const fs::path& f, const fs::path&) { shrinkPDF(f); }},
        {"images", [](const fs::path& f, const fs::path&) { pdfToImages(f, nullptr); }},
        {"text", [](const fs::path& f, const fs::path&) { pdfToText(f); }},
        {"word", [](const fs::path& f, const fs::path&) { pdfToWord(f); }},
    };
    return all;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        textPdf(dir / "Good.pdf", {"Good one", "Good two"});
        const std::string good = readText(dir / "Good.pdf");
        // Cut before the cross-reference table and trailer, as an interrupted download is.
        writeText(dir / "Cut.pdf", good.substr(0, good.rfind("\nxref\n") - 200));
        // A damaged table: every offset in it is wrong, so readers must find the objects themselves.
        std::string broken = good;
        for (size_t at = broken.rfind("\nxref\n"); (at = broken.find(" 00000 n", at)) != std::string::npos;
             at += 8)
            broken.replace(at - 10, 10, "0000000099");
        writeText(dir / "Broken.pdf", broken);
        ASSERT_EQ(runProcess({"qpdf", "--check", (dir / "Broken.pdf").string()}).status, 3) << "not damaged";
        encryptedPdf(dir / "Good.pdf", dir / "Locked.pdf", "letmein");
        encryptedPdf(dir / "Good.pdf", dir / "Open.pdf", "");
        ensureVips();
        vips::VImage::black(20, 20).jpegsave((dir / "Photo.pdf").c_str());
        inputs = dir.list();
    }

    // What the folder holds beyond the inputs.
    std::set<std::string> results() const {
        std::set<std::string> extra;
        for (auto& name : dir.list())
            if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) extra.insert(name);
        return extra;
    }

    TempDir dir;
    std::vector<std::string> inputs;
};
} // namespace

TEST_F(BadInput, FailsWithItsMessageAndWritesNothing) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"Locked.pdf", "Locked.pdf is password-protected"},
        {"Cut.pdf", "Couldn't open Cut.pdf"},
        {"Photo.pdf", "Couldn't open Photo.pdf"},
    };
    for (auto& c : cases)
        for (auto& action : everyAction()) {
            try {
                action.run(dir / c.file, dir / "Good.pdf");
                ADD_FAILURE() << action.name << " on " << c.file << " succeeded";
            } catch (const ActionError& e) {
                EXPECT_EQ(e.message(), c.message) << action.name;
            }
            EXPECT_TRUE(results().empty())
                << action.name << " on " << c.file << " left " << *results().begin();
        }
}

TEST_F(BadInput, RepairedTablesAndAnEmptyUserPasswordOpenNormally) {
    for (auto file : {"Broken.pdf", "Open.pdf"})
        for (auto& action : everyAction()) {
            EXPECT_NO_THROW(action.run(dir / file, dir / "Good.pdf")) << action.name << " on " << file;
        }
    EXPECT_NE(readText(dir / "Broken.txt").find("Good two"), std::string::npos);
    EXPECT_NE(readText(dir / "Open.txt").find("Good two"), std::string::npos);
    EXPECT_EQ(pageCount(dir / "Good merged.pdf"), 4);
}

// Damaged files from other projects' test folders: an action either fails with a message and
// leaves nothing, or its result is whole: a copy that opens with every page of the input, or a
// folder that holds a picture of every page.
TEST(DamagedFiles, NeverGiveABrokenResult) {
    for (auto name : {"bad9.pdf", "direct-pages.pdf"}) {
        TempDir dir;
        fs::copy_file(fixture(name), dir / name);
        const int pages = pageCount(dir / name);
        for (auto& action : everyAction()) {
            if (std::string(action.name) == "merge") continue;
            const auto before = dir.list();
            try {
                action.run(dir / name, {});
            } catch (const ActionError& e) {
                // The file's name, or one of the messages that say what went wrong without it.
                const std::set<std::string> unnamed = {"Couldn't save the PDF",
                                                       "No text found. This PDF looks like a scan"};
                EXPECT_TRUE(e.message().find(name) != std::string::npos || unnamed.count(e.message()))
                    << action.name << ": " << e.message();
                EXPECT_EQ(dir.list(), before) << action.name << " on " << name;
                continue;
            }
            const fs::path stem = dir / fs::path(name).stem();
            if (std::string(action.name) == "shrink") {
                EXPECT_EQ(pageCount(stem.string() + " small.pdf"), pages) << name;
            } else if (std::string(action.name) == "images" && pages > 1) {
                std::vector<std::string> pictures;
                for (auto& entry : fs::directory_iterator(stem.string() + " pages"))
                    pictures.push_back(entry.path().filename());
                EXPECT_EQ(int(pictures.size()), pages) << name;
            }
        }
    }
}

// qpdf's bad40.pdf: a trailer poppler can't find, so it opens nothing, which qpdf repairs. Every
// action reads it through qpdf's copy.
TEST(DamagedFiles, FilesOnlyQpdfRepairsAreReadThroughItsCopy) {
    TempDir dir;
    fs::copy_file(fixture("bad40.pdf"), dir / "bad40.pdf");
    EXPECT_NE(readText(pdfToText(dir / "bad40.pdf")).find("Potato"), std::string::npos);
    EXPECT_EQ(pdfToImages(dir / "bad40.pdf", nullptr), Urls{dir / "bad40.jpg"});
    EXPECT_EQ(pdfToWord(dir / "bad40.pdf"), dir / "bad40.docx");
}

// Pages stored directly in the page tree are read and drawn through a rewritten copy.
TEST(DamagedFiles, DirectPagesAreReadLikeOthers) {
    TempDir dir;
    fs::copy_file(fixture("direct-pages.pdf"), dir / "direct-pages.pdf");
    EXPECT_NE(readText(pdfToText(dir / "direct-pages.pdf")).find("Potato"), std::string::npos);
    const Urls images = pdfToImages(dir / "direct-pages.pdf", nullptr);
    ASSERT_EQ(images, Urls{dir / "direct-pages pages"});
    EXPECT_EQ(fs::exists(images[0] / "Page 001.jpg") + fs::exists(images[0] / "Page 002.jpg"), 2);
}

// A form whose fields each list their one kid twice, forty deep, and a text field at the bottom
// whose value is drawn from the form (it has no appearance of its own): poppler would build the
// field 2^40 times before reading or drawing the page. Each field is read once, and the value shows.
TEST(DamagedFiles, FieldsListedOverAndOverAreReadOnce) {
    TempDir dir;
    constexpr int depth = 40;
    constexpr int firstField = 4, leaf = firstField + depth, font = leaf + 1;
    const auto ref = [](int object) { return std::to_string(object) + " 0 R"; };
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + ref(firstField) +
            "] /NeedAppearances true /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " + ref(font) +
            " >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + ref(leaf) +
            "] /Resources << >> >>"};
    for (int object = firstField; object < leaf; ++object)
        objects.push_back("<< /T (f" + std::to_string(object) + ") /Kids [" + ref(object + 1) + " " +
                          ref(object + 1) + "]" + (object > firstField ? " /Parent " + ref(object - 1) : "") +
                          " >>");
    objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Parent " + ref(leaf - 1) +
                      " /V (Filled in) /Rect [72 700 300 720] /P 3 0 R /DA (/Helv 12 Tf 0 g) /F 4 >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    handWrittenPdf(dir / "Form.pdf", objects);

    EXPECT_NE(pdfText(dir / "Form.pdf").find("Filled in"), std::string::npos);
    ASSERT_EQ(pdfToImages(dir / "Form.pdf", nullptr), Urls{dir / "Form.jpg"});
    ensureVips();
    // The field's box, 2 pixels a point from the top left: its value is drawn in black on white.
    auto box = vips::VImage::new_from_file((dir / "Form.jpg").c_str()).extract_area(144, 144, 456, 40);
    EXPECT_LT(box.min(), 64);

    // The same from qpdf's tests (which poppler's own tools never finish), with nothing to show.
    fs::copy_file(fixture("shared-unnamed-field.pdf"), dir / "Shared.pdf");
    EXPECT_EQ(pdfToImages(dir / "Shared.pdf", nullptr), Urls{dir / "Shared.jpg"});
    try {
        pdfToWord(dir / "Shared.pdf");
        ADD_FAILURE() << "found text";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "No text found. This PDF looks like a scan");
    }
}
