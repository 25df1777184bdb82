/*
 * Checks readDocx, which turns the bytes of a .docx package into the RichText model of paragraphs
 * and runs. Some tests write a model with writeDocx, or convert it through toTextDocument, and
 * compare what comes back. Most tests build WordprocessingML by hand with the fixture writers
 * (writeDocx with body, styles and numbering, writeZip, writeDocxWithPictures). They compare the
 * flattened paragraph texts from texts, and single runs found with runWith. Damaged or oversized
 * packages must end in a FormatError, and the part limit passed to readDocx lets a small package
 * stand for an oversized one.
 */
#include "actions/documents/DocxReader.h"
#include "DocumentFixtures.h"
#include "actions/documents/FormatError.h"
#include "actions/documents/TextDocumentConversion.h"
#include "support/TestSupport.h"

#include "RichTextQueries.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace document_fixtures;

using namespace rich_text_queries;

namespace {
// Builds a run carrying only text, so every format field keeps its default and each test sets just
// the fields it checks.
TextRun run(std::string text) {
    TextRun r;
    r.text = std::move(text);
    return r;
}

// A document using everything the model holds.
RichText everything(const std::string& png) {
    // The three paragraphs use three alignments and put a page break before the second only; the
    // third has no runs. The plain run's tab and newline must survive as characters, and it leaves
    // pointSize unset, so the reader's default size is exercised.
    TextRun plain = run("plain\ttabbed\nnext line ");
    TextRun styled = run("styled");
    styled.bold = styled.italic = styled.underline = styled.strike = true;
    styled.pointSize = 18;
    styled.rgb = 0x3366CC;
    styled.fontFamily = "DejaVu Serif";
    TextRun small = run("small");
    small.pointSize = 9.5;
    TextRun picture;
    // The picture run has no text, and its 30 by 15 size differs from the 40 by 20 pixels png
    // makes. A reader that took the size from the pixels instead of the document would fail the
    // size checks in ReadsBackWhatTheWriterWrote.
    picture.image = InlineImage{png, "png", 30, 15};
    RichText doc;
    doc.paragraphs.push_back({{plain, styled}, TextAlignment::center, false});
    doc.paragraphs.push_back({{small, picture}, TextAlignment::trailing, true});
    doc.paragraphs.push_back({{}, TextAlignment::justified, false});
    return doc;
}

// Makes a 40 by 20 black PNG with the vips command-line tool in the temp dir and returns its
// bytes; the path is quoted so the shell passes it as one argument.
std::string png(const TempDir& dir) {
    sh("vips black " + quote((dir / "p.png").string()) + " 40 20");
    return bytesOf(dir / "p.png");
}
} // namespace

// Writes the everything model with writeDocx, reads the file back and compares paragraph by
// paragraph and run by run; the size assertions stop the loops from indexing past a shorter
// result.
TEST(DocxReader, ReadsBackWhatTheWriterWrote) {
    TempDir dir;
    const RichText original = everything(png(dir));
    writeDocx(original, dir / "round.docx");
    const RichText back = readDocx(bytesOf(dir / "round.docx"));
    ASSERT_EQ(back.paragraphs.size(), original.paragraphs.size());
    for (size_t i = 0; i < original.paragraphs.size(); ++i) {
        const auto &a = original.paragraphs[i], &b = back.paragraphs[i];
        EXPECT_EQ(b.alignment, a.alignment) << i;
        EXPECT_EQ(b.pageBreakBefore, a.pageBreakBefore) << i;
        ASSERT_EQ(b.runs.size(), a.runs.size()) << i;
        for (size_t j = 0; j < a.runs.size(); ++j) {
            const auto &x = a.runs[j], &y = b.runs[j];
            EXPECT_EQ(y.text, x.text);
            EXPECT_EQ(std::tie(y.bold, y.italic, y.underline, y.strike),
                      std::tie(x.bold, x.italic, x.underline, x.strike));
            // Runs without a size of their own take the package's default, 12 points.
            if (!x.image) {
                // For example, plain's unset size (0) must read back as 12, while styled's 18 and
                // small's 9.5 come back unchanged; the picture run's size is not compared.
                EXPECT_EQ(y.pointSize, x.pointSize ? x.pointSize : 12.0) << x.text;
            }
            EXPECT_EQ(y.rgb, x.rgb);
            EXPECT_EQ(y.fontFamily, x.fontFamily);
            // Image presence must agree first, so the -> below only runs on a run that has an
            // image.
            ASSERT_EQ(bool(y.image), bool(x.image));
            if (x.image) {
                // The bytes must be identical, while the 30 by 15 size comes from the document,
                // not from the 40 by 20 pixels.
                EXPECT_EQ(y.image->bytes, x.image->bytes);
                EXPECT_EQ(y.image->extension, "png");
                EXPECT_DOUBLE_EQ(y.image->width, 30);
                EXPECT_DOUBLE_EQ(y.image->height, 15);
            }
        }
    }
}

