/*
 * Reads Word documents whose body holds altChunk elements pointing at embedded parts. It checks
 * that each part is read in place by the reader for its format, that web archives bring their
 * charset and pictures, and that unreadable or oversized parts drop out. It also checks that
 * Word-in-Word nesting stops at maxChunkNesting levels and that embedded pages never load local
 * files. Each document is built in a temporary folder with writeDocxWithChunks and read back
 * through readDocx.
 */
#include "actions/documents/AlternativeChunk.h"
#include "DocumentFixtures.h"
#include "RichTextQueries.h"
#include "actions/documents/DocxReader.h"
#include "actions/documents/FormatError.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace document_fixtures;
using namespace rich_text_queries;

namespace {
// A body paragraph with one run; the text is pasted in unescaped, so it must already be valid XML
// content.
std::string paragraph(const std::string& text) {
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}
// The r prefix is declared on the fixture document's root, so this id names the relationship that
// writeDocxWithChunks adds for the chunk of the same id.
std::string chunk(const std::string& id) {
    return "<w:altChunk r:id=\"" + id + "\"/>";
}

// Makes a 3 by 2 red PNG in memory, so picture tests need no file on disk.
std::string pngBytes() {
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    return png.toStdString();
}

RichText readWithChunks(const TempDir& dir, const std::string& body, const std::vector<ChunkPart>& chunks,
                        std::uint64_t partLimit = ZipReader::maxEntrySize) {
    const fs::path file = dir / "chunks.docx";
    // Every call in a test writes to the same path, so the previous archive is removed first.
    fs::remove(file);
    writeDocxWithChunks(file, body, chunks);
    // partLimit goes to readDocx; UnreadableChunksAreLeftOut lowers it to 1 MiB so that a 3 MiB
    // chunk exceeds it.
    return readDocx(bytesOf(file), partLimit);
}

// Counts runs that carry an image, across all paragraphs.
int pictures(const RichText& doc) {
    int n = 0;
    for (auto& p : doc.paragraphs)
        for (auto& run : p.runs)
            n += run.image ? 1 : 0;
    return n;
}
} // namespace

// Each format a chunk can be in reads with its own reader, at the chunk's place in the body.
TEST(AlternativeChunk, EachFormatReadsInPlace) {
    TempDir dir;
    writeDocx(dir / "inner.docx", paragraph("Inner word") + paragraph("text"));
    struct Case {
        const char* what;
        std::string name, contentType, bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"a web page",
         "page.html",
         "text/html",
         "<p>Web <b>page</b></p><p>second</p>",
         {"Web page", "second"}},
        {"a web page its type doesn't name",
         "page.htm",
         "",
         "<p>Named by its extension</p>",
         {"Named by its extension"}},
        {"a web page in the charset its type names",
         "page.html",
         "text/html; charset=iso-8859-7",
         "<p>\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1</p>",
         {"Καλημέρα"}},
        {"RTF", "rich.rtf", "application/rtf", "{\\rtf1 Rich {\\b text}\\par more}", {"Rich text", "more"}},
        {"plain text", "notes.txt", "text/plain", "plain line\nsecond", {"plain line", "second"}},
        {"plain text in another charset", "notes.txt", "text/plain; charset=iso-8859-1", "caf\xe9", {"café"}},
        {"another Word document",
         "inner.docx",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         bytesOf(dir / "inner.docx"),
         {"Inner word", "text"}},
        {"a web archive of one part",
         "page.mht",
         "message/rfc822",
         "MIME-Version: 1.0\r\nContent-Type: text/html\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "PHA+QXJjaGl2ZWQ8L3A+\r\n",
         {"Archived"}},
    };
    // Each chunk sits between Before and After, so the expected texts are the case's own, wrapped
    // by those two.
    for (auto& c : cases) {
        const RichText doc = readWithChunks(dir, paragraph("Before") + chunk("c1") + paragraph("After"),
                                            {{"c1", c.name, c.contentType, c.bytes}});
        std::vector<std::string> expected = {"Before"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back("After");
        EXPECT_EQ(texts(doc), expected) << c.what;
    }
}

