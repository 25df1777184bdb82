#include "actions/documents/HtmlReader.h"
#include "actions/documents/HtmlScripts.h"
#include "actions/documents/TextDocumentConversion.h"

#include "RichTextQueries.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace rich_text_queries;

// A picture that cannot be loaded shows its alternative text, as a browser shows it; one that
// loads shows no text, and one without an alternative text leaves nothing.
TEST(HtmlReader, MissingPicturesShowTheirAlternativeText) {
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dot.save(&buffer, "PNG"));
    const std::string loaded = "data:image/png;base64," + png.toBase64().toStdString();
    const std::string html =
        "<p>A <img src=\"moon.jpg\" title=\"not shown\" alt=\"the moon\"> rises</p>"
        "<p><img alt='Tom &amp; Jerry' src=missing.png><IMG SRC=\"missing.png\" ALT=\"twice\"></p>"
        "<p>Shown <img src=\"" +
        loaded + "\" alt=\"hidden\"> and gone <img src=\"http://example.com/x.png\">.</p>";
    const RichText doc = fromTextDocument(*readHtml(QByteArray::fromStdString(html), "/nowhere/page.html"));
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"A the moon rises", "Tom & Jerrytwice", "Shown  and gone ."}));
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    int pictures = 0;
    for (auto& run : doc.paragraphs[2].runs)
        pictures += run.image ? 1 : 0;
    EXPECT_EQ(pictures, 1);
}

namespace {
std::string fromUtf8To(const char* charset, const std::string& utf8) {
    QStringEncoder encoder(charset);
    EXPECT_TRUE(encoder.isValid()) << charset;
    return QByteArray(encoder.encode(QString::fromStdString(utf8))).toStdString();
}
} // namespace

// Saved pages declare their encoding in ways Qt misses (unquoted, or after a long script), and a
// script's "<" comparisons read as tags to Qt: the page's text must come through whole either way.
TEST(HtmlReader, PagesReadInTheirDeclaredEncodingPastTheirScripts) {
    const std::string script = "<script language=\"javascript\">\nfunction f(to) {\n"
                               "  for (i=0; i< to.options.length; i++) { if (a<b) g(); }\n}\n" +
                               std::string(2000, '\n') + "</script>\n";
    struct Case {
        const char* what;
        const char* charset; // of the page's bytes
        std::string page;    // written here in UTF-8
        std::vector<std::string> texts;
    } cases[] = {
        {"windows-1251 after a script before <html>",
         "windows-1251",
         script + "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                  "<title>Аренда</title></head><body><p>Аренда квартир</p><p>Москва</p></body></html>",
         {"Аренда квартир", "Москва"}},
        {"unquoted iso-8859-6",
         "iso-8859-6",
         "<html><head><meta content=text/html; charset = iso-8859-6 http-equiv=Content-Type></head>"
         "<body><p>مرحبا بالعالم</p></body></html>",
         {"مرحبا بالعالم"}},
        {"a script in the body",
         "utf-8",
         "<p>before</p><script>if (x<y) z();</script><p>after</p>",
         {"before", "after"}},
    };
    for (const auto& c : cases) {
        const std::string bytes = fromUtf8To(c.charset, c.page);
        const RichText doc =
            fromTextDocument(*readHtml(QByteArray::fromStdString(bytes), "/nowhere/page.html"));
        std::vector<std::string> shown;
        for (auto& t : texts(doc))
            if (!t.empty()) shown.push_back(t);
        EXPECT_EQ(shown, c.texts) << c.what;
    }
}

TEST(HtmlReader, VisibleTextIsWhatABrowserShows) {
    struct Case {
        const char* page;
        bool visible;
    } cases[] = {
        {"<html><head><title>Only a title</title><style>p{}</style></head><body> &nbsp; </body></html>",
         false},
        {"<script>document.write('x')</script><!-- a comment -->", false},
        {"<p>a</p>", true},
        {"<script>if (a<b) x();</script>words after", true},
        {"<div><span>text</span></div>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasVisibleText(QString::fromUtf8(c.page)), c.visible) << c.page;
}