TEST(DocxReader, TextDocumentRoundTripKeepsTheModel) {
    TempDir dir;
    const RichText original = everything(png(dir));
    // Converts the model to a text document and back with no .docx in between; only the fields
    // checked below must survive.
    const RichText back = fromTextDocument(*toTextDocument(original));
    ASSERT_EQ(back.paragraphs.size(), original.paragraphs.size());
    EXPECT_EQ(texts(back), texts(original));
    const auto& styled = runWith(back.paragraphs[0], "styled");
    EXPECT_TRUE(styled.bold && styled.italic && styled.underline && styled.strike);
    EXPECT_EQ(styled.pointSize, 18.0);
    EXPECT_EQ(styled.rgb, 0x3366CCu);
    EXPECT_EQ(styled.fontFamily, "DejaVu Serif");
    EXPECT_EQ(back.paragraphs[1].alignment, TextAlignment::trailing);
    EXPECT_TRUE(back.paragraphs[1].pageBreakBefore);
    ASSERT_TRUE(back.paragraphs[1].runs.back().image);
    // Compared within 0.01 rather than exactly, so a width off by a rounding step still passes.
    EXPECT_NEAR(back.paragraphs[1].runs.back().image->width, 30, 0.01);
    EXPECT_EQ(back.paragraphs[2].alignment, TextAlignment::justified);
}

