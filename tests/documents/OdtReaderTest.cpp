#include "actions/documents/OdtReader.h"
#include "DocumentFixtures.h"
#include "actions/documents/FormatError.h"
#include "support/TestSupport.h"

#include "RichTextQueries.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace document_fixtures;

using namespace rich_text_queries;

TEST(OdtReader, ReadsStylesWhiteSpaceListsTablesAndPictures) {
    TempDir dir;
    sh("vips black " + quote((dir / "p.png").string()) + " 4 2");
    const std::string styles = R"x(
      <office:font-face-decls><style:font-face style:name="Serif Face" svg:font-family="'DejaVu Serif'"/></office:font-face-decls>
      <office:styles>
        <style:default-style style:family="paragraph"><style:text-properties fo:font-size="11pt"/></style:default-style>
        <style:style style:name="Heading" style:family="paragraph"><style:text-properties fo:font-weight="bold" fo:font-size="150%"/></style:style>
      </office:styles>)x";
    const std::string automatic = R"x(
      <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Heading"><style:paragraph-properties fo:text-align="center" fo:break-before="page"/></style:style>
      <style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:text-align="end" fo:break-after="page"/></style:style>
      <style:style style:name="T1" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#00ff00" style:text-underline-style="solid" style:font-name="Serif Face"/></style:style>
      <style:style style:name="T2" style:family="text"><style:text-properties style:text-line-through-style="solid" fo:font-size="8pt"/></style:style>
      <text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."/>
        <text:list-level-style-bullet text:level="2" text:bullet-char="-"/></text:list-style>)x";
    const std::string text = R"x(
      <text:h text:style-name="P1">Big   title</text:h>
      <text:p text:style-name="P2">  Leading and  <text:span text:style-name="T1">styled
        words</text:span> a<text:s text:c="3"/>b<text:tab/>c<text:line-break/>d<text:note><text:note-body><text:p>footnote</text:p></text:note-body></text:note> <text:a xlink:href="http://x">link</text:a> <text:span text:style-name="T2">struck</text:span>  </text:p>
      <text:p>after break</text:p>
      <text:list text:style-name="L1">
        <text:list-item><text:p>one</text:p></text:list-item>
        <text:list-item><text:p>two</text:p><text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list></text:list-item>
      </text:list>
      <table:table><table:table-row><table:table-cell><text:p>a1</text:p></table:table-cell><table:table-cell><text:p>b1</text:p><text:p>more</text:p></table:table-cell></table:table-row>
        <table:table-rows><table:table-row><table:table-cell><text:p>a2</text:p></table:table-cell><table:covered-table-cell/><table:table-cell/></table:table-row></table:table-rows></table:table>
      <text:section><text:p>in section<draw:frame svg:width="2in" svg:height="1in"><draw:image xlink:href="Pictures/p.png"/></draw:frame></text:p></text:section>)x";
    writeOdt(dir / "doc.odt", text, automatic, styles, {{"Pictures/p.png", bytesOf(dir / "p.png")}});
    const RichText doc = readOdt(bytesOf(dir / "doc.odt"));
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"Big title", "Leading and styled words a   b\tc\nd link struck",
                                        "after break", "1. one", "2. two", "\t- inner", "a1\tb1 more", "a2",
                                        "in section", "footnote"}));

    const auto& title = doc.paragraphs[0];
    EXPECT_EQ(title.alignment, TextAlignment::center);
    EXPECT_TRUE(title.pageBreakBefore);
    EXPECT_TRUE(title.runs[0].bold);
    EXPECT_EQ(title.runs[0].pointSize, 16.5); // 150% of the default 11 points

    const auto& body = doc.paragraphs[1];
    EXPECT_EQ(body.alignment, TextAlignment::trailing);
    const auto& styled = runWith(body, "styled words");
    EXPECT_TRUE(styled.italic);
    EXPECT_TRUE(styled.underline);
    EXPECT_EQ(styled.rgb, 0x00FF00u);
    EXPECT_EQ(styled.fontFamily, "DejaVu Serif");
    EXPECT_EQ(styled.pointSize, 11.0);
    EXPECT_TRUE(runWith(body, "struck").strike);
    EXPECT_EQ(runWith(body, "struck").pointSize, 8.0);
    EXPECT_TRUE(doc.paragraphs[2].pageBreakBefore); // the previous paragraph breaks after itself

    const auto& pictured = doc.paragraphs[8];
    ASSERT_EQ(pictured.runs.size(), 2u);
    ASSERT_TRUE(pictured.runs[1].image);
    EXPECT_EQ(pictured.runs[1].image->bytes, bytesOf(dir / "p.png"));
    EXPECT_DOUBLE_EQ(pictured.runs[1].image->width, 144);
    EXPECT_DOUBLE_EQ(pictured.runs[1].image->height, 72);
}

