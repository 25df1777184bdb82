#include "actions/documents/RtfReader.h"
#include "actions/documents/FormatError.h"

#include "RichTextQueries.h"

#include <gtest/gtest.h>

using namespace rich_text_queries;

TEST(RtfReader, ReadsFontsColoursAndCharacterFormats) {
    auto doc =
        readRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fmodern\fcharset0 Courier;}})"
                R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                R"(\pard\qc\fs28 {\b bold} {\i\cf1 red} {\f1\ul under\ulnone  done}\par)"
                R"(\pard\qr{\strike gone}\strike0  back\par})");
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    auto& first = doc.paragraphs[0];
    EXPECT_EQ(first.alignment, TextAlignment::center);
    EXPECT_EQ(textOf(first), "bold red under done");
    auto run = [&](const std::string& text) {
        for (auto& r : first.runs)
            if (r.text == text) return r;
        ADD_FAILURE() << "no run " << text;
        return TextRun{};
    };
    EXPECT_TRUE(run("bold").bold);
    EXPECT_EQ(run("bold").pointSize, 14.0);
    EXPECT_EQ(run("bold").fontFamily, "Times New Roman");
    EXPECT_TRUE(run("red").italic);
    EXPECT_EQ(run("red").rgb, 0xFF0000u);
    EXPECT_TRUE(run("under").underline);
    EXPECT_EQ(run("under").fontFamily, "Courier");
    EXPECT_FALSE(run(" done").underline);
    EXPECT_EQ(doc.paragraphs[1].alignment, TextAlignment::trailing);
    EXPECT_TRUE(doc.paragraphs[1].runs.front().strike);
    EXPECT_FALSE(doc.paragraphs[1].runs.back().strike);
}

TEST(RtfReader, DecodesUnicodeAndCodePages) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1\ansi caf\'e9 \u8364? \uc2\u8212 xy!})", "café € —!"},
        {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", "Аб"},
        {R"({\rtf1\ansi\ansicpg1 \'e9\'e8})", "éè"},
        {R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'82\'a0})", "あ"},
        {R"({\rtf1\mac \'8e})", "é"},
        {R"({\rtf1 \u-10179?\u-8704?})", "\U0001F600"},
        {R"({\rtf1 a\~b\_c\{\}\\ \emdash\lquote x\rquote})", "a\u00A0b\u2011c{}\\ \u2014\u2018x\u2019"},
        {R"({\rtf1 a\bin3 {{{b})", "ab"},
        // LibreOffice's list bullets: its symbol font is declared Japanese, its bullet written in the
        // document's code page; a Japanese character in that font still reads as one.
        {R"({\rtf1\ansi{\fonttbl{\f3\fnil\fcharset128 OpenSymbol;}}{\listtext\f3 \'96\tab}\f3 \'82\'a0})",
         "\u2013\t\u3042"},
    };
    for (auto& c : cases) {
        auto doc = readRtf(c.rtf);
        ASSERT_EQ(doc.paragraphs.size(), 1u) << c.rtf;
        EXPECT_EQ(textOf(doc.paragraphs[0]), c.text) << c.rtf;
    }
}

TEST(RtfReader, BreaksTablesAndSkippedDestinations) {
    auto doc = readRtf(
        R"({\rtf1{\info{\title Secret}}{\stylesheet{\s0 Normal;}}{\*\unknown hidden}one\line two\tab three\par)"
        R"(\trowd\cellx100\cellx200\intbl a\cell b\cell\row )"
        R"(before\page after{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}{\v invisible}\par})");
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"one\ntwo\tthree", "a\tb", "before", "afterlink"}));
    EXPECT_FALSE(doc.paragraphs[2].pageBreakBefore);
    EXPECT_TRUE(doc.paragraphs[3].pageBreakBefore);
}

TEST(RtfReader, ReadsPngPictures) {
    auto doc = readRtf(
        R"({\rtf1 x{\*\shppict{\pict\pngblip\picwgoal400\pichgoal200 89504e47}}{\nonshppict{\pict\wmetafile8 0102}}y})");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_TRUE(runs[1].image);
    EXPECT_EQ(runs[1].image->bytes, "\x89PNG");
    EXPECT_EQ(runs[1].image->extension, "png");
    EXPECT_EQ(runs[1].image->width, 20.0);
    EXPECT_EQ(runs[1].image->height, 10.0);
    EXPECT_EQ(runs[2].text, "y");
}

TEST(RtfReader, RefusesWhatIsNotRtf) {
    const std::string deep = "{\\rtf1 " + std::string(100000, '{') + std::string(100000, '}') + "}";
    for (std::string bad : {std::string("plain text"), std::string(""), std::string("rtf1 {\\b x}"), deep})
        EXPECT_THROW(readRtf(bad), FormatError) << bad.substr(0, 40);
}