// A web archive's page is read in the charset its part header names, over the page's own
// declaration, with the pictures the archive carries, found by location or by id; chunks in
// table cells read in their cell.
TEST(AlternativeChunk, WebArchivesReadWithTheirCharsetAndPictures) {
    TempDir dir;
    // Base64 here matches the transfer encoding that the archive's image part declares.
    const std::string png = QByteArray::fromStdString(pngBytes()).toBase64().toStdString();
    const std::string mht =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"----=_Part\"; type=\"text/html\"\r\n"
        "\r\n"
        "------=_Part\r\n"
        "Content-Type: text/html; charset=\"iso-8859-7\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "Content-Location: file:///C:/saved/page.htm\r\n"
        "\r\n"
        "<html><head><meta http-equiv=3D\"Content-Type\" content=3D\"text/html; charset=3Dwindo=\r\n"
        "ws-1252\"></head><body><p>=CA=E1=EB=E7=EC=DD=F1=E1 =EA=FC=F3=EC=E5</p>\r\n"
        "<p>Dot <img src=3D\"page_files/dot.png\" alt=3D\"shown instead\"> and <img src=3D\"=\r\n"
        "cid:dot@archive\" alt=3D\"also instead\"></p></body></html>\r\n"
        "------=_Part\r\n"
        "Content-Type: image/png\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-ID: <dot@archive>\r\n"
        "Content-Location: file:///C:/saved/page_files/dot.png\r\n"
        "\r\n" +
        png +
        "\r\n"
        "------=_Part--\r\n";
    const std::string body = "<w:tbl><w:tr><w:tc>" + paragraph("Cell") + "</w:tc><w:tc>" + chunk("mht") +
                             "</w:tc></w:tr></w:tbl>" + paragraph("After");
    const RichText doc = readWithChunks(dir, body, {{"mht", "page.mht", "message/rfc822", mht}});
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    // Both cells share one paragraph, joined by a tab. The Greek comes from the part header's
    // iso-8859-7, not the page's windows-1252 meta. Both pictures are found, so neither alt text
    // shows and only the spaces around them remain.
    EXPECT_EQ(textOf(doc.paragraphs[0]), "Cell\tΚαλημέρα κόσμε  Dot  and ");
    EXPECT_EQ(textOf(doc.paragraphs[1]), "After");
    EXPECT_EQ(pictures(doc), 2);
}

// A chunk that can't be read is left out and the rest of the document stays; when nothing else
// shows, the document is refused rather than read as empty.
TEST(AlternativeChunk, UnreadableChunksAreLeftOut) {
    TempDir dir;
    const std::string wordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    const std::vector<ChunkPart> broken = {
        {"notzip", "broken.docx", wordType, "not a zip archive"},
        {"pdf", "other.pdf", "application/pdf", "%PDF-1.4 words"},
        {"noarchive", "empty.mht", "message/rfc822", "Content-Type: image/png\r\n\r\nPNG"},
        {"big", "big.html", "text/html", "<p>" + std::string(3 << 20, 'x') + "</p>"},
    };
    const std::string body = paragraph("One") + chunk("notzip") + paragraph("Two") + chunk("pdf") +
                             chunk("nosuchid") + chunk("noarchive") + chunk("big") + paragraph("Three");
    // With a 1 MiB limit the 3 MiB page is too large. The others fail for their own reasons: a
    // Word part that is no zip, a PDF, an archive without a page, and an id with no relationship.
    EXPECT_EQ(texts(readWithChunks(dir, body, broken, 1 << 20)),
              (std::vector<std::string>{"One", "Two", "Three"}));

    try {
        readWithChunks(dir, chunk("notzip") + chunk("big"), broken, 1 << 20);
        ADD_FAILURE() << "a document of unreadable chunks only was read";
    } catch (const FormatError& e) {
        // The expected message uses a typographic apostrophe, so a plain one would not match.
        EXPECT_STREQ(e.what(), "its text can’t be read");
    }
}

// Word documents held in Word documents are followed a bounded number of levels deep.
TEST(AlternativeChunk, NestedWordChunksEnd) {
    TempDir dir;
    const std::string wordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    std::string inner;
    // Built from the deepest level out. The first file, level maxChunkNesting+2, holds only its
    // paragraph, and each lower level embeds the bytes of the one before it, so inner ends as
    // level 0's document.
    for (int level = maxChunkNesting + 2; level >= 0; --level) {
        const fs::path file = dir / ("level" + std::to_string(level) + ".docx");
        if (inner.empty())
            writeDocx(file, paragraph("level " + std::to_string(level)));
        else
            writeDocxWithChunks(file, paragraph("level " + std::to_string(level)) + chunk("next"),
                                {{"next", "next.docx", wordType, inner}});
        inner = bytesOf(file);
    }
    std::vector<std::string> expected;
    // Only levels 0 to maxChunkNesting are expected: were the bound 2, files for levels 4 down to
    // 0 would be built, and the text would read levels 0, 1 and 2.
    for (int level = 0; level <= maxChunkNesting; ++level)
        expected.push_back("level " + std::to_string(level));
    EXPECT_EQ(texts(readDocx(inner)), expected);
}

// A page inside a document never reaches the reader's own files: a picture it names there shows
// its alternative text.
TEST(AlternativeChunk, PagesInsideDocumentsReadNoLocalFiles) {
    TempDir dir;
    const std::string png = pngBytes();
    writeText(dir / "private.png", png);
    // One picture names the file by an absolute file URL and one by a path relative to the page.
    // The file does exist, so both show alt text because local files are refused, not because the
    // file is missing.
    const std::string page = "<p>Look <img src=\"file://" + (dir / "private.png").string() +
                             "\" alt=\"no picture\"> <img src=\"private.png\" alt=\"nor this\"></p>";
    const RichText doc = readWithChunks(dir, chunk("page"), {{"page", "page.html", "text/html", page}});
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"Look no picture nor this"}));
    EXPECT_EQ(pictures(doc), 0);
}
