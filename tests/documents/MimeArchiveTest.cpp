#include "actions/documents/MimeArchive.h"

#include <gtest/gtest.h>

// Transfer encodings are undone as mail readers undo them; a body in none stays as it is.
TEST(MimeArchive, UndoesTransferEncodings) {
    struct Case {
        const char* what;
        std::string encoding, body, expected;
    } cases[] = {
        {"quoted-printable escapes, either case of hex", "quoted-printable", "a=3Db =e9t=C3=A9",
         "a=b \xe9t\xc3\xa9"},
        {"soft line breaks after LF, CR LF and trailing blanks", "Quoted-Printable",
         "one=\ntwo=\r\nthree= \t\nfour", "onetwothreefour"},
        {"an \"=\" that escapes nothing is itself", "quoted-printable", "1=2 and x=ZZ=", "1=2 and x=ZZ"},
        {"base64 across lines", "base64", "aGVsbG8g\r\nd29y\nbGQ=", "hello world"},
        {"8bit", "8bit", "caf\xe9 =3D", "caf\xe9 =3D"},
    };
    for (auto& c : cases) {
        const std::string message = "Content-Type: text/html; charset=\"windows-1252\"\r\n"
                                    "Content-Transfer-Encoding: " +
                                    c.encoding + "\r\n\r\n" + c.body;
        auto archive = readWebArchive(message);
        ASSERT_TRUE(archive) << c.what;
        EXPECT_EQ(archive->page.body, c.expected) << c.what;
        EXPECT_EQ(archive->page.contentType.parameter("charset"), "windows-1252") << c.what;
    }
}

// The page is the part the archive's start names, else the first HTML part, with the other parts
// (nested multipart bodies too) kept with their locations and ids. Each part ends where the line
// break before the next delimiter begins.
TEST(MimeArchive, FindsThePageAndItsResources) {
    const std::string message = "Subject: saved page\r\n"
                                "Content-Type: multipart/related;\r\n"
                                "\tboundary=\"==outer==\"; start=\"<page@x>\"; type=\"text/html\"\r\n"
                                "\r\n"
                                "preamble\r\n"
                                "--==outer==\r\n"
                                "Content-Type: text/html\r\n"
                                "Content-Location: file:///decoy.html\r\n"
                                "\r\n"
                                "<p>not the page</p>\r\n"
                                "--==outer==\r\n"
                                "Content-Type: multipart/alternative; boundary=inner\r\n"
                                "\r\n"
                                "--inner\r\n"
                                "Content-Type: text/html; charset=utf-8\r\n"
                                "Content-ID: <page@x>\r\n"
                                "Content-Location: file:///dir/page.html\r\n"
                                "\r\n"
                                "<p>the page</p>\r\n"
                                "--inner--\r\n"
                                "--==outer==\r\n"
                                "Content-Type: image/png\r\n"
                                "Content-Transfer-Encoding: base64\r\n"
                                "Content-ID: <dot@x>\r\n"
                                "Content-Location: pics/dot.png\r\n"
                                "\r\n"
                                "UE5H\r\n"
                                "--==outer==--\r\n"
                                "epilogue\r\n";
    auto archive = readWebArchive(message);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->page.body, "<p>the page</p>");
    EXPECT_EQ(archive->page.location, "file:///dir/page.html");
    ASSERT_EQ(archive->parts.size(), 3u);
    EXPECT_EQ(archive->parts[0].body, "<p>not the page</p>");
    EXPECT_EQ(archive->parts[2].contentType.type, "image/png");
    EXPECT_EQ(archive->parts[2].id, "dot@x");
    EXPECT_EQ(archive->parts[2].location, "pics/dot.png");
    EXPECT_EQ(archive->parts[2].body, "PNG");

    // Without a start, the first HTML part; an archive cut off before its closing delimiter keeps
    // what it holds; one with neither HTML nor plain text has no page.
    const std::string cut =
        "Content-Type: multipart/related; boundary=b\n\n--b\nContent-Type: image/gif\n\nGIF\n"
        "--b\nContent-Type: text/html\n\n<p>first</p>\n--b\nContent-Type: text/html\n\n<p>cut";
    archive = readWebArchive(cut);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->page.body, "<p>first</p>");
    EXPECT_EQ(archive->parts.back().body, "<p>cut");
    EXPECT_FALSE(readWebArchive(
        "Content-Type: multipart/related; boundary=b\n\n--b\nContent-Type: image/gif\n\nGIF\n"));
}