// Damage after the text starts costs no text: a file cut short or with groups left open shows what
// it holds, \bin past the end takes what is left, and what follows the document's group (a stray
// brace, appended bytes) is ignored.
TEST(RtfReader, ReadsWhatADamagedFileHolds) {
    struct Case {
        std::string rtf;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"{\\rtf1 {\\b open} words", {"open words"}},
        {"{\\rtf1 {\\b one\\par}two", {"one", "two"}},
        {"{\\rtf1 a\\bin999999999 b}", {"a"}},
        {"{\\rtf1 a\\bin-5 b}", {"ab"}},
        {"{\\rtf1 a} extra}", {"a"}},
        {"{\\rtf1 a}}\n\xef\xbf\xbd" "8\x11$DM", {"a"}},
        {"{\\rtf1 a\\'4", {"a"}},
        {"{\\rtf1 a\\", {"a"}},
        {std::string("{\\rtf1 a}\r\n\0", 12), {"a"}},
        {"{\\rtf1 {\\rtf1 inner}\\par} lost}", {"inner"}},
        {"{\\pard cut short", {"cut short"}},
        {"{\\pard one} two}", {"one two"}},
        // A list definition astray in the body (its table's group closed early) shows nothing.
        {"{\\rtf1 x}{\\list\\listtemplateid1{\\listname L1;}\\listid2}}", {"x"}},
        {"{\\rtf1 x{\\list\\listtemplateid1{\\listname L1;}\\listid2}}", {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(readRtf(c.rtf)), c.texts) << c.rtf;
}

// \* marks a group it begins as one to skip; later in a group it hides nothing.
TEST(RtfReader, StarInsideAGroupHidesNothing) {
    const RichText doc = readRtf(
        R"({\rtf1{\*\unknown hidden}{\loch\f2\i0\*\cs7\cf0 The quick brown fox}\par{\*\cs8 Link;}\par})");
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"The quick brown fox", ""}));
}

// A running head or foot is left out as a plain-text export leaves it, unless the body shows
// nothing: then its text is the page's, each repeated head once, heads before feet.
TEST(RtfReader, ReadsRunningHeadsOnlyWhenTheBodyIsEmpty) {
    const std::string heads =
        R"({\footer\pard Page foot\par}{\header\pard\qc{\b Animal Hospital}\par (555) 555\par})"
        R"({\headerf\pard\qc{\b Animal Hospital}\par (555) 555\par})";
    EXPECT_EQ(texts(readRtf("{\\rtf1 " + heads + "\\pard Body\\par}")), (std::vector<std::string>{"Body"}));
    const RichText empty = readRtf("{\\rtf1 " + heads + "\\pard\\tab\\par}");
    EXPECT_EQ(texts(empty), (std::vector<std::string>{"\t", "Animal Hospital", "(555) 555", "Page foot"}));
    EXPECT_EQ(empty.paragraphs[1].alignment, TextAlignment::center);
    EXPECT_TRUE(runWith(empty.paragraphs[1], "Animal Hospital").bold);
}

// A fragment (pandoc's RTF without its standalone option: groups one after another, no document
// group and no header) is read as the body of a document.
TEST(RtfReader, ReadsAFragmentWithoutTheDocumentGroup) {
    const std::string fragment =
        "{\\pard \\ql \\f0 \\fs24 Simple table:\\par}\n"
        "{\n\\trowd \\trgaph120\n\\cellx2160\\cellx4320\n\\trkeep\\intbl\n{\n"
        "{{\\pard\\intbl \\qr Right\\par}\n\\cell}\n{{\\pard\\intbl \\ql 123\\par}\n\\cell}\n}\n"
        "\\intbl\\row}\n"
        "{\\pard \\qc {\\b Last} words\\par}\n";
    const RichText doc = readRtf(fragment);
    const std::vector<std::string> lines = texts(doc);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "Simple table:");
    EXPECT_EQ(lines.back(), "Last words");
    std::string table;
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        table += lines[i] + "\n";
    EXPECT_LT(table.find("Right"), table.find("123")) << table;
    EXPECT_NE(table.find("123"), std::string::npos) << table;
    EXPECT_TRUE(runWith(doc.paragraphs.back(), "Last").bold);
    EXPECT_EQ(doc.paragraphs.back().alignment, TextAlignment::center);
}

// Notes keep their number in the text and follow the document, footnotes before endnotes, a space
// after a note's own number (also where the file puts none); the fallback that repeats a nested
// table for older readers is left out; a drop cap is one word with the rest of its paragraph again.
TEST(RtfReader, NotesNestedTableFallbacksAndDropCaps) {
    const std::string rtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Times;}})"
        R"(Main{\super\chftn}{\footnote\pard{\super\chftn} A footnote\par second line}{\footnote\ftnalt\pard An endnote} text)"
        R"({\super\chftn}{\footnote\pard{\up6\chftn })"
        "\n"
        R"(See here}\par)"
        R"(\pard\intbl\itap1 outer\cell\pard\intbl\itap2 inner\nestcell{\*\nesttableprops\trowd\cellx500\nestrow})"
        R"({\nonesttables inner again\par}\pard\intbl\itap1 \cell\row)"
        R"(\pard\dropcapli3\dropcapt1 O\par\pard nce upon a time\par After\par})";
    const RichText doc = readRtf(rtf);
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"Main1 text3", "outer\tinner\t", "Once upon a time", "After",
                                        "1 A footnote", "second line", "3 See here", "An endnote"}));
}

// A list's bullet and Greek letters set in the Symbol font read as the characters it shows.
TEST(RtfReader, SymbolFontTextReadsAsWhatItShows) {
    const RichText doc = readRtf(R"({\rtf1\ansi{\fonttbl{\f0\froman Times;}{\f3\ftech\fcharset2 Symbol;}})"
                                 R"({\pntext\f3 \'b7\tab}item\par)"
                                 R"(\f0 angle {\f3 q} is \f3 \u-3920 ?\f0  wide\par})");
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"•\titem", "angle θ is ° wide"}));
}