// The styles, numbering and body fragments go through the four-argument writeDocx. Sizes in w:sz
// are half-points, so the default 22 reads as 11 points and Heading's 32 as 16.
TEST(DocxReader, ReadsStylesListsTablesAndBreaks) {
    TempDir dir;
    // Title is based on Heading, which is based on Normal. A Title paragraph therefore gets center
    // from Title, bold and 16 points from Heading, and Carlito from the document defaults. Loop is
    // based on itself, and reading must still end.
    const std::string styles = R"(
      <w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Carlito"/><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>
      <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
      <w:style w:type="paragraph" w:styleId="Title"><w:basedOn w:val="Heading"/><w:pPr><w:jc w:val="center"/></w:pPr></w:style>
      <w:style w:type="paragraph" w:styleId="Heading"><w:basedOn w:val="Normal"/><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
      <w:style w:type="character" w:styleId="Emph"><w:rPr><w:i/><w:color w:val="FF0000"/></w:rPr></w:style>
      <w:style w:type="paragraph" w:styleId="Loop"><w:basedOn w:val="Loop"/></w:style>)";
    // Definition 0 numbers level 0 as decimal "%1." and level 1 as lower letters "%1.%2)"; numId 1
    // points to definition 0 and numId 2 to definition 1.
    const std::string numbering = R"x(
      <w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>
        <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2)"/></w:lvl></w:abstractNum>
      <w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val=""/></w:lvl></w:abstractNum>
      <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)x";
    // Builds a one-run list paragraph for the given numId and level.
    auto item = [](int num, int level, const char* text) {
        return std::string(R"(<w:p><w:pPr><w:numPr><w:ilvl w:val=")") + std::to_string(level) +
               R"("/><w:numId w:val=")" + std::to_string(num) + R"("/></w:numPr></w:pPr><w:r><w:t>)" + text +
               "</w:t></w:r></w:p>";
    };
    // The second paragraph mixes a hyperlink, a deletion, an insertion, a hidden run, a tab and a
    // line break. The table has two rows, with one cell holding two paragraphs and one cell empty.
    // A content control wraps a justified paragraph with a page break inside its run.
    const std::string body =
        R"(<w:p><w:pPr><w:pStyle w:val="Title"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t xml:space="preserve">Plain </w:t></w:r><w:r><w:rPr><w:rStyle w:val="Emph"/><w:b w:val="0"/></w:rPr><w:t>emphasis</w:t></w:r>)"
        R"(<w:hyperlink r:id="rIdX"><w:r><w:t xml:space="preserve"> link</w:t></w:r></w:hyperlink>)"
        R"(<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins><w:r><w:t xml:space="preserve"> added</w:t></w:r></w:ins>)"
        R"(<w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r><w:r><w:tab/><w:t>after</w:t><w:br/><w:t>line</w:t></w:r></w:p>)" +
        item(1, 0, "first") + item(1, 1, "sub") + item(1, 1, "sub two") + item(1, 0, "second") +
        item(2, 0, "dot") +
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b1</w:t></w:r></w:p><w:p><w:r><w:t>more</w:t></w:r></w:p></w:tc></w:tr>)"
        R"(<w:tr><w:tc><w:p><w:r><w:t>a2</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>)"
        R"(<w:sdt><w:sdtContent><w:p><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t>before</w:t><w:br w:type="page"/><w:t>after break</w:t></w:r></w:p></w:sdtContent></w:sdt>)"
        R"(<w:p><w:pPr><w:pStyle w:val="Loop"/></w:pPr><w:r><w:t>loop</w:t></w:r></w:p>)";
    writeDocx(dir / "features.docx", body, styles, numbering);
    const RichText doc = readDocx(bytesOf(dir / "features.docx"));
    // Hyperlink and inserted text stay, while deleted and hidden text go. w:tab becomes a tab and
    // w:br a newline. Level 1 items begin with a tab, and the level 0 count resumes at 2 after
    // them. Cells join with tabs and a cell's paragraphs with a space, so the empty cell leaves
    // "a2\t". The page break splits one paragraph into "before" and "after break".
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"Title", "Plain emphasis link added\tafter\nline", "1. first",
                                        "\t1.a) sub", "\t1.b) sub two", "2. second", "\u2022 dot",
                                        "a1\tb1 more", "a2\t", "before", "after break", "loop"}));
    const auto& title = doc.paragraphs[0];
    EXPECT_EQ(title.alignment, TextAlignment::center);
    EXPECT_TRUE(title.runs[0].bold);
    EXPECT_EQ(title.runs[0].pointSize, 16.0);
    EXPECT_EQ(title.runs[0].fontFamily, "Carlito");
    // The character style Emph makes the run italic and red, and the direct w:b with value 0 keeps
    // it not bold.
    const auto& emphasis = runWith(doc.paragraphs[1], "emphasis");
    EXPECT_TRUE(emphasis.italic);
    EXPECT_FALSE(emphasis.bold);
    EXPECT_EQ(emphasis.rgb, 0xFF0000u);
    // "Plain " has no style of its own, so it takes the default 22 half-points, which is 11
    // points.
    EXPECT_EQ(runWith(doc.paragraphs[1], "Plain ").pointSize, 11.0);
    // Paragraphs 9 and 10 are the two halves of the broken paragraph. Only the second starts with
    // a page break, and both keep the justified alignment from w:jc "both".
    EXPECT_EQ(doc.paragraphs[9].alignment, TextAlignment::justified);
    EXPECT_FALSE(doc.paragraphs[9].pageBreakBefore);
    EXPECT_TRUE(doc.paragraphs[10].pageBreakBefore);
    EXPECT_EQ(doc.paragraphs[10].alignment, TextAlignment::justified);
}

TEST(DocxReader, FindsTheMainPartAndAnyNamespacePrefix) {
    TempDir dir;
    // The package relationships point the main document to /content/main.xml rather than
    // word/document.xml. The package uses the purl.oclc.org namespace URIs and an x prefix, so the
    // reader must follow the relationship and match elements by namespace, not by the w prefix.
    writeZip(
        dir / "moved.docx",
        {{"_rels/.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="r" Type="http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument" Target="/content/main.xml"/></Relationships>)"},
         {"content/main.xml",
          R"(<x:document xmlns:x="http://purl.oclc.org/ooxml/wordprocessingml/main">)"
          R"(<x:body><x:p><x:r><x:rPr><x:b/></x:rPr><x:t>found</x:t></x:r></x:p></x:body></x:document>)"}});
    const RichText doc = readDocx(bytesOf(dir / "moved.docx"));
    ASSERT_EQ(texts(doc), std::vector<std::string>{"found"});
    EXPECT_TRUE(doc.paragraphs[0].runs[0].bold);
}

