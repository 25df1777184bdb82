#include "ui/VisibleText.h"
#include "ui/Qui.h"
#include "ui/TextLayout.h"

#include <gtest/gtest.h>

using namespace qui;

namespace {
const QString dots = QStringLiteral("…");
const QString accented = QString::fromUtf8("e\u0301");          // a letter and a combining accent
const QString face = QString::fromUtf8("\U0001F600");           // a surrogate pair
const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7"); // two regional indicators, one flag
constexpr qsizetype bound = unitsPerVisibleLine;
} // namespace

TEST(VisibleText, ShortTextsAreLeftWhole) {
    const QString exact(bound, QLatin1Char('x'));
    for (auto mode : {Truncation::tail, Truncation::head, Truncation::middle})
        EXPECT_EQ(visiblePart(exact, 1, mode), exact);
    const QString twoLines(2 * bound, QLatin1Char('x'));
    EXPECT_EQ(visiblePart(twoLines, 2, Truncation::tail), twoLines);
}

TEST(VisibleText, CutsBetweenCharactersOnTheTruncatedSide) {
    // Each text is shifted by one code unit so that the bound falls inside a character.
    struct Case {
        const char* what;
        QString text;
        Truncation mode;
        QString expected;
    };
    const QString accents = QLatin1Char('a') + accented.repeated(3000);
    const QString faces = QLatin1Char('a') + face.repeated(3000);
    const QString flags = QLatin1Char('a') + flag.repeated(3000);
    const QString accentsFirst = accented.repeated(3000) + QLatin1Char('a');
    const Case cases[] = {
        {"accent, tail", accents, Truncation::tail, accents.left(bound - 1) + dots},
        {"surrogate pair, tail", faces, Truncation::tail, faces.left(bound - 1) + dots},
        // 1 + 4 × 511 units: the flag that the bound splits is left out whole.
        {"flag, tail", flags, Truncation::tail, flags.left(1 + 4 * 511) + dots},
        {"accent, head", accentsFirst, Truncation::head, dots + accentsFirst.right(bound - 1)},
        {"flag, head", flag.repeated(3000) + QLatin1Char('a'), Truncation::head,
         dots + (flag.repeated(3000) + QLatin1Char('a')).right(1 + 4 * 511)},
        {"accent, middle", accents + QLatin1Char('b'), Truncation::middle,
         accents.left(bound / 2 - 1) + dots + (accents + QLatin1Char('b')).right(bound / 2 - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visiblePart(c.text, 1, c.mode), c.expected) << c.what;
}

TEST(VisibleText, KeepsAsManyLinesAsTheLimitAllows) {
    const QString text(10 * bound, QLatin1Char('x'));
    EXPECT_EQ(visiblePart(text, 3, Truncation::tail), text.left(3 * bound) + dots);
    EXPECT_EQ(visiblePart(text, 0, Truncation::tail), text.left(bound) + dots);
}

TEST(VisibleText, OneCharacterLongerThanTheBoundIsCutBetweenItsCodePoints) {
    // A letter under thousands of accents is one character; only cutting inside it bounds it, and
    // the cut still falls between code points, not inside a surrogate pair.
    const QString marks = QLatin1Char('e') + QString(QChar(0x0301)).repeated(5000);
    EXPECT_EQ(visiblePart(marks, 1, Truncation::tail), marks.left(bound) + dots);
    const QString wideMarks = QLatin1Char('e') + QString::fromUtf8("\U0001D167").repeated(3000);
    EXPECT_EQ(visiblePart(wideMarks, 1, Truncation::tail), wideMarks.left(bound - 1) + dots);
}
