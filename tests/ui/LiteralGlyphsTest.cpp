#include "ui/LiteralGlyphs.h"
#include "ui/Fonts.h"
#include "ui/Qui.h"
#include "ui/TextNode.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace qui;

namespace {

// What the text view draws for `text`: its laid-out result and its glyphs in drawing order.
struct Drawn {
    std::shared_ptr<const TextResult> result;
    QList<quint32> glyphs;
    double width = 0;
};
Drawn drawn(const QString& text, bool literal) {
    View v = Text(text).fixedSize();
    if (literal) v = v.literalGlyphs();
    Layout l = layout(v, {600, 100});
    auto found = l.find(text);
    auto* node = dynamic_cast<TextNode*>(found.node);
    if (!node || !node->laidOut) return {};
    Drawn d{node->laidOut, {}, found.frame.width()};
    for (const QGlyphRun& run : node->laidOut->glyphRuns(0))
        d.glyphs += run.glyphIndexes();
    return d;
}

QFont withoutShaping(QFont f) {
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

} // namespace

TEST(LiteralGlyphs, NamesAndCodesKeepEveryCharacterTheFontWouldReplace) {
    const QRawFont inter = QRawFont::fromFont(qtFont(Font{}));
    ASSERT_EQ(inter.familyName(), "Inter");
    for (QString name : {QString("clip 9x16.mp4"), QString("build->out.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QList<quint32> typed = inter.glyphIndexesForString(name);
        // Without the modifier Inter puts its alternates in ("×" for the x, an arrow for "->").
        EXPECT_NE(drawn(name, false).glyphs, typed);
        Drawn literal = drawn(name, true);
        ASSERT_TRUE(literal.result);
        EXPECT_EQ(literal.glyphs, typed);
        // Measured with the font it is drawn with, so the frame holds what is drawn.
        EXPECT_NEAR(literal.width, QFontMetricsF(withoutShaping(qtFont(Font{}))).horizontalAdvance(name),
                    0.01);
    }
    const quint32 times = inter.glyphIndexesForString(QString::fromUtf8("×")).value(0);
    const quint32 x = inter.glyphIndexesForString("x").value(0);
    EXPECT_FALSE(drawn("clip 9x16.mp4", true).glyphs.contains(times));
    EXPECT_TRUE(drawn("clip 9x16.mp4", true).glyphs.contains(x));
}

TEST(LiteralGlyphs, NamesWithoutSubstitutionsKeepTheirKerning) {
    const QString name = "AVATAR To Do.txt";
    Drawn shaped = drawn(name, false), literal = drawn(name, true);
    EXPECT_FALSE(literal.result->unshaped);
    EXPECT_EQ(literal.glyphs, shaped.glyphs);
    EXPECT_DOUBLE_EQ(literal.width, shaped.width);
    // Kerning is what unshaped drawing would lose here.
    EXPECT_GT(QFontMetricsF(withoutShaping(qtFont(Font{}))).horizontalAdvance(name), shaped.width + 0.5);
}

TEST(LiteralGlyphs, ScriptsThatNeedShapingAreStillShaped) {
    const QString arabic = QString::fromUtf8("ملف نهائي.pdf");
    Drawn literal = drawn(arabic, true);
    ASSERT_TRUE(literal.result);
    EXPECT_FALSE(literal.result->unshaped);
    EXPECT_EQ(literal.glyphs, drawn(arabic, false).glyphs);
    // Unshaped, the letters would stand in their isolated forms: other glyphs.
    QTextLayout bare(arabic, withoutShaping(qtFont(Font{})));
    bare.beginLayout();
    bare.createLine();
    bare.endLayout();
    QList<quint32> isolated;
    for (const QGlyphRun& run : bare.glyphRuns())
        isolated += run.glyphIndexes();
    EXPECT_NE(literal.glyphs, isolated);
}

TEST(LiteralGlyphs, TellsWhichTextsDrawCorrectlyGlyphByGlyph) {
    struct Case {
        const char* text;
        bool unshaped;
    };
    const Case cases[] = {
        {"Résumé 2024 (final).pdf", true},
        {"Ωμέγα Привет.txt", true},
        {"写真 しゃしん カメラ 사진.jpg", true},
        {"#30D158", true},
        {"Re\u0301sume\u0301.pdf", false}, // accents as combining marks need placing
        {"ملف.pdf", false},
        {"नमस्ते.txt", false},
        {"family 👨‍👩‍👧.png", false}, // joined by zero-width joiners
        {"flag 🇫🇷.png", false},
        {"wave 👋🏽.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawsCorrectlyUnshaped(QString::fromUtf8(c.text)), c.unshaped) << c.text;
}