TEST(DocxReader, NeverExpandsDeclaredEntities) {
    TempDir dir;
    writeText(dir / "secret.txt", "TOPSECRET");
    // The doctype declares an entity naming a local file and an entity that repeats another ten
    // times; the run text refers to both.
    const std::string doctype =
        "<!DOCTYPE w:document [<!ENTITY xxe SYSTEM \"file://" + (dir / "secret.txt").string() +
        "\"><!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    writeZip(dir / "xxe.docx",
             {{"word/document.xml",
               "<?xml version=\"1.0\"?>" + doctype +
                   R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                   R"(<w:body><w:p><w:r><w:t>x&xxe;&b;y</w:t></w:r></w:p></w:body></w:document>)"}});
    RichText doc;
    // Either outcome passes: the reader throws FormatError, or it reads one paragraph whose text
    // holds neither the file's content nor the repeated letters.
    try {
        doc = readDocx(bytesOf(dir / "xxe.docx"));
    } catch (const FormatError&) {
        return; // refusing the document is as good as not expanding
    }
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const std::string text = textOf(doc.paragraphs[0]);
    EXPECT_EQ(text.find("TOPSECRET"), std::string::npos) << text;
    EXPECT_EQ(text.find("aaaaaaaaaa"), std::string::npos) << text;
}

TEST(DocxReader, RefusesDamagedPackages) {
    TempDir dir;
    // Each damaged case must throw FormatError when read with a 1 MB part limit. The intact
    // package must still read, which shows the refusals come from the damage.
    writeDocx(dir / "good.docx", "<w:p><w:r><w:t>text</w:t></w:r></w:p>");
    const std::string good = bytesOf(dir / "good.docx");
    // A bomb for a limit of 1 MB instead of 256 MB: the same refusal, made in a moment.
    constexpr std::uint64_t partLimit = 1 << 20;
    // The document part is made of zeros, one byte past the limit.
    writeZerosZip(dir / "bomb.docx", "word/document.xml", partLimit + 1);
    writeZip(dir / "nodocument.docx", {{"other.xml", "<a/>"}});
    writeZip(dir / "badxml.docx", {{"word/document.xml", "<w:document><w:body><w:p>"}});
    // 100000 nested hyperlinks around one run make the deep-nesting case.
    std::string open, close;
    for (int i = 0; i < 100000; ++i) {
        open += "<w:hyperlink>";
        close += "</w:hyperlink>";
    }
    writeDocx(dir / "deep.docx", "<w:p>" + open + "<w:r><w:t>deep</w:t></w:r>" + close + "</w:p>");
    // The same bomb with its directory claiming a small size: only counting what inflates catches it.
    const std::string lying = withClaimedSize(bytesOf(dir / "bomb.docx"), 16);

    // The cases are bytes that are no zip at all, the first half of a good package, and a good
    // package with bytes 30 to 229 overwritten by 'x' at the same length. The rest are both bombs,
    // a zip without a document part, an unclosed document element, and the deep nesting.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a zip", "plain text, not a package"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"corrupt", good.substr(0, 30) + std::string(200, 'x') + good.substr(230)},
        {"bomb", bytesOf(dir / "bomb.docx")},
        {"lying bomb", lying},
        {"no document part", bytesOf(dir / "nodocument.docx")},
        {"malformed xml", bytesOf(dir / "badxml.docx")},
        {"deep nesting", bytesOf(dir / "deep.docx")},
    };
    for (auto& c : cases)
        EXPECT_THROW(readDocx(c.bytes, partLimit), FormatError) << c.name;
    // The two bombs, cases 3 and 4, must also report the limit in the message; the loop above
    // already checks that they throw.
    for (auto* bomb : {&cases[3], &cases[4]}) {
        try {
            readDocx(bomb->bytes, partLimit);
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "a part of it unpacks to more than 1 MB") << bomb->name;
        }
    }
    EXPECT_EQ(texts(readDocx(good)), std::vector<std::string>{"text"});
}

