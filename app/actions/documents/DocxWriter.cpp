#include "RichText.h"
#include "ZipWriter.h"
#include "core/Files.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {
const char* const wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const packageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const drawingNs = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const graphicNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const pictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const imageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

std::string serialise(pugi::xml_document& xml) {
    auto decl = xml.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    std::ostringstream out;
    xml.save(out, "", pugi::format_raw);
    return out.str();
}

// XML 1.0 cannot carry control characters, and the model's text may hold stray bytes: keep what
// Word can show.
std::string xmlText(const std::string& utf8) {
    const QString in = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString out;
    out.reserve(in.size());
    for (QChar c : in) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF) continue;
        out.append(c);
    }
    return out.toStdString();
}

std::string hexColour(std::uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", unsigned(rgb & 0xFFFFFF));
    return buf;
}

const char* justification(TextAlignment a) {
    switch (a) {
    case TextAlignment::center:
        return "center";
    case TextAlignment::trailing:
        return "right";
    case TextAlignment::justified:
        return "both";
    case TextAlignment::leading:
        break;
    }
    return nullptr;
}

std::optional<std::string> imageContentType(const std::string& extension) {
    if (extension == "png") return "image/png";
    if (extension == "jpeg" || extension == "jpg") return "image/jpeg";
    if (extension == "gif") return "image/gif";
    return std::nullopt;
}

// The package being built: the body, its relationships and the media they point to.
class DocxBuilder {
public:
    explicit DocxBuilder(const RichText& doc) {
        auto root = document_.append_child("w:document");
        root.append_attribute("xmlns:w") = wordNs;
        root.append_attribute("xmlns:r") = relNs;
        root.append_attribute("xmlns:wp") = drawingNs;
        root.append_attribute("xmlns:a") = graphicNs;
        root.append_attribute("xmlns:pic") = pictureNs;
        auto body = root.append_child("w:body");
        for (auto& paragraph : doc.paragraphs)
            addParagraph(body, paragraph);
        // Word wants at least one paragraph in a body.
        if (doc.paragraphs.empty()) body.append_child("w:p");

        auto relsRoot = rels_.append_child("Relationships");
        relsRoot.append_attribute("xmlns") = packageRelNs;
        addRelationship(relsRoot, "rIdStyles",
                        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                        "styles.xml");
        for (auto& media : media_)
            addRelationship(relsRoot, media.id, imageRelType, "media/" + media.name);
    }

    void write(ZipWriter& zip) {
        zip.add("[Content_Types].xml", contentTypes());
        zip.add("_rels/.rels", packageRelationships());
        zip.add("word/document.xml", serialise(document_));
        zip.add("word/styles.xml", styles());
        zip.add("word/_rels/document.xml.rels", serialise(rels_));
        for (auto& media : media_)
            zip.add("word/media/" + media.name, *media.bytes);
    }

private:
    struct Media {
        std::string id, name, extension;
        const std::string* bytes;
    };

    static void addRelationship(pugi::xml_node parent, const std::string& id, const char* type,
                                const std::string& target) {
        auto r = parent.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = target.c_str();
    }

    void addParagraph(pugi::xml_node body, const TextParagraph& paragraph) {
        auto p = body.append_child("w:p");
        const char* jc = justification(paragraph.alignment);
        if (paragraph.pageBreakBefore || jc) {
            // Schema order: pageBreakBefore comes before jc.
            auto pPr = p.append_child("w:pPr");
            if (paragraph.pageBreakBefore) pPr.append_child("w:pageBreakBefore");
            if (jc) pPr.append_child("w:jc").append_attribute("w:val") = jc;
        }
        for (auto& run : paragraph.runs) {
            if (run.image)
                addImage(p, *run.image);
            else if (!run.text.empty())
                addText(p, run);
        }
    }

