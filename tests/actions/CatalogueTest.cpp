/*
 * Checks the action catalogue and its per-file helper. actions() keeps the dropped paths whose
 * kind matches the first file's and offers that kind's chips, with their ids, titles and symbols.
 * For images it leaves out a format that every file already has, and it leaves out AVIF where no
 * encoder is present. each() runs a per-file step, scales each file's progress to its share and
 * stops at the first exception.
 */
#include "actions/Catalogue.h"
#include "actions/AvifEncoder.h"
#include "actions/EachFile.h"
#include "support/OfferIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tuple>

using testing_support::ids;

namespace fs = std::filesystem;
namespace {
// Expected ids in catalogue order. Each format flag is false when the drop already has that
// format, and avif also needs the encoder, so the list holds on machines without one. shrink, half
// and pdf always follow.
std::vector<std::string> imageIds(bool jpg, bool png, bool heic, bool avif) {
    std::vector<std::string> v;
    if (jpg) v.push_back("jpg");
    if (png) v.push_back("png");
    if (heic) v.push_back("heic");
    if (avif && avifEncoderPresent()) v.push_back("avif");
    for (auto id : {"shrink", "half", "pdf"})
        v.push_back(id);
    return v;
}
} // namespace

TEST(Catalogue, KeepsTheFirstFilesKindInDropOrder) {
    // The kind comes from the first file: a.png makes this an image drop, so the PDF is dropped
    // and the JPG kept.
    auto o = actions({"/x/a.png", "/x/b.pdf", "/x/c.jpg"});
    EXPECT_EQ(o.kind, FileKind::image);
    EXPECT_EQ(o.files, (Paths{"/x/a.png", "/x/c.jpg"}));
    EXPECT_EQ(ids(o), imageIds(true, true, true, true));
}

// Matching ignores case (A.JPG). A lone .jpeg hides JPG, but a .jpg beside a .jpeg keeps it
// offered.
TEST(Catalogue, UnlessAllAreRules) {
    struct Case {
        Paths files;
        std::vector<std::string> expected;
    } cases[] = {
        {{"/A.JPG", "/b.jpg"}, imageIds(false, true, true, true)},
        {{"/a.jpg", "/b.jpeg"}, imageIds(true, true, true, true)},
        {{"/x.jpeg"}, imageIds(false, true, true, true)},
        {{"/x.png"}, imageIds(true, false, true, true)},
        {{"/x.HEIC"}, imageIds(true, true, false, true)},
        {{"/x.avif"}, imageIds(true, true, true, false)},
    };
    for (auto& c : cases)
        EXPECT_EQ(ids(actions(c.files)), c.expected) << c.files.front();
}

TEST(Catalogue, EmptyAndUnknownDropsOfferNothing) {
    auto empty = actions({});
    EXPECT_EQ(empty.kind, FileKind::other);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_TRUE(empty.actions.empty());
    // An unknown first kind wins: only the zip is kept, and nothing is offered, although a PNG
    // follows.
    auto zip = actions({"/a.zip", "/b.png"});
    EXPECT_EQ(zip.kind, FileKind::other);
    EXPECT_EQ(zip.files, Paths{"/a.zip"});
    EXPECT_TRUE(zip.actions.empty());
}

// A document package named with a trailing separator, as file managers and shells hand it over.
TEST(Catalogue, APackageWithATrailingSlashIsStillADocument) {
    auto o = actions({"/x/Report.rtfd/", "/x/Notes.rtfd//"});
    EXPECT_EQ(o.kind, FileKind::document);
    // Both the single and the doubled trailing separator are removed from the kept paths.
    EXPECT_EQ(o.files, (Paths{"/x/Report.rtfd", "/x/Notes.rtfd"}));
    EXPECT_FALSE(o.actions.empty());
}

TEST(Catalogue, EachReportsPerFileProgressAndStopsAtTheFirstFailure) {
    std::vector<double> seen;
    std::vector<std::string> visited;
    auto perFile = [&](const fs::path& f, const Progress& p) -> Paths {
        visited.push_back(f.string());
        if (f == "/b") throw std::runtime_error("broken b");
        p(0.5);
        p(1);
        return {f.string() + ".out"};
    };
    // Two files, each reporting 0.5 then 1, are scaled to halves: file 0 gives 0.5/2 = 0.25 and
    // 1/2 = 0.5, and file 1 gives (1 + 0.5)/2 = 0.75 and 2/2 = 1.0.
    auto ok = each(
        {"/a", "/c"}, [&](double v) { seen.push_back(v); }, perFile);
    EXPECT_EQ(ok, (Paths{"/a.out", "/c.out"}));
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    visited.clear();
    // A null progress is accepted. /b throws, so the exception reaches the caller and /c is never
    // visited.
    EXPECT_THROW(each({"/a", "/b", "/c"}, nullptr, perFile), std::runtime_error);
    EXPECT_EQ(visited, (std::vector<std::string>{"/a", "/b"}));
}

TEST(Catalogue, ImageAndPdfChipsCarryTheirTitlesAndSymbols) {
    using Row = std::tuple<std::string, std::string, std::string>;
    auto rows = [](const Paths& files) {
        std::vector<Row> out;
        for (const FileAction& a : actions(files).actions)
            out.emplace_back(a.id, a.title, a.symbol);
        return out;
    };
    std::vector<Row> images = {
        {"jpg", "JPG", "photo"},
        {"png", "PNG", "photo.fill"},
        {"heic", "HEIC", "photo.on.rectangle"},
    };
    // The AVIF row appears only where the encoder is present, the same rule imageIds applies.
    if (avifEncoderPresent()) images.push_back({"avif", "AVIF", "photo.stack"});
    images.insert(images.end(), {
                                    {"shrink", "Shrink", "arrow.down.right.and.arrow.up.left"},
                                    {"half", "Half size", "square.split.2x2"},
                                    {"pdf", "PDF", "doc.richtext"},
                                });
    // A GIF matches none of the output formats, so every image chip is offered, including JPG and
    // PNG.
    EXPECT_EQ(rows({"/x/a.gif"}), images);
    EXPECT_EQ(rows({"/x/a.pdf", "/x/b.pdf"}), (std::vector<Row>{
                                                  {"merge", "Merge", "square.stack.3d.down.right"},
                                                  {"shrink", "Shrink", "arrow.down.right.and.arrow.up.left"},
                                                  {"images", "Images", "photo.on.rectangle"},
                                                  {"word", "Word", "doc.text"},
                                                  {"text", "Text", "text.alignleft"},
                                              }));
}