// Notes follow the text, footnotes before endnotes, without their separators; text boxes (drawn
// or VML, also inside alternate content) follow the paragraph they are anchored in.
TEST(DocxReader, KeepsNotesAndTextBoxes) {
    TempDir dir;
    // Declares the w, mc, wps and v namespaces so every part parses with the prefixes used below.
    const std::string ns = R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
                           R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
                           R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
                           R"( xmlns:v="urn:schemas-microsoft-com:vml")";
    // p wraps a paragraph, r a run whose text keeps its spaces, and box a text box holding one
    // paragraph.
    auto p = [](const std::string& inside) { return "<w:p>" + inside + "</w:p>"; };
    auto r = [](const std::string& text) {
        return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    auto box = [&](const std::string& text) { return "<w:txbxContent>" + p(r(text)) + "</w:txbxContent>"; };
    // The body holds a paragraph with footnote and endnote references and one with a DrawingML
    // text box. Next come a paragraph with alternate content whose choice and fallback hold the
    // same box, one with a VML box, and a closing paragraph.
    const std::string body =
        p(r("Main text") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" +
          "<w:r><w:endnoteReference w:id=\"1\"/></w:r>") +
        p(r("Anchor") + "<w:r><w:drawing><wps:wsp><wps:txbx>" + box("Drawn box") +
          "</wps:txbx></wps:wsp></w:drawing></w:r>") +
        p("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:wsp><wps:txbx>" +
          box("Chosen box") +
          "</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>" +
          box("Chosen box") + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>") +
        p("<w:r><w:pict><v:shape><v:textbox>" + box("VML box") + "</v:textbox></v:shape></w:pict></w:r>") +
        p(r("After"));
    // The footnotes part has a separator note (id -1), a continuation separator note (id 0), and
    // note 1, whose footnoteRef mark comes before its text.
    const std::string notes = "<w:footnote w:type=\"separator\" w:id=\"-1\">" + p(r("SEPARATOR")) +
                              "</w:footnote>" + "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\">" +
                              p(r("CONTINUED")) + "</w:footnote>" + "<w:footnote w:id=\"1\">" +
                              p("<w:r><w:footnoteRef/></w:r>" + r(" A footnote")) + "</w:footnote>";
    writeZip(dir / "notes.docx",
             {{"word/document.xml", "<w:document" + ns + "><w:body>" + body + "</w:body></w:document>"},
              {"word/footnotes.xml", "<w:footnotes" + ns + ">" + notes + "</w:footnotes>"},
              {"word/endnotes.xml", "<w:endnotes" + ns + "><w:endnote w:id=\"1\">" + p(r("An endnote")) +
                                        "</w:endnote></w:endnotes>"}});
    const RichText doc = readDocx(bytesOf(dir / "notes.docx"));
    // After "Main text", the references read as "1" and "i". Each box follows the paragraph that
    // anchors it, and an anchor paragraph with no text of its own reads as "". The alternate
    // content gives one "Chosen box", not two. Footnote 1 reads with its mark as "1 A footnote",
    // the separators are gone, and the endnote comes last.
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"Main text1i", "Anchor", "Drawn box", "", "Chosen box",
                                                    "", "VML box", "After", "1 A footnote", "An endnote"}));
}

