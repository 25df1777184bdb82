/*
 * Runs the quillaby executable as "--run <action> <files…>" and checks the files it writes and the
 * line it prints for each file: the result path on success, or "FAILED: …" with exit status 1. The
 * catalogue test instead calls actions() directly to see which conversions are offered for a set
 * of paths. The other tests cover Markdown and HTML conversion, text from each document kind,
 * refusal of malformed, oversized, mis-encoded and encrypted inputs without writing anything, Word
 * chunks stored in other formats, old Word files read without antiword, a run that stops at its
 * first failure, and web pages that must not touch the network. Results are read back with
 * readDocx, readText and poppler's tools.
 */
#include "DocumentFixtures.h"
#include "RichTextQueries.h"
#include "actions/Catalogue.h"
#include "actions/documents/DocxReader.h"
#include "support/Fixtures.h"
#include "support/OfferIds.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testing_support;
using namespace document_fixtures;
using rich_text_queries::texts;

namespace {
class DocumentRun : public ::testing::Test {
protected:
    // Puts the executable in front of the arguments. XDG_CONFIG_HOME points into a second TempDir,
    // so the user's own settings can't affect the run and the input folder holds only the test's
    // files.
    ProcessResult quillaby(std::vector<std::string> args) {
        args.insert(args.begin(), quillabyExecutable().string());
        return runProcess(args, {"XDG_CONFIG_HOME=" + (config / "config").string()});
    }
    std::string path(const std::string& name) { return (dir / name).string(); }
    TempDir dir, config;
};
} // namespace

// PDF is offered first in every case. Word is left out when every file is already Word (.docx in
// any letter case), and Text when every file is .txt. A mix such as .txt with .md gets all three.
TEST(DocumentCatalogue, OffersWordAndTextUnlessEveryFileIsAlreadyOne) {
    struct Case {
        Paths files;
        std::vector<std::string> ids;
    } cases[] = {
        {{"/a.docx", "/B.DOCX"}, {"pdf", "text"}},
        {{"/a.txt"}, {"pdf", "word"}},
        {{"/a.txt", "/b.md"}, {"pdf", "word", "text"}},
        {{"/a.rtfd", "/b.html", "/c.htm", "/d.odt", "/e.doc", "/f.rtf"}, {"pdf", "word", "text"}},
    };
    for (auto& c : cases) {
        const Offer offer = actions(c.files);
        EXPECT_EQ(offer.kind, FileKind::document);
        EXPECT_EQ(ids(offer), c.ids) << c.files.front();
    }
    // For one Markdown file, each action's title and symbol are checked in order.
    const Offer offer = actions({"/a.md"});
    EXPECT_EQ(offer.actions[0].title, "PDF");
    EXPECT_EQ(offer.actions[0].symbol, "doc.richtext");
    EXPECT_EQ(offer.actions[1].title, "Word");
    EXPECT_EQ(offer.actions[1].symbol, "doc.text");
    EXPECT_EQ(offer.actions[2].title, "Text");
    EXPECT_EQ(offer.actions[2].symbol, "text.alignleft");
}

TEST_F(DocumentRun, MarkdownToWordKeepsItsMarks) {
    writeText(dir / "notes.md", "# Heading\n\n**bold** and _italic_ `code`\n- item\n");
    auto r = quillaby({"--run", "word", path("notes.md")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // On success stdout carries only the result path and a newline.
    EXPECT_EQ(r.out, path("notes.docx") + "\n");
    const RichText doc = readDocx(bytesOf(dir / "notes.docx"));
    // Markdown marks are kept as literal characters. The paragraphs equal the source lines, the
    // blank line stays as an empty paragraph, and every run is plain 12-point Inter.
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"# Heading", "", "**bold** and _italic_ `code`", "- item"}));
    for (auto& p : doc.paragraphs)
        for (auto& run : p.runs) {
            EXPECT_EQ(run.fontFamily, "Inter");
            EXPECT_EQ(run.pointSize, 12.0);
            EXPECT_FALSE(run.bold || run.italic);
        }
}

