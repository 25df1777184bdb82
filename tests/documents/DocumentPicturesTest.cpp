#include "DocumentFixtures.h"
#include "MetafileFixtures.h"
#include "actions/documents/DocxReader.h"
#include "actions/images/ImageConversion.h"
#include "support/OldStyleJpegTiff.h"
#include "support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sstream>
#include <vips/vips8>

using namespace testing_support;
using namespace document_fixtures;
using namespace metafile_fixtures;
using vips::VImage;

// Pictures documents keep in formats a page can't show as they are (Windows metafiles, old-style
// JPEG TIFFs) reach the PDF and Word results, each once.
namespace {
constexpr Rgb red{210, 30, 40}, green{40, 170, 60}, blue{30, 60, 200};

class DocumentPictures : public ::testing::Test {
protected:
    void SetUp() override { ensureVips(); }

    ProcessResult quillaby(const std::string& action, const std::string& name) {
        return runProcess({quillabyExecutable().string(), "--run", action, (dir / name).string()},
                          {"XDG_CONFIG_HOME=" + (config / "config").string()});
    }

    // The pictures a PDF draws, as pdfimages lists them (their soft masks left out).
    int picturesIn(const std::string& pdf) {
        const auto list = runProcess({"pdfimages", "-list", (dir / pdf).string()});
        EXPECT_EQ(list.status, 0) << list.err;
        std::istringstream lines(list.out);
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string page, number, type;
            fields >> page >> number >> type;
            count += type == "image";
        }
        return count;
    }

    // How many pixels of the PDF's first page, drawn at 72 an inch, are near `colour`.
    int pixelsOf(const std::string& pdf, Rgb colour) {
        const fs::path page = dir / "page";
        sh("pdftoppm -r 72 -png -singlefile " + quote((dir / pdf).string()) + " " + quote(page.string()));
        const VImage image = VImage::new_from_file((page.string() + ".png").c_str())
                                 .extract_band(0, VImage::option()->set("n", 3));
        const VImage near =
            ((image - std::vector<double>{double(colour.r), double(colour.g), double(colour.b)}).abs() < 24)
                .bandand();
        return int(near.avg() / 255 * image.width() * image.height() + 0.5);
    }

    // A JPEG of one colour with its colour stored at half resolution, wrapped as an old-style
    // JPEG TIFF, which libvips doesn't read.
    static std::string oldStyleTiff(Rgb colour) {
        void* buffer = nullptr;
        size_t size = 0;
        VImage::black(32, 16, VImage::option()->set("bands", 3))
            .new_from_image({double(colour.r), double(colour.g), double(colour.b)})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .write_to_buffer(".jpg", &buffer, &size,
                             VImage::option()->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON));
        const std::string jpeg(static_cast<const char*>(buffer), size);
        g_free(buffer);
        return oldStyleJpegTiff(jpeg, 32, 16);
    }

    static std::string hex(const std::string& bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }

    TempDir dir, config;
};
} // namespace

// Word writes a picture twice, a modern one for readers that know shapes and a metafile for those
// that don't: the first shows, once. An embedded object's metafile preview shows as well.
TEST_F(DocumentPictures, RtfMetafilesShowOnceInPdfAndWord) {
    const std::string size = "\\picwgoal1500\\pichgoal750 ";
    writeText(dir / "objects.rtf",
              "{\\rtf1\\ansi Before\\par {\\*\\shppict{\\pict\\emfblip" + size +
                  hex(filledEmf(100, 50, red)) + "}}{\\nonshppict{\\pict\\wmetafile8" + size +
                  hex(filledWmf(100, 50, green)) +
                  "}}\\par {\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict\\wmetafile8" + size +
                  hex(filledWmf(100, 50, blue)) + "}}}\\par After\\par}");

    auto pdf = quillaby("pdf", "objects.rtf");
    ASSERT_EQ(pdf.status, 0) << pdf.out << pdf.err;
    EXPECT_EQ(picturesIn("objects.pdf"), 2);
    // 75 × 37.5 points each, drawn at a pixel a point: most of that area in its colour.
    EXPECT_GT(pixelsOf("objects.pdf", red), 2000);
    EXPECT_GT(pixelsOf("objects.pdf", blue), 2000);
    EXPECT_EQ(pixelsOf("objects.pdf", green), 0);

    auto word = quillaby("word", "objects.rtf");
    ASSERT_EQ(word.status, 0) << word.out << word.err;
    const RichText doc = readDocx(bytesOf(dir / "objects.docx"));
    std::vector<std::pair<double, double>> sizes;
    for (const auto& paragraph : doc.paragraphs)
        for (const auto& run : paragraph.runs)
            if (run.image) {
                EXPECT_EQ(run.image->extension, "png");
                sizes.push_back({run.image->width, run.image->height});
            }
    EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{75, 37.5}, {75, 37.5}}));
}

// Word and OpenDocument packages keep EMF, WMF and old-style JPEG TIFF pictures in the PDF.
TEST_F(DocumentPictures, PackagedMetafilesAndOldStyleTiffsReachThePdf) {
    const std::string emf = filledEmf(100, 50, red), wmf = filledPlaceableWmf(76, 38, blue),
                      tiff = oldStyleTiff(green);
    const char* parts[] = {"image1.emf", "image2.wmf", "image3.tif"};

    std::string body;
    for (int i = 0; i < 3; ++i)
        // 76 × 38 points.
        body +=
            R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="965200" cy="482600"/><a:graphic><a:graphicData>)"
            R"(<pic:pic><pic:blipFill><a:blip r:embed="rId)" +
            std::to_string(i + 1) +
            R"("/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
    writeDocxWithPictures(dir / "pictures.docx", body, {{parts[0], emf}, {parts[1], wmf}, {parts[2], tiff}});

    std::string text;
    for (const char* part : parts)
        text +=
            std::string(
                R"(<text:p><draw:frame svg:width="76pt" svg:height="38pt"><draw:image xlink:href="Pictures/)") +
            part + R"("/></draw:frame></text:p>)";
    writeOdt(dir / "pictures.odt", text, "", "",
             {{"Pictures/image1.emf", emf}, {"Pictures/image2.wmf", wmf}, {"Pictures/image3.tif", tiff}});

    for (const std::string name : {"pictures.docx", "pictures.odt"}) {
        fs::remove(dir / "pictures.pdf");
        auto pdf = quillaby("pdf", name);
        ASSERT_EQ(pdf.status, 0) << name << ": " << pdf.out << pdf.err;
        EXPECT_EQ(picturesIn("pictures.pdf"), 3) << name;
        // 76 × 38 points each at a pixel a point: most of that area in the picture's colour.
        for (const Rgb colour : {red, blue, green})
            EXPECT_GT(pixelsOf("pictures.pdf", colour), 2000)
                << name << " colour " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
    }
}