// Lists made from one definition count on together; a list that starts a level anew (or defines
// it again) restarts there. Rows and cells wrapped in content controls are read, and a drop cap
// is one word with the rest of its paragraph again.
TEST(DocxReader, ListOverridesContentControlsAndDropCaps) {
    TempDir dir;
    // numIds 1 and 2 share definition 0 with no overrides; 3 overrides the start of level 0 to 1;
    // 4 starts it at 7 and redefines it as upper Roman with "%1)".
    const std::string numbering = R"x(
      <w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl></w:abstractNum>
      <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
      <w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num>
      <w:num w:numId="3"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride></w:num>
      <w:num w:numId="4"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="7"/>
        <w:lvl w:ilvl="0"><w:numFmt w:val="upperRoman"/><w:lvlText w:val="%1)"/></w:lvl></w:lvlOverride></w:num>)x";
    // item builds a level 0 list paragraph, and cell builds a table cell with one paragraph of
    // text.
    auto item = [](int num, const char* text) {
        return std::string(R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val=")") +
               std::to_string(num) + R"("/></w:numPr></w:pPr><w:r><w:t>)" + text + "</w:t></w:r></w:p>";
    };
    auto cell = [](const char* text) {
        return std::string("<w:tc><w:p><w:r><w:t>") + text + "</w:t></w:r></w:p></w:tc>";
    };
    // The table wraps its row, and one cell inside that row, in content controls. The drop cap
    // paragraph holds only "O", and the next paragraph carries the rest of the word.
    const std::string body =
        item(1, "one") + item(1, "two") + item(2, "three") + item(3, "anew") + item(3, "again") +
        item(4, "seventh") + item(4, "eighth") + "<w:tbl><w:sdt><w:sdtContent><w:tr>" + cell("a") +
        "<w:sdt><w:sdtContent>" + cell("b") +
        "</w:sdtContent></w:sdt></w:tr></w:sdtContent></w:sdt></w:tbl>" +
        R"(<w:p><w:pPr><w:framePr w:dropCap="drop" w:lines="3"/></w:pPr><w:r><w:t>O</w:t></w:r></w:p>)"
        R"(<w:p><w:r><w:t xml:space="preserve">nce upon a time</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:framePr w:dropCap="none"/></w:pPr><w:r><w:t>Framed</w:t></w:r></w:p>)";
    writeDocx(dir / "lists.docx", body, "", numbering);
    const RichText doc = readDocx(bytesOf(dir / "lists.docx"));
    // numIds 1 and 2 count on as 1, 2, 3. numId 3 restarts at 1 and goes on to 2, and numId 4
    // shows 7 and 8 as VII) and VIII). The wrapped cells read as "a\tb". The drop cap joins the
    // next paragraph into "Once upon a time", while a frame with dropCap none stays its own
    // paragraph.
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"1. one", "2. two", "3. three", "1. anew", "2. again", "VII) seventh",
                                        "VIII) eighth", "a\tb", "Once upon a time", "Framed"}));
}

// Word's inserted symbols and text set in the Symbol font read as what they show; a symbol of
// another font keeps its code and that font.
TEST(DocxReader, SymbolsReadAsWhatTheyShow) {
    TempDir dir;
    // The paragraph has two w:sym characters in the Symbol font, a run set in the Symbol font
    // through w:rFonts, and a w:sym in Wingdings.
    const std::string body =
        R"(<w:p><w:r><w:t xml:space="preserve">x </w:t></w:r><w:r><w:sym w:font="Symbol" w:char="F0B3"/></w:r>)"
        R"(<w:r><w:t xml:space="preserve"> 0 </w:t></w:r><w:r><w:sym w:font="Symbol" w:char="00DA"/></w:r>)"
        R"(<w:r><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr><w:t xml:space="preserve"> a</w:t></w:r>)"
        R"(<w:r><w:sym w:font="Wingdings" w:char="F0FC"/></w:r></w:p>)";
    writeDocx(dir / "symbols.docx", body);
    const RichText doc = readDocx(bytesOf(dir / "symbols.docx"));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    // The Symbol font characters read as the text they show, while the Wingdings code stays as
    // U+F0FC.
    EXPECT_EQ(textOf(doc.paragraphs[0]), "x ≥ 0 ∨ αβ\uf0fc");
    // Text mapped from the Symbol font leaves fontFamily empty, while the Wingdings run keeps its
    // font name next to the code it kept.
    EXPECT_EQ(runWith(doc.paragraphs[0], " αβ").fontFamily, "");
    EXPECT_EQ(runWith(doc.paragraphs[0], "\uf0fc").fontFamily, "Wingdings");
}