TEST(OdtReader, RefusesDamagedPackages) {
    TempDir dir;
    writeOdt(dir / "good.odt", "<text:p>fine</text:p>");
    const std::string good = bytesOf(dir / "good.odt");
    // A bomb for a limit of 1 MB instead of 256 MB: the same refusal, made in a moment.
    constexpr std::uint64_t partLimit = 1 << 20;
    writeZerosZip(dir / "bomb.odt", "content.xml", partLimit + 1);
    writeZip(dir / "nocontent.odt", {{"styles.xml", "<a/>"}});
    writeZip(dir / "badxml.odt", {{"content.xml", "<office:document-content><office:body>"}});
    writeZip(dir / "notext.odt", {{"content.xml", "<office:document-content/>"}});
    std::string open, close;
    for (int i = 0; i < 100000; ++i) {
        open += "<text:span>";
        close += "</text:span>";
    }
    writeOdt(dir / "deep.odt", "<text:p>" + open + "deep" + close + "</text:p>");
    for (auto name : {"bomb.odt", "nocontent.odt", "badxml.odt", "notext.odt", "deep.odt"})
        EXPECT_THROW(readOdt(bytesOf(dir / name), partLimit), FormatError) << name;
    EXPECT_THROW(readOdt(good.substr(0, good.size() - 40)), FormatError);
    EXPECT_EQ(texts(readOdt(good)), std::vector<std::string>{"fine"});
}

// Notes keep their mark in the text and follow the document, footnotes before endnotes; a frame's
// text box (a picture's caption) follows its paragraph; a formula object gives its text.
TEST(OdtReader, KeepsNotesFramesAndFormulas) {
    TempDir dir;
    const std::string text =
        R"(<text:p>Main<text:note text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
        R"(<text:note-body><text:p>An endnote</text:p></text:note-body></text:note> text)"
        R"(<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
        R"(<text:note-body><text:p>A footnote</text:p></text:note-body></text:note> goes on</text:p>)"
        R"(<text:p>Anchor<draw:frame draw:name="Frame1"><draw:text-box>)"
        R"(<text:p>Figure 1: a caption</text:p></draw:text-box></draw:frame></text:p>)"
        R"(<text:p>Where <draw:frame draw:name="Formula"><draw:object xlink:href="./Object 1"/></draw:frame> holds</text:p>)"
        R"(<text:p>Inline <draw:frame><draw:object><math:math><math:semantics><math:mrow><math:mi>x</math:mi>)"
        R"(<math:mo>=</math:mo><math:mn>2</math:mn></math:mrow><math:annotation>x = 2</math:annotation>)"
        R"(</math:semantics></math:math></draw:object></draw:frame></text:p>)"
        R"(<text:p>After</text:p>)";
    const std::string formula =
        R"(<math xmlns="http://www.w3.org/1998/Math/MathML"><semantics><mrow><mi>E</mi><mo>=</mo>)"
        R"(<mi>m</mi><msup><mi>c</mi><mn>2</mn></msup></mrow>)"
        R"(<annotation encoding="StarMath 5.0">E = m c^2</annotation></semantics></math>)";
    writeOdt(dir / "notes.odt", text, "", "", {{"Object 1/content.xml", formula}});
    const RichText doc = readOdt(bytesOf(dir / "notes.odt"));
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"Maini text1 goes on", "Anchor", "Figure 1: a caption",
                                                    "Where E = m c 2 holds", "Inline x = 2", "After",
                                                    "1 A footnote", "i An endnote"}));
}

// A list style can start a level at another number; a list header has no number and is not
// counted.
TEST(OdtReader, ListHeadersAreNotCountedAndStylesSetTheStart) {
    TempDir dir;
    const std::string automatic =
        R"(<text:list-style style:name="L2"><text:list-level-style-number text:level="1" style:num-format="1")"
        R"( style:num-suffix="." text:start-value="4"/></text:list-style>)";
    const std::string text =
        R"(<text:list text:style-name="L2"><text:list-header><text:p>Header</text:p></text:list-header>)"
        R"(<text:list-item><text:p>four</text:p></text:list-item><text:list-item><text:p>five</text:p></text:list-item>)"
        R"(</text:list>)";
    writeOdt(dir / "list.odt", text, automatic);
    EXPECT_EQ(texts(readOdt(bytesOf(dir / "list.odt"))),
              (std::vector<std::string>{"\tHeader", "4. four", "5. five"}));
}

