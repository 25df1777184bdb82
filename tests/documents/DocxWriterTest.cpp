#include "actions/documents/RichText.h"
#include "actions/documents/ZipReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace testing_support;

namespace {
// A 2×1 PNG, made by vips at test time.
std::string smallPng(const TempDir& dir) {
    sh("vips black " + quote((dir / "pixel.png").string()) + " 2 1");
    auto bytes = readText(dir / "pixel.png");
    fs::remove(dir / "pixel.png");
    return bytes;
}

TextRun textRun(std::string text) {
    TextRun run;
    run.text = std::move(text);
    return run;
}

pugi::xml_document parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml.substr(0, 200);
    return doc;
}
} // namespace

TEST(DocxWriter, WritesAWellFormedPackageWithTheRunsProperties) {
    TempDir dir;
    TextRun plain = textRun("plain\ttab\nbreak");
    TextRun styled = textRun("styled");
    styled.bold = styled.italic = styled.underline = styled.strike = true;
    styled.pointSize = 15.5;
    styled.rgb = 0x12AB34;
    styled.fontFamily = "DejaVu Serif";
    TextRun control = textRun("a\x01"
                              "b");
    TextRun picture;
    picture.image = InlineImage{smallPng(dir), "png", 20, 10};
    RichText doc;
    doc.paragraphs.push_back({{plain, styled}, TextAlignment::center, false});
    doc.paragraphs.push_back({{control, picture}, TextAlignment::leading, true});

    writeDocx(doc, dir / "out.docx");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"out.docx"});
    auto bytes = readText(dir / "out.docx");
    ZipReader zip(bytes);
    for (auto part :
         {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels", "word/styles.xml"})
        parse(zip.read(part).value_or(""));
    EXPECT_EQ(zip.read("word/media/image1.png"), picture.image->bytes);

    auto xml = parse(zip.read("word/document.xml").value_or(""));
    auto body = xml.child("w:document").child("w:body");
    auto first = body.child("w:p");
    EXPECT_STREQ(first.select_node("w:pPr/w:jc").node().attribute("w:val").value(), "center");
    EXPECT_EQ(first.select_nodes("w:r[1]/w:t").size(), 3u);
    EXPECT_TRUE(first.select_node("w:r[1]/w:tab"));
    EXPECT_TRUE(first.select_node("w:r[1]/w:br"));
    auto rPr = first.select_node("w:r[2]/w:rPr").node();
    for (auto flag : {"w:b", "w:i", "w:strike"})
        EXPECT_TRUE(rPr.child(flag)) << flag;
    EXPECT_STREQ(rPr.child("w:u").attribute("w:val").value(), "single");
    EXPECT_EQ(rPr.child("w:sz").attribute("w:val").as_int(), 31);
    EXPECT_STREQ(rPr.child("w:color").attribute("w:val").value(), "12AB34");
    EXPECT_STREQ(rPr.child("w:rFonts").attribute("w:ascii").value(), "DejaVu Serif");

    auto second = first.next_sibling("w:p");
    EXPECT_TRUE(second.select_node("w:pPr/w:pageBreakBefore"));
    EXPECT_STREQ(second.select_node("w:r/w:t").node().text().get(), "ab");
    auto blip = second.select_node(".//a:blip").node();
    std::string id = blip.attribute("r:embed").value();
    auto rels = parse(zip.read("word/_rels/document.xml.rels").value_or(""));
    auto target = rels.select_node(("//Relationship[@Id='" + id + "']").c_str()).node();
    EXPECT_STREQ(target.attribute("Target").value(), "media/image1.png");
    EXPECT_EQ(second.select_node(".//wp:extent").node().attribute("cx").as_llong(), 20 * 12700);
}

TEST(DocxWriter, NeverReplacesAnExistingFileAndLeavesNothingOnFailure) {
    TempDir dir;
    writeText(dir / "taken.docx", "mine");
    RichText doc;
    doc.paragraphs.push_back({{textRun("x")}});
    EXPECT_THROW(writeDocx(doc, dir / "taken.docx"), std::runtime_error);
    EXPECT_EQ(readText(dir / "taken.docx"), "mine");
    EXPECT_THROW(writeDocx(doc, dir / "missing folder" / "a.docx"), std::runtime_error);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"taken.docx"});
}