// Ruby shows its base text (its small reading is left out, as a plain-text export leaves it), an
// equation its text, in a paragraph or as one of its own, and a document with several bodies the
// text of each.
TEST(DocxReader, RubyEquationsAndEveryBody) {
    TempDir dir;
    // The body has ruby with a reading and a base, an inline oMath with a superscript and a plain
    // math run, a display oMathPara with a fraction, and a second w:body after the first one
    // closes.
    const std::string body =
        R"(<w:p><w:r><w:t xml:space="preserve">In </w:t></w:r><w:r><w:ruby><w:rubyPr><w:hps w:val="11"/></w:rubyPr>)"
        R"(<w:rt><w:r><w:t>とうきょう</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>東京</w:t></w:r></w:rubyBase></w:ruby></w:r>)"
        R"(<w:r><w:t xml:space="preserve"> then </w:t></w:r><m:oMath><m:sSup><m:sSupPr><m:ctrlPr><w:rPr><w:i/></w:rPr>)"
        R"(</m:ctrlPr></m:sSupPr><m:e><m:r><m:t>x</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup>)"
        R"(<m:r><m:t>+1</m:t></m:r></m:oMath></w:p>)"
        R"(<m:oMathPara><m:oMath><m:f><m:num><m:r><m:t>a</m:t></m:r></m:num><m:den><m:r><m:t>b</m:t></m:r></m:den>)"
        R"(</m:f></m:oMath></m:oMathPara>)"
        R"(<w:p><w:r><w:t>first body</w:t></w:r></w:p></w:body><w:body><w:p><w:r><w:t>second body</w:t></w:r></w:p>)";
    writeDocx(dir / "mixed.docx", body);
    // Only the ruby's base is read. The inline equation's pieces are joined with spaces as "x 2
    // +1", and the display equation becomes its own paragraph "a b". The text of both bodies
    // follows in order.
    EXPECT_EQ(texts(readDocx(bytesOf(dir / "mixed.docx"))),
              (std::vector<std::string>{"In 東京 then x 2 +1", "a b", "first body", "second body"}));
}

namespace {
// Counts the runs that carry an image, over all paragraphs.
int pictures(const RichText& doc) {
    int n = 0;
    for (const auto& p : doc.paragraphs)
        for (const auto& r : p.runs)
            n += r.image ? 1 : 0;
    return n;
}
} // namespace

// A picture inside a text box with its caption shows once, with the caption after the paragraph
// that anchors the box; an object embedded with a VML picture shows that picture.
TEST(DocxReader, KeepsPicturesInTextBoxesAndEmbeddedObjects) {
    TempDir dir;
    // An inline drawing whose blip refers to rId1, with an extent of 508000 by 254000 EMU; at
    // 12700 EMU per point that is 40 by 20 points.
    const std::string inline_ =
        R"(<w:r><w:drawing><wp:inline><wp:extent cx="508000" cy="254000"/>)"
        R"(<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="rId1"/>)"
        R"(</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
    const std::string textBox =
        R"(<w:p><w:r><w:t>Anchor</w:t></w:r><w:r><w:drawing><wp:anchor><wp:extent cx="900000" cy="900000"/>)"
        R"(<a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p>)" +
        inline_ +
        R"(</w:p><w:p><w:r><w:t>Figure 1: the caption</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>)"
        R"(</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>)";
    const std::string object =
        R"(<w:p><w:r><w:t>Object </w:t></w:r><w:r><w:object><v:shape style="width:40pt;height:20pt">)"
        R"(<v:imagedata r:id="rId1" o:title=""/></v:shape><o:OLEObject Type="Embed" ProgID="Paint.Picture"/>)"
        R"(</w:object></w:r></w:p>)";
    const std::string picture = png(dir);
    // The text box case reads as "Anchor", an empty paragraph for the picture, and the caption;
    // the object case reads as its text run only. Each case must count exactly one picture.
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> texts;
    } cases[] = {
        {"a picture in a text box with its caption", textBox, {"Anchor", "", "Figure 1: the caption"}},
        {"a VML picture embedded as an object", object, {"Object "}},
    };
    for (const auto& c : cases) {
        // Each case writes the same path with p.png packed alongside, then removes the file so the
        // next case starts without it.
        writeDocxWithPictures(dir / "pictures.docx", c.body, {{"p.png", picture}});
        const RichText doc = readDocx(bytesOf(dir / "pictures.docx"));
        EXPECT_EQ(texts(doc), c.texts) << c.what;
        EXPECT_EQ(pictures(doc), 1) << c.what;
        fs::remove(dir / "pictures.docx");
    }
}
