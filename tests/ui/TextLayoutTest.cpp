#include "ui/TextLayout.h"
#include "ui/Fonts.h"
#include "ui/Qui.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace qui;

namespace {
const QString sentence = "The quick brown fox jumps over the lazy dog near the river bank";
double lineHeight(double size) {
    return QFontMetricsF(qtFont(Font{size})).lineSpacing();
}
double idealWidth(const QString& s, double size) {
    return QFontMetricsF(qtFont(Font{size})).horizontalAdvance(s);
}
} // namespace

TEST(TextLayout, WithoutAWidthTextTakesItsIdealSizeBreakingOnlyAtLineBreaks) {
    Layout l = layout(Text("First line\nSecond").fixedSize(), {50, 50});
    auto t = l.find("First line\nSecond");
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_NEAR(t.frame.width(), idealWidth("First line", 13), 0.01);
    EXPECT_NEAR(t.frame.height(), 2 * lineHeight(13), 0.01);
    EXPECT_EQ(t.text, "First line\nSecond");
}

TEST(TextLayout, WrapsAtTheProposedWidthAndAnswersItsWidestLine) {
    auto t = layout(Text(sentence), {120, 400}).find(sentence);
    ASSERT_GT(t.lines.size(), 3u);
    double widest = 0;
    for (auto& line : t.lines) {
        widest = std::max(widest, idealWidth(line, 13));
        EXPECT_FALSE(line.contains(u'…'));
    }
    EXPECT_LE(t.frame.width(), 120);
    EXPECT_NEAR(t.frame.width(), widest, 0.5);
    EXPECT_NEAR(t.frame.height(), double(t.lines.size()) * lineHeight(13), 0.01);
    // The proposed height bounds the lines: the text truncates to what fits.
    auto short_ = layout(Text(sentence).frame(120, lineHeight(13) * 2), {400, 400}).find(sentence);
    EXPECT_EQ(short_.lines.size(), 2u);
    EXPECT_TRUE(short_.lines.back().endsWith(u'…'));
}

TEST(TextLayout, TruncatesAtHeadMiddleOrTailWithinTheLineLimit) {
    struct Case {
        Truncation mode;
        bool (*check)(const QString&);
    };
    std::vector<Case> cases = {
        {Truncation::tail, [](const QString& s) { return s.startsWith("The quick") && s.endsWith(u'…'); }},
        {Truncation::head, [](const QString& s) { return s.startsWith(u'…') && s.endsWith("river bank"); }},
        {Truncation::middle,
         [](const QString& s) { return s.startsWith("The") && s.endsWith("bank") && s.contains(u'…'); }},
    };
    for (auto& c : cases) {
        auto t = layout(Text(sentence).lineLimit(1).truncation(c.mode), {150, 100}).find(sentence);
        ASSERT_EQ(t.lines.size(), 1u);
        EXPECT_TRUE(c.check(t.lines[0])) << t.lines[0].toStdString();
        EXPECT_LE(t.frame.width(), 150);
        EXPECT_GT(t.frame.width(), 120); // keeps as much as fits
    }
    // Two lines, truncated in the middle: the start and the end both survive.
    auto two = layout(Text(sentence).lineLimit(2).truncation(Truncation::middle), {84, 100}).find(sentence);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_TRUE(two.lines[0].startsWith("The"));
    EXPECT_TRUE(two.lines[1].endsWith("bank"));
}

TEST(TextLayout, ShrinksToTheMinimumScaleFactorBeforeTruncating) {
    const QString title = "Recent files here";
    double full = idealWidth(title, 11);
    // Offered 90 % of its width: it fits once shrunk, so nothing is cut.
    auto fits =
        layout(Text(title).font(11).lineLimit(1).minimumScaleFactor(0.8), {full * 0.9, 40}).find(title);
    ASSERT_EQ(fits.lines.size(), 1u);
    EXPECT_EQ(fits.lines[0], title);
    EXPECT_LT(fits.frame.height(), lineHeight(11));
    // Offered half: shrinking to 80 % is not enough, so it is cut at the smallest size.
    auto cut =
        layout(Text(title).font(11).lineLimit(1).minimumScaleFactor(0.8), {full * 0.5, 40}).find(title);
    EXPECT_TRUE(cut.lines[0].endsWith(u'…'));
    EXPECT_NEAR(cut.frame.height(), lineHeight(9), 0.01);
}

TEST(TextLayout, FixedSizeVerticallyGrowsDownwards) {
    // In a 20-point-tall slot the text gets one line; fixed vertically it takes every line it needs.
    auto clipped = layout(Text(sentence).frame(100, 20, Alignment::top), {400, 400}).find(sentence);
    EXPECT_EQ(clipped.lines.size(), 1u);
    auto grown = layout(Text(sentence).fixedSize(false, true).frame(100, 20, Alignment::top), {400, 400})
                     .find(sentence);
    EXPECT_GT(grown.lines.size(), 3u);
    EXPECT_FALSE(grown.lines.back().contains(u'…'));
}

TEST(TextLayout, MonospacedDigitsGiveEveryDigitTheSameWidth) {
    auto width = [](const QString& s, bool mono) {
        View t = Text(s).font(Font{46, Weight::semibold, Design::rounded, mono});
        return layout(t.fixedSize(), {400, 100}).find(s).frame.width();
    };
    EXPECT_NE(width("11:11", false), width("00:00", false));
    EXPECT_DOUBLE_EQ(width("11:11", true), width("00:00", true));
    EXPECT_GE(width("11:11", true), width("11:11", false));
}

TEST(TextLayout, LongTextsInARowShowTheirStartCutAtTheRowsEnd) {
    // What users copy, type or play: a title without spaces, to-dos of 1 and 5 MB, a clip of
    // accented letters written as a letter and a combining accent.
    struct Case {
        const char* what;
        QString text;
    } cases[] = {
        {"title", QString(50'000, QLatin1Char('x'))},
        {"to-do of 1 MB", QStringLiteral("plan ").repeated(200'000)},
        {"to-do of 5 MB", QString(5'000'000, QLatin1Char('w'))},
        {"accents", QString::fromUtf8("e\u0301").repeated(50'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = layout(Text(c.text).font(15).lineLimit(1), {300, 40}).find(c.text);
        ASSERT_EQ(t.lines.size(), 1u);
        EXPECT_TRUE(t.lines[0].endsWith(u'…'));
        EXPECT_TRUE(c.text.startsWith(t.lines[0].chopped(1)));
        // As much as fits, not a blank row.
        EXPECT_LE(t.frame.width(), 300);
        EXPECT_GT(t.frame.width(), 270);
    }
}

TEST(TextLayout, ALongTextBoundedByHeightShowsTheLinesThatFit) {
    const QString text = QStringLiteral("many words ").repeated(100'000);
    auto t =
        layout(Text(text).font(13).frame(200, lineHeight(13) * 3, Alignment::top), {400, 400}).find(text);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_TRUE(t.lines[0].startsWith("many words"));
    EXPECT_TRUE(t.lines.back().endsWith(u'…'));
}

TEST(TextLayout, ALongTextIsLaidOutOncePerWidth) {
    // Built again, the row brings an equal text of its own; the layout made the first time serves.
    TextRequest first;
    first.text = QString(50'000, QLatin1Char('x'));
    first.font = Font{15};
    first.width = 300;
    first.lineLimit = 1;
    TextRequest again = first;
    again.text = QString(50'000, QLatin1Char('x'));
    EXPECT_EQ(layoutText(first).get(), layoutText(again).get());
    again.width = 250;
    EXPECT_NE(layoutText(first).get(), layoutText(again).get());
}