TEST_F(DocumentRun, HtmlToTextKeepsOnlyTheVisibleText) {
    writeText(
        dir / "page.html",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Not shown</title>"
        "<style>p { color: red }</style><script>var hidden = 'script text';</script></head>"
        "<body><h1>Caf\xC3\xA9 &amp; more</h1><p>One <b>bold</b> word<br>next line</p><!-- a comment -->"
        "<ul><li>first</li><li>second</li></ul><ol><li>one</li></ol>"
        "<table><tr><td>a</td><td>b</td></tr></table></body></html>");
    auto r = quillaby({"--run", "text", path("page.html")});
    ASSERT_EQ(r.status, 0) << r.out;
    // The head's title, style and script and the comment are dropped, and &amp; is decoded. <br>
    // becomes a newline, unordered items get "• ", ordered items get "1. ", and table cells are
    // separated by a tab.
    EXPECT_EQ(readText(dir / "page.txt"),
              "Café & more\nOne bold word\nnext line\n\u2022 first\n\u2022 second\n1. one\na\tb\n");
}

TEST_F(DocumentRun, DocumentsOfEveryKindBecomeText) {
    writeText(dir / "a.rtf", "{\\rtf1 {\\b Rich} text\\par second}");
    writeOdt(dir / "b.odt", "<text:p>Open <text:span>document</text:span></text:p><text:p>second</text:p>");
    writeDocx(dir / "c.docx",
              "<w:p><w:r><w:t>Word text</w:t></w:r></w:p><w:p><w:r><w:t>second</w:t></w:r></w:p>");
    fs::create_directory(dir / "d.rtfd");
    writeText(dir / "d.rtfd" / "TXT.rtf", "{\\rtf1 Folder text\\par second}");
    // One run with four inputs prints the results in input order. The .rtfd folder is read through
    // its TXT.rtf, and its result d.txt sits beside the folder.
    auto r = quillaby({"--run", "text", path("a.rtf"), path("b.odt"), path("c.docx"), path("d.rtfd")});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              path("a.txt") + "\n" + path("b.txt") + "\n" + path("c.txt") + "\n" + path("d.txt") + "\n");
    EXPECT_EQ(readText(dir / "a.txt"), "Rich text\nsecond\n");
    EXPECT_EQ(readText(dir / "b.txt"), "Open document\nsecond\n");
    EXPECT_EQ(readText(dir / "c.txt"), "Word text\nsecond\n");
    EXPECT_EQ(readText(dir / "d.txt"), "Folder text\nsecond\n");
}

