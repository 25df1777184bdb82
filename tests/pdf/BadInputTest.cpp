#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/images/ImageConversion.h"
#include "actions/pdf/PdfTools.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <zlib.h>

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
                                                       "This PDF is already as small as it gets",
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
    EXPECT_EQ(pdfToImages(dir / "bad40.pdf", nullptr), Paths{dir / "bad40.jpg"});
    EXPECT_EQ(pdfToWord(dir / "bad40.pdf"), dir / "bad40.docx");
}

// Pages stored directly in the page tree are read and drawn through a rewritten copy.
TEST(DamagedFiles, DirectPagesAreReadLikeOthers) {
    TempDir dir;
    fs::copy_file(fixture("direct-pages.pdf"), dir / "direct-pages.pdf");
    EXPECT_NE(readText(pdfToText(dir / "direct-pages.pdf")).find("Potato"), std::string::npos);
    const Paths images = pdfToImages(dir / "direct-pages.pdf", nullptr);
    ASSERT_EQ(images, Paths{dir / "direct-pages pages"});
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
    ASSERT_EQ(pdfToImages(dir / "Form.pdf", nullptr), Paths{dir / "Form.jpg"});
    ensureVips();
    // The field's box, 2 pixels a point from the top left: its value is drawn in black on white.
    auto box = vips::VImage::new_from_file((dir / "Form.jpg").c_str()).extract_area(144, 144, 456, 40);
    EXPECT_LT(box.min(), 64);

    // The same from qpdf's tests (which poppler's own tools never finish), with nothing to show.
    fs::copy_file(fixture("shared-unnamed-field.pdf"), dir / "Shared.pdf");
    EXPECT_EQ(pdfToImages(dir / "Shared.pdf", nullptr), Paths{dir / "Shared.jpg"});
    try {
        pdfToWord(dir / "Shared.pdf");
        ADD_FAILURE() << "found text";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "No text found. This PDF looks like a scan");
    }
}

namespace {
std::string stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// `copies` copies of `unit`, deflated as one stream, without ever holding the whole.
std::string deflated(const std::string& unit, long copies) {
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::string block, out;
    while (block.size() < (1 << 20))
        block += unit;
    const long perBlock = long(block.size() / unit.size());
    char buffer[1 << 16];
    for (long left = copies; left > 0; left -= perBlock) {
        const size_t bytes = size_t(std::min(left, perBlock)) * unit.size();
        z.next_in = reinterpret_cast<Bytef*>(block.data());
        z.avail_in = uInt(bytes);
        const int flush = left <= perBlock ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}
} // namespace

// Decompression bombs of a few hundred kilobytes: a content stream in JBIG2 that declares a
// 100000 × 100000 bitmap, a form drawn by the second page whose drawing unpacks to 300 MB, and
// a page's contents of 300 MB whose dictionary says it is a picture (pictures aren't unpacked
// before the pages are counted). Poppler would read each for ever. What reads the pages' contents refuses
// them, naming the page and the file and writing nothing; merge and shrink copy the streams as they are.
TEST(DamagedFiles, PagesThatUnpackTooFarAreRefused) {
    TempDir dir;
    const std::string text = "BT /F1 24 Tf 72 700 Td (Potato) Tj ET";
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // One JBIG2 segment: page information (type 48) of 19 bytes, 100000 pixels a side.
    std::string jbig2("\0\0\0\0\x30\x00\x01\0\0\0\x13\x00\x01\x86\xa0\x00\x01\x86\xa0", 19);
    jbig2 += std::string(11, '\0');
    handWrittenPdf(dir / "Giant.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R] "
                    "/Resources << /Font << /F1 6 0 R >> >> >>",
                    stream("", text), stream("/Filter /JBIG2Decode", jbig2), font});
    handWrittenPdf(dir / "Packed.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                    "/Resources << /Font << /F1 8 0 R >> >> >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R "
                    "/Resources << /XObject << /X0 7 0 R >> >> >>",
                    stream("", text), stream("", "/X0 Do"),
                    stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Filter /FlateDecode",
                           deflated("1 1 m 2 2 l S\n", 300L * 1000 * 1000 / 14)),
                    font});
    handWrittenPdf(dir / "Posing.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                    stream("/Subtype /Image /Filter /FlateDecode",
                           deflated("1 1 m 2 2 l S\n", 300L * 1000 * 1000 / 14))});
    const std::vector<std::string> inputs = dir.list();
    for (auto [file, message] : {std::pair{"Giant.pdf", "Page 1 of Giant.pdf is too large to read"},
                                 std::pair{"Packed.pdf", "Page 2 of Packed.pdf is too large to read"},
                                 std::pair{"Posing.pdf", "Page 1 of Posing.pdf is too large to read"}})
        for (auto& action : everyAction()) {
            const std::string name = action.name;
            // Unpacking a quarter of a gigabyte once, for text, shows the flate bomb is bounded.
            if (name == "merge" || name == "shrink" || (name != "text" && file != std::string("Giant.pdf")))
                continue;
            try {
                action.run(dir / file, {});
                ADD_FAILURE() << name << " on " << file << " succeeded";
            } catch (const ActionError& e) {
                EXPECT_EQ(e.message(), message) << name;
            }
            EXPECT_EQ(dir.list(), inputs) << name << " on " << file;
        }
    EXPECT_EQ(pageCount(mergePDFs({dir / "Giant.pdf", dir / "Packed.pdf"}, nullptr)), 3);
}

// qpdf's bad16.pdf: a trailer with a syntax error, which poppler reads past and qpdf can't. Shrink
// makes its copy from poppler's drawing of the pages: the picture comes out smaller, the text
// stays text.
TEST(DamagedFiles, ShrinksWhatOnlyPopplerReadsThroughItsDrawing) {
    TempDir dir;
    std::string noise;
    for (unsigned i = 0; i < 400 * 400 * 3; ++i)
        noise += char((i * 7919u + i / 3 * 104729u) % 251u);
    handWrittenPdf(dir / "Whole.pdf",
                   {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                    "/Resources << /Font << /F1 5 0 R >> /XObject << /Im0 6 0 R >> >> >>",
                    stream("", "BT /F1 24 Tf 72 700 Td (Potato) Tj ET q 144 0 0 144 72 400 cm /Im0 Do Q"),
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                    stream("/Type /XObject /Subtype /Image /Width 400 /Height 400 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8",
                           noise)});
    std::string damaged = readText(dir / "Whole.pdf");
    const auto root = damaged.rfind("/Root 1 0 R");
    ASSERT_NE(root, std::string::npos);
    damaged.insert(root + 11, " /Something[");
    writeText(dir / "Damaged.pdf", damaged);
    ASSERT_NE(runProcess({"qpdf", "--check", (dir / "Damaged.pdf").string()}).status, 0) << "qpdf reads it";

    const fs::path small = shrinkPDF(dir / "Damaged.pdf");
    EXPECT_EQ(small, dir / "Damaged small.pdf");
    EXPECT_EQ(pageCount(small), 1);
    EXPECT_NE(textOf(small).find("Potato"), std::string::npos);
    EXPECT_LT(fs::file_size(small), fs::file_size(dir / "Damaged.pdf") / 4);
}
