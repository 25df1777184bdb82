#include "actions/documents/HtmlReader.h"
#include "actions/documents/TextDocumentConversion.h"

#include "RichTextQueries.h"

#include <QBuffer>
#include <QImage>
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