// A list continues the numbers of the list before it when it says so and has the same style, or of
// the list it names; otherwise it starts again. An item's level restarts under each item above it.
TEST(OdtReader, ListsContinueTheNumbersOfEarlierLists) {
    TempDir dir;
    const std::string automatic =
        R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="1")"
        R"( style:num-suffix="."/><text:list-level-style-number text:level="2" style:num-format="a")"
        R"( style:num-suffix="."/></text:list-style>)"
        R"(<text:list-style style:name="L2"><text:list-level-style-number text:level="1" style:num-format="I")"
        R"x( style:num-suffix=")"/></text:list-style>)x";
    const auto list = [](const std::string& attributes, const std::string& items) {
        return "<text:list " + attributes + ">" + items + "</text:list>";
    };
    const auto item = [](const std::string& text, const std::string& inner = "") {
        return "<text:list-item><text:p>" + text + "</text:p>" + inner + "</text:list-item>";
    };
    const std::string sub = list("", item("sub") + item("sub"));
    const std::string text =
        list(R"(xml:id="first" text:style-name="L1")", item("one", sub)) + "<text:p>between</text:p>" +
        list(R"(text:continue-numbering="true" text:style-name="L1")", item("two", sub) + item("three")) +
        list(R"(text:style-name="L1")", item("again")) + list(R"(text:style-name="L2")", item("roman")) +
        list(R"(text:continue-numbering="true" text:style-name="L1")", item("other style between")) +
        list(R"(text:continue-list="first" text:style-name="L1")", item("four"));
    writeOdt(dir / "lists.odt", text, automatic);
    EXPECT_EQ(texts(readOdt(bytesOf(dir / "lists.odt"))),
              (std::vector<std::string>{"1. one", "\ta. sub", "\tb. sub", "between", "2. two", "\ta. sub",
                                        "\tb. sub", "3. three", "1. again", "I) roman",
                                        "1. other style between", "4. four"}));
}

// A label can show the numbers of the levels above it ("3.1."); a level that has only headers
// before a deeper item counts as having its first number.
TEST(OdtReader, LabelsShowUpperLevelsAndHeadersLeaveAFirstNumber) {
    TempDir dir;
    const std::string automatic =
        R"(<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-format="1")"
        R"( style:num-suffix="."/><text:list-level-style-number text:level="2" style:num-format="1")"
        R"( style:num-suffix="." text:display-levels="2"/><text:list-level-style-number text:level="3")"
        R"x( style:num-format="a" style:num-suffix=")"/></text:list-style>)x";
    const std::string text =
        R"(<text:list text:style-name="L1"><text:list-item><text:p>one</text:p><text:list>)"
        R"(<text:list-item><text:p>deeper</text:p><text:list><text:list-item><text:p>deepest</text:p>)"
        R"(</text:list-item></text:list></text:list-item></text:list></text:list-item>)"
        R"(<text:list-item><text:p>two</text:p><text:list><text:list-header><text:p>header</text:p><text:list>)"
        R"(<text:list-item><text:p>under a header</text:p></text:list-item></text:list></text:list-header>)"
        R"(<text:list-item><text:p>after</text:p></text:list-item></text:list></text:list-item></text:list>)";
    writeOdt(dir / "levels.odt", text, automatic);
    EXPECT_EQ(texts(readOdt(bytesOf(dir / "levels.odt"))),
              (std::vector<std::string>{"1. one", "\t1.1. deeper", "\t\ta) deepest", "2. two", "\t\theader",
                                        "\t\ta) under a header", "\t2.2. after"}));
}

// Ruby shows its base text; the reading above it is left out.
TEST(OdtReader, RubyShowsItsBase) {
    TempDir dir;
    writeOdt(dir / "ruby.odt", R"(<text:p>In <text:ruby><text:ruby-base>東京</text:ruby-base>)"
                               R"(<text:ruby-text>とうきょう</text:ruby-text></text:ruby> today</text:p>)");
    EXPECT_EQ(texts(readOdt(bytesOf(dir / "ruby.odt"))), (std::vector<std::string>{"In 東京 today"}));
}