TEST_F(DocumentRun, BadInputFailsClearlyAndWritesNothing) {
    writeDocx(dir / "good.docx", "<w:p><w:r><w:t>text</w:t></w:r></w:p>");
    // The good package's bytes are kept and the file removed, so the folder holds only the failing
    // cases when it is listed later.
    const std::string good = bytesOf(dir / "good.docx");
    fs::remove(dir / "good.docx");
    // All it shows is a chunk of another format that isn't what its type says.
    writeDocxWithChunks(dir / "chunk.docx", "<w:altChunk r:id=\"c\"/>",
                        {{"c", "c.rtf", "application/rtf", "no rich text here"}});
    const std::string onlyBrokenChunk = bytesOf(dir / "chunk.docx");
    fs::remove(dir / "chunk.docx");
    // Its headers claim a part of 256 MB and a byte: refused before anything is unpacked, which the
    // readers' own tests show for a part that really unpacks that far.
    writeZip(dir / "bomb.docx", {{"word/document.xml", "<w:document/>"}});
    // Both headers now claim (256 << 20) + 1 = 268435457 bytes, one byte past the limit named in
    // the message.
    writeText(dir / "bomb.docx", withClaimedSize(bytesOf(dir / "bomb.docx"), (256u << 20) + 1));
    const std::string format = "it isn’t in the correct format";
    std::string deepHtml;
    // 3000 nested <div> elements.
    for (int i = 0; i < 3000; ++i)
        deepHtml += "<div>";
    struct Case {
        std::string name, bytes, reason;
    } cases[] = {
        {"corrupt.docx", std::string("PK\x03\x04", 4) + std::string(300, 'x'), format},
        {"truncated.docx", good.substr(0, good.size() / 2), format},
        {"chunk.docx", onlyBrokenChunk, "its text can’t be read"},
        {"bomb.docx", "", "a part of it unpacks to more than 256 MB"},
        {"broken.odt", "PK but not really", format},
        {"notrtf.rtf", "Plain words under a rich text name", format},
        {"latin1.txt", "caf\xE9", "it isn’t valid UTF-8 text"},
        {"latin1.md", "na\xEFve", "it isn’t valid UTF-8 text"},
        {"notword.doc", "just some text", "antiword can’t read it as a Word 97–2003 document"},
        {"deep.html", deepHtml, "its elements are nested too deeply"},
    };
    // A case with empty bytes keeps the file already on disk, which is how bomb.docx keeps its
    // rewritten headers.
    for (auto& c : cases)
        if (!c.bytes.empty()) writeText(dir / c.name, c.bytes);
    const auto inputs = dir.list();
    for (auto& c : cases)
        for (std::string action : {"pdf", c.name.ends_with(".txt") ? "word" : "text"}) {
            auto r = quillaby({"--run", action, path(c.name)});
            EXPECT_EQ(r.status, 1) << c.name << " " << action;
            EXPECT_EQ(r.out,
                      "FAILED: The file “" + c.name + "” couldn’t be opened because " + c.reason + "\n")
                << action;
        }
    // No failure may leave an output file behind.
    EXPECT_EQ(dir.list(), inputs);
    auto missing = quillaby({"--run", "text", path("missing.rtf")});
    EXPECT_EQ(missing.out,
              "FAILED: The file “missing.rtf” couldn’t be opened because there is no such file\n");
}

// What a Word file holds in other formats (a web page, a web archive in quoted-printable Greek)
// reaches the text and the PDF in its place; a chunk that can't be read is left out.
TEST_F(DocumentRun, WordChunksInOtherFormatsReachEveryResult) {
    // A MIME archive with one HTML part in quoted-printable ISO-8859-7. Its decoded text is the
    // Greek line expected below.
    const std::string mht = "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\n"
                            "Content-Type: text/html; charset=\"iso-8859-7\"\r\n"
                            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                            "<p>=CA=E1=EB=E7=EC=DD=F1=E1 =EA=FC=F3=EC=E5</p>\r\n--b--\r\n";
    const auto p = [](const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; };
    // Two chunks sit between ordinary paragraphs, and a third one, whose RTF can't be read,
    // follows the second.
    writeDocxWithChunks(dir / "chunks.docx",
                        p("Opening words") + "<w:altChunk r:id=\"web\"/>" + p("Between them") +
                            "<w:altChunk r:id=\"mht\"/><w:altChunk r:id=\"bad\"/>" + p("Closing words"),
                        {{"web", "page.html", "text/html", "<h1>Web heading</h1><p>Web <i>paragraph</i></p>"},
                         {"mht", "archive.mht", "message/rfc822", mht},
                         {"bad", "bad.rtf", "application/rtf", "not rich text"}});
    for (std::string action : {"text", "pdf"}) {
        auto r = quillaby({"--run", action, path("chunks.docx")});
        ASSERT_EQ(r.status, 0) << action << r.out << r.err;
    }
    // Each chunk's text takes the place of its altChunk. The web page gives two lines, and the
    // unreadable RTF chunk adds nothing without failing the run.
    EXPECT_EQ(readText(dir / "chunks.txt"),
              "Opening words\nWeb heading\nWeb paragraph\nBetween them\nΚαλημέρα κόσμε\nClosing words\n");
    std::string words;
    // Joins the PDF's words with single spaces so their order can be compared as one string.
    for (auto& word : pdfLayout(dir / "chunks.pdf").words)
        words += (words.empty() ? "" : " ") + word.text;
    EXPECT_EQ(words, "Opening words Web heading Web paragraph Between them Καλημέρα κόσμε Closing words");
}

