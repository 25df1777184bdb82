#include "actions/documents/FormatError.h"
#include "actions/documents/PlainTextReader.h"
#include "actions/documents/PlainTextWriter.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> lines(const RichText& doc) {
    std::vector<std::string> v;
    for (auto& p : doc.paragraphs) {
        EXPECT_EQ(p.runs.size(), 1u);
        v.push_back(p.runs.empty() ? "" : p.runs[0].text);
    }
    return v;
}
} // namespace

TEST(PlainText, OneParagraphPerLineInTheSystemFont) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"\xEF\xBB\xBFwith mark", {"with mark"}},
        {"# Title\n**bold** _it_ <b>x</b>", {"# Title", "**bold** _it_ <b>x</b>"}},
        {"tab\there \xE2\x82\xAC \xF0\x9F\x98\x80", {"tab\there € \U0001F600"}},
    };
    for (auto& c : cases) {
        const RichText doc = readPlainText(c.bytes);
        EXPECT_EQ(lines(doc), c.lines) << c.bytes;
        for (auto& p : doc.paragraphs) {
            EXPECT_EQ(p.runs[0].fontFamily, "Inter");
            EXPECT_EQ(p.runs[0].pointSize, 12.0);
            EXPECT_FALSE(p.runs[0].bold || p.runs[0].italic || p.runs[0].rgb);
        }
    }
}

TEST(PlainText, RefusesWhatIsNotUtf8) {
    for (std::string bad : {std::string("caf\xE9"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                            std::string("cut \xE2\x82"), std::string("\xFF\xFE")}) {
        try {
            readPlainText(bad);
            ADD_FAILURE() << "read " << bad;
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "it isn’t valid UTF-8 text");
        }
    }
}

TEST(PlainText, WritesEachParagraphOnItsLineWithoutPictures) {
    RichText doc = readPlainText("first\n\nthird\n");
    TextRun picture;
    picture.image = InlineImage{"bytes", "png", 1, 1};
    doc.paragraphs[2].runs.push_back(picture);
    EXPECT_EQ(plainText(doc), "first\n\nthird\n");
    EXPECT_EQ(plainText(RichText{}), "");
}