// A bullet shows its own character; one of a symbol font's private codes shows as a plain bullet.
TEST(OdtReader, BulletsShowTheirCharacter) {
    TempDir dir;
    const std::string automatic =
        R"(<text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" text:bullet-char="◦"/>)"
        "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"\uE00A\"/></text:list-style>";
    writeOdt(
        dir / "bullets.odt",
        R"(<text:list text:style-name="L1"><text:list-item><text:p>round</text:p><text:list>)"
        R"(<text:list-item><text:p>private</text:p></text:list-item></text:list></text:list-item></text:list>)",
        automatic);
    EXPECT_EQ(texts(readOdt(bytesOf(dir / "bullets.odt"))),
              (std::vector<std::string>{"◦ round", "\t• private"}));
}

// A picture shows itself, also inside a link; one that can't be shown (linked outside the package,
// or a part the package lacks) shows its alternative text, its title or else its description.
TEST(OdtReader, PicturesThatCantBeShownShowTheirAlternativeText) {
    TempDir dir;
    sh("vips black " + quote((dir / "p.png").string()) + " 4 2");
    const std::string text =
        R"(<text:p><draw:a xlink:href="https://example.org/"><draw:frame svg:width="40pt" svg:height="20pt">)"
        R"(<draw:image xlink:href="Pictures/p.png"/><svg:title>Visit us</svg:title></draw:frame></draw:a></text:p>)"
        R"(<text:p>Linked <draw:frame><draw:image xlink:href="https://example.org/logo.png"/>)"
        R"(<svg:title>Our logo</svg:title><svg:desc>A long description</svg:desc></draw:frame></text:p>)"
        R"(<text:p>Lost <draw:frame><draw:image xlink:href="Pictures/gone.png"/>)"
        R"(<svg:desc>A chart of sales</svg:desc></draw:frame></text:p>)";
    writeOdt(dir / "pictures.odt", text, "", "", {{"Pictures/p.png", bytesOf(dir / "p.png")}});
    const RichText doc = readOdt(bytesOf(dir / "pictures.odt"));
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"", "Linked Our logo", "Lost A chart of sales"}));
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 1u);
    ASSERT_TRUE(doc.paragraphs[0].runs[0].image);
    EXPECT_EQ(doc.paragraphs[0].runs[0].image->bytes, bytesOf(dir / "p.png"));
}

// A TIFF picture (which Qt can't draw) comes through as PNG; frames anchored to the page, not to a
// paragraph, keep their picture and their formula's text, even when they are all the document holds.
TEST(OdtReader, KeepsTiffPicturesAndFramesAnchoredToThePage) {
    TempDir dir;
    sh("vips black " + quote((dir / "p.tif").string()) + " 40 20");
    const std::string formula =
        R"(<math xmlns="http://www.w3.org/1998/Math/MathML"><semantics><mrow><mi>E</mi><mo>=</mo>)"
        R"(<mi>m</mi><msup><mi>c</mi><mn>²</mn></msup></mrow>)"
        R"(<annotation encoding="StarMath 5.0">E=mc^2</annotation></semantics></math>)";
    const std::string text =
        R"(<draw:frame text:anchor-type="page" draw:name="Formula"><draw:object xlink:href="./Object 1"/></draw:frame>)"
        R"(<text:p>A picture <draw:frame svg:width="40pt" svg:height="20pt"><draw:image xlink:href="Pictures/p.tif"/>)"
        R"(</draw:frame></text:p>)"
        R"(<draw:frame text:anchor-type="page" svg:width="40pt" svg:height="20pt"><draw:image xlink:href="Pictures/p.tif"/>)"
        R"(</draw:frame>)";
    writeOdt(dir / "frames.odt", text, "", "",
             {{"Object 1/content.xml", formula}, {"Pictures/p.tif", bytesOf(dir / "p.tif")}});
    const RichText doc = readOdt(bytesOf(dir / "frames.odt"));
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(textOf(doc.paragraphs[0]), "E = m c ²");
    for (const auto& paragraph : {doc.paragraphs[1], doc.paragraphs[2]}) {
        ASSERT_FALSE(paragraph.runs.empty());
        const auto& picture = paragraph.runs.back().image;
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->extension, "png");
        EXPECT_EQ(picture->bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
        EXPECT_DOUBLE_EQ(picture->width, 40);
    }
}