// Encrypted Word 97–2003, Office Open XML and OpenDocument files: every action says the file is
// password-protected and writes nothing.
TEST_F(DocumentRun, PasswordProtectedDocumentsSaySo) {
    fs::copy_file(fixture("password-protected.doc"), dir / "Secret.doc");
    fs::copy_file(fixture("password-protected.docx"), dir / "Secret.docx");
    // The manifest marks content.xml as encrypted, which alone should make the package count as
    // password-protected.
    writeOdt(dir / "Secret.odt", "<text:p>not really readable</text:p>", "", "",
             {{"META-INF/manifest.xml",
               "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
               "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
               "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"AA==\"/>"
               "</manifest:file-entry></manifest:manifest>"}});
    // Stream names compare without regard to case: a writer that spells the encrypted package's
    // name in capitals still makes a password-protected file, not one in the wrong format.
    auto upper = bytesOf(dir / "Secret.docx");
    // Widens ASCII to UTF-16LE by following each byte with a zero, the form in which the stream
    // names are searched for here.
    const auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii)
            out += std::string{c, '\0'};
        return out;
    };
    const auto at = upper.find(utf16("EncryptedPackage"));
    ASSERT_NE(at, std::string::npos);
    // 32 bytes is the 16 characters of "EncryptedPackage" at two bytes each, so the replacement
    // has the same length and no other offset moves.
    upper.replace(at, 32, utf16("ENCRYPTEDPACKAGE"));
    writeText(dir / "SECRET.docx", upper);
    const auto inputs = dir.list();
    for (std::string name : {"Secret.doc", "Secret.docx", "SECRET.docx", "Secret.odt"})
        for (std::string action : {"pdf", "text", "word"}) {
            // Every remaining pair of file and action must exit 1 with the shorter "<name> is
            // password-protected" message.
            if (action == "word" && name.ends_with(".docx")) continue; // not offered for Word files
            auto r = quillaby({"--run", action, path(name)});
            EXPECT_EQ(r.status, 1) << name << " " << action;
            EXPECT_EQ(r.out, "FAILED: " + name + " is password-protected\n") << action;
        }
    EXPECT_EQ(dir.list(), inputs);
    // Cut in half, its tables point past the end: read as far as they go, never past.
    writeText(dir / "Half.doc", bytesOf(dir / "Secret.doc").substr(0, 9000));
    auto half = quillaby({"--run", "text", path("Half.doc")});
    EXPECT_EQ(half.status, 1);
    EXPECT_EQ(half.out.rfind("FAILED: ", 0), 0u) << half.out << half.err;
}