    static void addProperties(pugi::xml_node r, const TextRun& run) {
        if (!run.bold && !run.italic && !run.underline && !run.strike && !run.pointSize && !run.rgb &&
            run.fontFamily.empty())
            return;
        // Schema order: rFonts, b, i, strike, color, sz, szCs, u.
        auto rPr = r.append_child("w:rPr");
        if (!run.fontFamily.empty()) {
            const std::string family = xmlText(run.fontFamily);
            auto fonts = rPr.append_child("w:rFonts");
            for (auto slot : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
                fonts.append_attribute(slot) = family.c_str();
        }
        if (run.bold) rPr.append_child("w:b");
        if (run.italic) rPr.append_child("w:i");
        if (run.strike) rPr.append_child("w:strike");
        if (run.rgb) rPr.append_child("w:color").append_attribute("w:val") = hexColour(*run.rgb).c_str();
        if (run.pointSize && *run.pointSize > 0) {
            // Half-points, within what Word accepts.
            const long halfPoints = std::lround(std::clamp(*run.pointSize * 2, 2.0, 3276.0));
            rPr.append_child("w:sz").append_attribute("w:val") = halfPoints;
            rPr.append_child("w:szCs").append_attribute("w:val") = halfPoints;
        }
        if (run.underline) rPr.append_child("w:u").append_attribute("w:val") = "single";
    }

    static void addText(pugi::xml_node p, const TextRun& run) {
        auto r = p.append_child("w:r");
        addProperties(r, run);
        const std::string text = xmlText(run.text);
        std::string pending;
        auto flush = [&] {
            if (pending.empty()) return;
            auto t = r.append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text().set(pending.c_str());
            pending.clear();
        };
        for (char c : text) {
            if (c == '\t' || c == '\n') {
                flush();
                r.append_child(c == '\t' ? "w:tab" : "w:br");
            } else {
                pending += c;
            }
        }
        flush();
    }

    void addImage(pugi::xml_node p, const InlineImage& image) {
        if (!imageContentType(image.extension) || image.bytes.empty()) return;
        const int n = int(media_.size()) + 1;
        const std::string ext = image.extension == "jpg" ? "jpeg" : image.extension;
        media_.push_back(
            {"rIdImage" + std::to_string(n), "image" + std::to_string(n) + "." + ext, ext, &image.bytes});
        // English Metric Units: 12700 to the point.
        const auto cx = std::to_string(std::llround(std::max(image.width, 1.0) * 12700));
        const auto cy = std::to_string(std::llround(std::max(image.height, 1.0) * 12700));

        auto inlined = p.append_child("w:r").append_child("w:drawing").append_child("wp:inline");
        for (auto side : {"distT", "distB", "distL", "distR"})
            inlined.append_attribute(side) = 0;
        auto extent = inlined.append_child("wp:extent");
        extent.append_attribute("cx") = cx.c_str();
        extent.append_attribute("cy") = cy.c_str();
        auto docPr = inlined.append_child("wp:docPr");
        docPr.append_attribute("id") = n;
        docPr.append_attribute("name") = ("Picture " + std::to_string(n)).c_str();
        auto data = inlined.append_child("a:graphic").append_child("a:graphicData");
        data.append_attribute("uri") = pictureNs;
        auto pic = data.append_child("pic:pic");
        auto nv = pic.append_child("pic:nvPicPr");
        auto cNvPr = nv.append_child("pic:cNvPr");
        cNvPr.append_attribute("id") = 0;
        cNvPr.append_attribute("name") = media_.back().name.c_str();
        nv.append_child("pic:cNvPicPr");
        auto fill = pic.append_child("pic:blipFill");
        fill.append_child("a:blip").append_attribute("r:embed") = media_.back().id.c_str();
        fill.append_child("a:stretch").append_child("a:fillRect");
        auto spPr = pic.append_child("pic:spPr");
        auto xfrm = spPr.append_child("a:xfrm");
        auto off = xfrm.append_child("a:off");
        off.append_attribute("x") = 0;
        off.append_attribute("y") = 0;
        auto ext2 = xfrm.append_child("a:ext");
        ext2.append_attribute("cx") = cx.c_str();
        ext2.append_attribute("cy") = cy.c_str();
        auto geometry = spPr.append_child("a:prstGeom");
        geometry.append_attribute("prst") = "rect";
        geometry.append_child("a:avLst");
    }

    std::string contentTypes() const {
        pugi::xml_document xml;
        auto types = xml.append_child("Types");
        types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
        auto addDefault = [&](const std::string& ext, const std::string& type) {
            auto d = types.append_child("Default");
            d.append_attribute("Extension") = ext.c_str();
            d.append_attribute("ContentType") = type.c_str();
        };
        addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
        addDefault("xml", "application/xml");
        std::vector<std::string> seen;
        for (auto& media : media_)
            if (std::find(seen.begin(), seen.end(), media.extension) == seen.end()) {
                seen.push_back(media.extension);
                addDefault(media.extension, *imageContentType(media.extension));
            }
        auto addOverride = [&](const char* part, const char* type) {
            auto o = types.append_child("Override");
            o.append_attribute("PartName") = part;
            o.append_attribute("ContentType") = type;
        };
        addOverride("/word/document.xml",
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
        addOverride("/word/styles.xml",
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
        return serialise(xml);
    }

    static std::string packageRelationships() {
        pugi::xml_document xml;
        auto root = xml.append_child("Relationships");
        root.append_attribute("xmlns") = packageRelNs;
        addRelationship(root, "rId1",
                        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                        "word/document.xml");
        return serialise(xml);
    }

    // Runs without a size are 12 points, and paragraphs sit one under the other without the extra
    // spacing Word's own template adds, as the text did in the document it came from.
    static std::string styles() {
        pugi::xml_document xml;
        auto root = xml.append_child("w:styles");
        root.append_attribute("xmlns:w") = wordNs;
        auto defaults = root.append_child("w:docDefaults");
        auto rPr = defaults.append_child("w:rPrDefault").append_child("w:rPr");
        rPr.append_child("w:sz").append_attribute("w:val") = 24;
        rPr.append_child("w:szCs").append_attribute("w:val") = 24;
        auto spacing = defaults.append_child("w:pPrDefault").append_child("w:pPr").append_child("w:spacing");
        spacing.append_attribute("w:after") = 0;
        spacing.append_attribute("w:line") = 240;
        spacing.append_attribute("w:lineRule") = "auto";
        auto normal = root.append_child("w:style");
        normal.append_attribute("w:type") = "paragraph";
        normal.append_attribute("w:default") = 1;
        normal.append_attribute("w:styleId") = "Normal";
        normal.append_child("w:name").append_attribute("w:val") = "Normal";
        return serialise(xml);
    }

    pugi::xml_document document_, rels_;
    std::vector<Media> media_;
};
} // namespace

void writeDocx(const RichText& doc, const fs::path& file) {
    DocxBuilder builder(doc);
    try {
        files::writeNew(file, [&](const fs::path& temporary) {
            ZipWriter zip(temporary);
            builder.write(zip);
            zip.finish();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error("Couldn't write " + files::name(file) + ": " + e.what());
    }
}
