#include "actions/documents/HtmlDecoding.h"

#include <gtest/gtest.h>

// Which encoding a page is read in: what a browser would show, never replacement characters where
// the bytes read cleanly in an encoding browsers know.
TEST(HtmlDecoding, ReadsPagesInTheEncodingABrowserWould) {
    // An Arabic sentence in windows-1256 and a Russian one in KOI8-R.
    const std::string arabic1256 =
        "\xdd\xed \xde\xd1\xed\xc9 \xe3\xe4 \xc7\xe1\xde\xd1\xec \xdf\xc7\xe4 \xe5\xe4\xc7\xdf \xd1\xcc\xe1 "
        "\xcd\xdf\xed\xe3 \xed\xda\xd1\xdd \xdf\xe1 \xd4\xed\xc1 \xda\xe4 \xc7\xe1\xcd\xed\xc7\xc9 "
        "\xe6\xdf\xc7\xe4 "
        "\xed\xda\xe1\xe3 \xc7\xe1\xe4\xc7\xd3 \xdf\xed\xdd \xed\xda\xed\xd4\xe6\xe4 \xc8\xd3\xe1\xc7\xe3";
    const QString arabic = QString::fromUtf8("في قرية من القرى كان هناك رجل حكيم يعرف كل شيء عن الحياة وكان "
                                             "يعلم الناس كيف يعيشون بسلام");
    // "naïve café résumé — 東京 " in UTF-8.
    const std::string utf8Words =
        "na\xc3\xafve caf\xc3\xa9 r\xc3\xa9sum\xc3\xa9 \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac ";
    const std::string russianKoi8 = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcb\xc1\xcb \xc4\xc5\xcc\xc1?";
    struct Case {
        const char* what;
        std::string page;
        QString text;          // expected within the decoded page
        const char* carrier{}; // the charset a web archive's part header declares
    } cases[] = {
        {"a declared encoding", "<meta charset=koi8-r><p>" + russianKoi8,
         QString::fromUtf8("Привет, как дела?")},
        {"a label's alias: latin1 is windows-1252", "<meta charset=latin1><p>caf\xe9 \x93quoted\x94",
         QString::fromUtf8("café “quoted”")},
        {"UTF-8 declared over windows-1256 bytes",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><p>" + arabic1256, arabic},
        {"nothing declared over windows-1256 bytes", "<p>" + arabic1256, arabic},
        {"an unknown label is ignored, not trusted",
         "<META http-equiv=3DContent-Type content=3D\"text/html; =\r\ncharset=3Dwindows-1252\"><p>Ol\xe1, "
         "bom dia\x85 \x90",
         QString::fromUtf8("Olá, bom dia… \u0090")},
        {"undeclared UTF-8", "<p>na\xc3\xafve \xe2\x80\x94 ok", QString::fromUtf8("naïve — ok")},
        {"UTF-8 that holds a replacement character",
         "<meta charset=utf-8><p>a\xef\xbf\xbd"
         "b",
         QString::fromUtf8("a\uFFFDb")},
        {"a stray byte doesn't overrule a declaration the rest of the page keeps",
         "<meta charset=utf-8><p>" + utf8Words + utf8Words + utf8Words + "\xff end",
         QString::fromUtf8("naïve café résumé — 東京 \uFFFD end")},
        {"a byte-order mark outranks the declaration", "\xef\xbb\xbf<meta charset=koi8-r><p>caf\xc3\xa9",
         QString::fromUtf8("café")},
        {"the carrier's charset outranks the page's declaration",
         "<meta charset=windows-1252><p>" + russianKoi8, QString::fromUtf8("Привет, как дела?"), " KOI8-R "},
        {"a carrier's label browsers don't know counts for nothing", "<meta charset=koi8-r><p>" + russianKoi8,
         QString::fromUtf8("Привет, как дела?"), "x-no-such-charset"},
    };
    for (const auto& c : cases) {
        const QString text =
            decodedHtml(QByteArray(c.page.data(), qsizetype(c.page.size())), c.carrier ? c.carrier : "");
        EXPECT_TRUE(text.contains(c.text)) << c.what << ": " << text.toStdString();
        if (!c.text.contains(QChar::ReplacementCharacter)) {
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << c.what;
        }
    }
}