// A Word 97 document too short for antiword is read from its piece table: a link field shows
// its text, not its code.
TEST_F(DocumentRun, AShortWordDocumentIsReadWithoutAntiword) {
    fs::copy_file(fixture("short-with-field.doc"), dir / "Short.doc");
    auto r = quillaby({"--run", "text", path("Short.doc")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(readText(dir / "Short.txt"), "Before text; Hyperlink text; after text\n");

    // Stream names are the same whatever their case: a writer that names the text stream
    // "worddocument" (antiword finds none then) still gives its text.
    std::string bytes = bytesOf(dir / "Short.doc");
    // Fourteen bytes are "WordDoc" in UTF-16LE, the start of the stream's name, replaced with the
    // lower-case form of equal length.
    const std::string name("W\0o\0r\0d\0D\0o\0c", 14), lower("w\0o\0r\0d\0d\0o\0c", 14);
    const auto at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, name.size(), lower);
    writeText(dir / "Lower.doc", bytes);
    auto lowerCase = quillaby({"--run", "text", path("Lower.doc")});
    ASSERT_EQ(lowerCase.status, 0) << lowerCase.out << lowerCase.err;
    EXPECT_EQ(readText(dir / "Lower.txt"), "Before text; Hyperlink text; after text\n");
}

TEST_F(DocumentRun, TheFirstFailureEndsARunAndEarlierResultsStay) {
    writeText(dir / "a.txt", "first");
    // 0xE9 on its own isn't valid UTF-8.
    writeText(dir / "b.txt", "caf\xE9");
    writeText(dir / "c.txt", "third");
    auto r = quillaby({"--run", "pdf", path("a.txt"), path("b.txt"), path("c.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED: The file “b.txt” couldn’t be opened because it isn’t valid UTF-8 text\n");
    // a.pdf stays, and c.txt is never converted because the run stops at b.txt.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.pdf", "a.txt", "b.txt", "c.txt"}));
}

TEST_F(DocumentRun, WebPagesNeverFetchRemoteResources) {
    // A local server that records whether anyone connects.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname reads it back into address.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string remote = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // A 30 × 20 black PNG in the folder, used as the local picture.
    sh("vips black " + quote(path("local.png")) + " 30 20");
    // The page refers to a remote stylesheet, a remote picture, a local picture, /dev/zero and a
    // data: URI picture.
    writeText(dir / "page.html",
              "<html><head><link rel=\"stylesheet\" href=\"" + remote +
                  "/style.css\"></head><body><p>Before</p><img src=\"" + remote +
                  "/remote.png\"><img src=\"local.png\"><img src=\"/dev/zero\">"
                  "<img "
                  "src=\"data:image/"
                  "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+"
                  "kcQAAAABJRU5ErkJggg==\">"
                  "<p>After</p></body></html>");
    auto pdf = quillaby({"--run", "pdf", path("page.html")});
    auto word = quillaby({"--run", "word", path("page.html")});
    EXPECT_EQ(pdf.status, 0) << pdf.out;
    EXPECT_EQ(word.status, 0) << word.out;
    // Both runs have finished by now. A non-blocking accept() fails with EAGAIN only when no
    // connection is waiting, so neither run reached the server.
    EXPECT_LT(::accept(server, nullptr, nullptr), 0);
    EXPECT_EQ(errno, EAGAIN);
    ::close(server);

    // The local picture and the data: picture are kept; the remote one and the device are not.
    auto images = runProcess({"pdfimages", "-list", path("page.pdf")});
    int rows = 0;
    // Counts the newlines in pdfimages -list output, which begins with two header lines.
    for (size_t at = images.out.find("\n"); at != std::string::npos; at = images.out.find("\n", at + 1))
        ++rows;
    // After the headers, two rows remain: the local picture and the data: picture.
    EXPECT_EQ(rows - 2, 2) << images.out;
    const RichText doc = readDocx(bytesOf(dir / "page.docx"));
    int pictures = 0;
    for (auto& p : doc.paragraphs)
        for (auto& r : p.runs)
            pictures += bool(r.image);
    // The Word result keeps the same two pictures.
    EXPECT_EQ(pictures, 2);
}

TEST_F(DocumentRun, DeeplyNestedTablesAreSetAsText) {
    std::string open, close;
    // Twenty levels of tables, each holding the next in its second cell.
    for (int i = 0; i < 20; ++i) {
        open += "<table><tr><td>cell " + std::to_string(i) + "</td><td>";
        close += "</td></tr></table>";
    }
    writeText(dir / "nested.html", "<html><body><p>start</p>" + open + "inner" + close + "</body></html>");
    auto r = quillaby({"--run", "pdf", path("nested.html")});
    ASSERT_EQ(r.status, 0) << r.out;
    auto text = runProcess({"pdftotext", path("nested.pdf"), "-"});
    // rfind at position 0 checks that the extracted text begins with "start".
    EXPECT_EQ(text.out.rfind("start", 0), 0u) << text.out;
    // Both the deepest table's label and the innermost text must still be in the PDF.
    EXPECT_NE(text.out.find("cell 19"), std::string::npos);
    EXPECT_NE(text.out.find("inner"), std::string::npos);
}
