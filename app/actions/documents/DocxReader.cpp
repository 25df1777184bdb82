#include "DocxReader.h"
#include "AlternativeChunk.h"
#include "CharacterProperties.h"
#include "DrawablePicture.h"
#include "core/Ascii.h"

#include "FormatError.h"
#include "SymbolFont.h"
#include "XmlParts.h"
#include "ZipReader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

using namespace xml_parts;

namespace {

// Pictures beyond this much in one document are left out, so a package that points at the same
// large picture again and again cannot exhaust memory; the text still reads.
constexpr size_t pictureBudget = size_t(256) << 20;

// Content held in other formats beyond this much in one document is left out, for the same reason.
constexpr size_t chunkBudget = size_t(256) << 20;

struct RunProps : CharacterProperties {
    std::optional<bool> hidden;

    void over(const RunProps& o) {
        CharacterProperties::over(o);
        if (o.hidden) hidden = o.hidden;
    }
};

struct Numbering {
    int id = 0, level = 0;
};

struct ParaProps {
    std::optional<TextAlignment> alignment;
    std::optional<bool> pageBreakBefore;
    std::optional<Numbering> numbering;

    void over(const ParaProps& o) {
        if (o.alignment) alignment = o.alignment;
        if (o.pageBreakBefore) pageBreakBefore = o.pageBreakBefore;
        if (o.numbering) numbering = o.numbering;
    }
};

struct Style {
    std::string basedOn;
    RunProps run;
    ParaProps para;
};

struct Level {
    std::string format = "decimal";
    std::string text = "%1.";
    int start = 1;
};

bool toggle(pugi::xml_node n) {
    const std::string v = value(n, "val", "true");
    return !(v == "0" || v == "false" || v == "off" || v == "none");
}

RunProps runProps(pugi::xml_node rPr) {
    RunProps p;
    if (!rPr) return p;
    for (auto n : rPr.children()) {
        const auto name = localName(n.name());
        if (name == "b")
            p.bold = toggle(n);
        else if (name == "i")
            p.italic = toggle(n);
        else if (name == "u")
            p.underline = toggle(n);
        else if (name == "strike" || name == "dstrike")
            p.strike = toggle(n);
        else if (name == "vanish")
            p.hidden = toggle(n);
        else if (name == "sz") {
            const double half = attribute(n, "val").as_double(0);
            if (half > 0 && half < 8000) p.size = half / 2;
        } else if (name == "color") {
            const std::string v = value(n, "val");
            if (v.size() == 6 && v.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                p.rgb = std::uint32_t(std::stoul(v, nullptr, 16));
        } else if (name == "rFonts") {
            std::string f = value(n, "ascii");
            if (f.empty()) f = value(n, "hAnsi");
            if (!f.empty()) p.font = f;
        }
    }
    return p;
}

ParaProps paraProps(pugi::xml_node pPr) {
    ParaProps p;
    if (!pPr) return p;
    if (auto jc = child(pPr, "jc")) {
        const std::string v = value(jc, "val");
        if (v == "left" || v == "start")
            p.alignment = TextAlignment::leading;
        else if (v == "center")
            p.alignment = TextAlignment::center;
        else if (v == "right" || v == "end")
            p.alignment = TextAlignment::trailing;
        else if (!v.empty())
            p.alignment = TextAlignment::justified;
    }
    if (auto pb = child(pPr, "pageBreakBefore")) p.pageBreakBefore = toggle(pb);
    if (auto numPr = child(pPr, "numPr")) {
        Numbering n;
        n.id = attribute(child(numPr, "numId"), "val").as_int(0);
        n.level = std::clamp(attribute(child(numPr, "ilvl"), "val").as_int(0), 0, 8);
        p.numbering = n;
    }
    return p;
}

std::string roman(int n, bool upper) {
    static const std::pair<int, const char*> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string s;
    n = std::clamp(n, 1, 3999);
    for (auto& [v, r] : table)
        while (n >= v) {
            s += r;
            n -= v;
        }
    if (upper)
        for (auto& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string letters(int n, bool upper) {
    std::string s;
    for (n = std::max(n, 1); n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), char((upper ? 'A' : 'a') + (n - 1) % 26));
    return s;
}

std::string formatNumber(const std::string& format, int n) {
    if (format == "lowerRoman") return roman(n, false);
    if (format == "upperRoman") return roman(n, true);
    if (format == "lowerLetter") return letters(n, false);
    if (format == "upperLetter") return letters(n, true);
    if (format == "none") return "";
    return std::to_string(n);
}

class DocxParser {
public:
    DocxParser(std::string_view bytes, std::uint64_t partLimit, int nesting)
        : zip_(bytes, partLimit), partLimit_(partLimit), nesting_(nesting) {}

    RichText read() {
        mainPart_ = findMainPart();
        auto main = zip_.read(mainPart_);
        if (!main) throw FormatError();
        readRelationships();
        readStyles();
        readNumbering();
        pugi::xml_document xml;
        parse(xml, *main);
        auto document = child(xml, "document");
        if (!child(document, "body")) throw FormatError();
        // A document should have one body; of one with several, every body's text is read.
        for (auto body : document.children())
            if (localName(body.name()) == "body") blocks(body, doc_.paragraphs);
        if (!dropCap_.empty()) doc_.paragraphs.push_back({std::move(dropCap_)});
        // Footnotes, then endnotes, follow the text, as a plain-text export places them.
        notes("/footnotes", "footnotes.xml", "footnote");
        notes("/endnotes", "endnotes.xml", "endnote");
        // A body whose only content is chunks none of which reads is no empty document.
        if (chunksLeftOut_ > 0 && !shows(doc_)) throw FormatError("its text can’t be read");
        return std::move(doc_);
    }

private:
    void notes(const std::string& type, const std::string& fallback, const std::string& element) {
        auto bytes = partOfType(type, fallback);
        if (!bytes) return;
        pugi::xml_document xml;
        parse(xml, *bytes);
        for (auto note : child(xml, element + "s").children()) {
            if (localName(note.name()) != element) continue;
            // Separators between the text and its notes are no content.
            const std::string kind = value(note, "type");
            if (!kind.empty() && kind != "normal") continue;
            noteMark_ = noteNumber(element, value(note, "id"), false);
            blocks(note, doc_.paragraphs);
            noteMark_.clear();
        }
    }

    // A note's number as its reference shows it: footnotes 1, 2, 3 and endnotes i, ii, iii (Word's
    // defaults), in the order of their references; empty for a note never referred to when `add`
    // is false.
    std::string noteNumber(const std::string& element, const std::string& id, bool add) {
        auto& numbers = element == "footnote" ? footnoteNumbers_ : endnoteNumbers_;
        auto found = numbers.find(id);
        if (found == numbers.end()) {
            if (!add) return "";
            found = numbers.emplace(id, int(numbers.size()) + 1).first;
        }
        return element == "footnote" ? std::to_string(found->second) : roman(found->second, false);
    }

    std::string findMainPart() {
        if (auto rels = zip_.read("_rels/.rels")) {
            pugi::xml_document xml;
            parse(xml, *rels);
            for (auto r : child(xml, "Relationships").children()) {
                const std::string type = value(r, "Type");
                if (type.size() >= 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0)
                    return resolve("", value(r, "Target"));
            }
        }
        return "word/document.xml";
    }

    void readRelationships() {
        const std::string folder = folderOf(mainPart_);
        const std::string name = mainPart_.substr(folder.size());
        auto rels = zip_.read(folder + "_rels/" + name + ".rels");
        if (!rels) return;
        pugi::xml_document xml;
        parse(xml, *rels);
        for (auto r : child(xml, "Relationships").children()) {
            if (r.type() != pugi::node_element || value(r, "TargetMode") == "External") continue;
            targets_[value(r, "Id")] = {value(r, "Type"), resolve(folder, value(r, "Target"))};
        }
    }

    std::optional<std::string> partOfType(const std::string& suffix, const std::string& fallback) {
        for (auto& [id, target] : targets_)
            if (target.first.size() >= suffix.size() &&
                target.first.compare(target.first.size() - suffix.size(), suffix.size(), suffix) == 0)
                return zip_.read(target.second);
        return zip_.read(folderOf(mainPart_) + fallback);
    }

    void readStyles() {
        auto bytes = partOfType("/styles", "styles.xml");
        if (!bytes) return;
        pugi::xml_document xml;
        parse(xml, *bytes);
        auto root = child(xml, "styles");
        auto defaults = child(root, "docDefaults");
        defaultRun_ = runProps(child(child(defaults, "rPrDefault"), "rPr"));
        for (auto s : root.children()) {
            if (localName(s.name()) != "style") continue;
            Style style;
            style.basedOn = value(child(s, "basedOn"), "val");
            style.run = runProps(child(s, "rPr"));
            style.para = paraProps(child(s, "pPr"));
            const std::string id = value(s, "styleId");
            styles_[id] = style;
            const std::string isDefault = value(s, "default");
            if (value(s, "type") == "paragraph" &&
                (isDefault == "1" || isDefault == "true" || isDefault == "on"))
                defaultParagraphStyle_ = id;
        }
    }

    // A style with what it inherits; chains are followed a few steps only, so loops end.
    Style resolvedStyle(const std::string& id) {
        std::vector<const Style*> chain;
        std::string next = id;
        for (int depth = 0; depth < 16 && !next.empty(); ++depth) {
            auto found = styles_.find(next);
            if (found == styles_.end()) break;
            chain.push_back(&found->second);
            next = found->second.basedOn;
        }
        Style out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out.run.over((*it)->run);
            out.para.over((*it)->para);
        }
        return out;
    }

    void readNumbering() {
        auto bytes = partOfType("/numbering", "numbering.xml");
        if (!bytes) return;
        pugi::xml_document xml;
        parse(xml, *bytes);
        auto root = child(xml, "numbering");
        std::map<std::string, std::map<int, Level>> abstracts;
        for (auto a : root.children()) {
            if (localName(a.name()) != "abstractNum") continue;
            auto& levels = abstracts[value(a, "abstractNumId")];
            for (auto l : a.children())
                if (localName(l.name()) == "lvl") {
                    Level defaults;
                    defaults.text = "";
                    levels[attribute(l, "ilvl").as_int(0)] = level(l, defaults);
                }
        }
        for (auto n : root.children()) {
            if (localName(n.name()) != "num") continue;
            List& list = lists_[attribute(n, "numId").as_int(0)];
            list.abstract = value(child(n, "abstractNumId"), "val");
            list.levels = abstracts[list.abstract];
            // A list can start its levels anew or define them again for itself.
            for (auto o : n.children()) {
                if (localName(o.name()) != "lvlOverride") continue;
                const int l = std::clamp(attribute(o, "ilvl").as_int(0), 0, 8);
                if (auto lvl = child(o, "lvl")) list.levels[l] = level(lvl, list.levels[l]);
                if (auto start = child(o, "startOverride")) {
                    list.levels[l].start = attribute(start, "val").as_int(1);
                    list.restarts.insert(l);
                }
            }
        }
    }

    static Level level(pugi::xml_node l, Level base = {}) {
        if (auto f = child(l, "numFmt")) base.format = value(f, "val", "decimal");
        if (auto t = child(l, "lvlText")) base.text = value(t, "val", "");
        if (auto s = child(l, "start")) base.start = attribute(s, "val").as_int(1);
        return base;
    }

    // The list marker of a numbered paragraph, counting on from the previous item of its list.
    // Lists made from the same definition count on together, as Word numbers them, unless a list
    // starts a level anew: then that level restarts at the list's first item there.
    std::string marker(const Numbering& n) {
        auto found = lists_.find(n.id);
        if (n.id == 0 || found == lists_.end()) return "";
        const List& list = found->second;
        auto& counts = counters_[list.abstract];
        counts.resize(9, 0);
        if (list.restarts.count(n.level) && started_.insert({n.id, n.level}).second)
            counts[size_t(n.level)] = 0;
        for (int l = n.level + 1; l < 9; ++l)
            counts[size_t(l)] = 0;
        auto levelOf = [&](int l) {
            auto level = list.levels.find(l);
            return level == list.levels.end() ? Level{} : level->second;
        };
        const Level level = levelOf(n.level);
        counts[size_t(n.level)] = counts[size_t(n.level)] == 0 ? level.start : counts[size_t(n.level)] + 1;
        const std::string indent(size_t(n.level), '\t');
        if (level.format == "bullet") return indent + "\u2022 ";
        std::string text;
        for (size_t i = 0; i < level.text.size(); ++i) {
            if (level.text[i] == '%' && i + 1 < level.text.size() && level.text[i + 1] >= '1' &&
                level.text[i + 1] <= '9') {
                const int l = level.text[i + 1] - '1';
                const int count = counts[size_t(l)] == 0 ? levelOf(l).start : counts[size_t(l)];
                text += formatNumber(levelOf(l).format, count);
                ++i;
            } else {
                text += level.text[i];
            }
        }
        return text.empty() ? "" : indent + text + " ";
    }

    // Block-level content: paragraphs, tables and the containers that wrap them.
    void blocks(pugi::xml_node parent, std::vector<TextParagraph>& out) {
        const Descent descent(depth_);
        for (auto n : parent.children()) {
            const auto name = localName(n.name());
            if (name == "p")
                paragraph(n, out);
            else if (name == "tbl")
                table(n, out);
            else if (name == "sdt")
                blocks(child(n, "sdtContent"), out);
            else if (name == "customXml" || name == "ins" || name == "moveTo")
                blocks(n, out);
            else if (name == "oMathPara" || name == "oMath")
                out.push_back({{toRun(defaultRun_, mathText(n))}});
            else if (name == "altChunk")
                alternativeChunk(n, out);
        }
    }

    // Content held in another format, in its place.
    void alternativeChunk(pugi::xml_node altChunk, std::vector<TextParagraph>& out) {
        auto target = targets_.find(value(altChunk, "id"));
        if (target == targets_.end() || !target->second.first.ends_with("/aFChunk")) return;
        const std::string& part = target->second.second;
        std::optional<RichText> content;
        try {
            auto bytes = chunkBytes_ < chunkBudget ? zip_.read(part) : std::nullopt;
            if (bytes) {
                chunkBytes_ += bytes->size();
                if (chunkBytes_ <= chunkBudget)
                    content = readAlternativeChunk(*bytes, contentTypeOf(part), part, nesting_, partLimit_);
            }
        } catch (const FormatError&) {
            // A damaged or oversized chunk is left out like an unreadable one.
        }
        if (!content) {
            ++chunksLeftOut_;
            return;
        }
        for (auto& paragraph : content->paragraphs)
            out.push_back(std::move(paragraph));
    }

    // The package's content type for a part: its own, else its extension's.
    std::string contentTypeOf(const std::string& part) {
        if (!contentTypesRead_) {
            contentTypesRead_ = true;
            if (auto bytes = zip_.read("[Content_Types].xml")) {
                pugi::xml_document xml;
                parse(xml, *bytes);
                for (auto t : child(xml, "Types").children()) {
                    const auto name = localName(t.name());
                    // Part names and extensions match whatever their case.
                    if (name == "Override")
                        overrideTypes_[ascii::lowered(resolve("", value(t, "PartName")))] =
                            value(t, "ContentType");
                    else if (name == "Default")
                        defaultTypes_[ascii::lowered(value(t, "Extension"))] = value(t, "ContentType");
                }
            }
        }
        const std::string lowered = ascii::lowered(part);
        if (auto found = overrideTypes_.find(lowered); found != overrideTypes_.end()) return found->second;
        const size_t dot = lowered.rfind('.');
        if (dot == std::string::npos) return "";
        auto found = defaultTypes_.find(lowered.substr(dot + 1));
        return found == defaultTypes_.end() ? "" : found->second;
    }

    // Whether a document shows anything: a character other than white space, or a picture.
    static bool shows(const RichText& doc) {
        for (auto& paragraph : doc.paragraphs)
            for (auto& run : paragraph.runs)
                if (run.image || run.text.find_first_not_of(" \t\n\r") != std::string::npos) return true;
        return false;
    }

    // The text of an equation: its runs' text in order, a space between runs (the text form
    // OpenDocument formulas get too: "E = m c 2").
    static std::string mathText(pugi::xml_node math, int depth = 0) {
        std::string text;
        if (depth > 64) return text;
        for (auto n : math.children()) {
            if (n.type() != pugi::node_element) continue;
            const auto name = localName(n.name());
            if (name == "r") {
                std::string token;
                for (auto t : n.children())
                    if (localName(t.name()) == "t") token += t.text().get();
                if (token.empty()) continue;
                if (!text.empty()) text += ' ';
                text += token;
            } else if (!name.ends_with("Pr")) {
                const std::string inner = mathText(n, depth + 1);
                if (inner.empty()) continue;
                if (!text.empty()) text += ' ';
                text += inner;
            }
        }
        return text;
    }

    // The children of `parent` named `name`, also those wrapped in content controls or custom XML
    // (a row or cell can be either).
    static void wrapped(pugi::xml_node parent, const std::string& name, std::vector<pugi::xml_node>& found,
                        int depth = 0) {
        if (depth > 16) return;
        for (auto n : parent.children()) {
            const auto inner = localName(n.name());
            if (inner == name)
                found.push_back(n);
            else if (inner == "sdt")
                wrapped(child(n, "sdtContent"), name, found, depth + 1);
            else if (inner == "customXml")
                wrapped(n, name, found, depth + 1);
        }
    }

    void table(pugi::xml_node tbl, std::vector<TextParagraph>& out) {
        const Descent descent(depth_);
        std::vector<pugi::xml_node> rows;
        wrapped(tbl, "tr", rows);
        for (auto tr : rows) {
            TextParagraph row;
            bool firstCell = true;
            std::vector<pugi::xml_node> cells;
            wrapped(tr, "tc", cells);
            for (auto tc : cells) {
                if (!firstCell) row.runs.push_back(plainRun("\t"));
                firstCell = false;
                std::vector<TextParagraph> inside;
                blocks(tc, inside);
                for (size_t i = 0; i < inside.size(); ++i) {
                    if (i > 0) row.runs.push_back(plainRun(" "));
                    for (auto& run : inside[i].runs)
                        row.runs.push_back(std::move(run));
                }
            }
            out.push_back(std::move(row));
        }
    }

    static TextRun plainRun(std::string text) {
        TextRun r;
        r.text = std::move(text);
        return r;
    }

    void paragraph(pugi::xml_node p, std::vector<TextParagraph>& out) {
        auto pPr = child(p, "pPr");
        std::string styleId = value(child(pPr, "pStyle"), "val", defaultParagraphStyle_);
        Style style = resolvedStyle(styleId);
        ParaProps props = style.para;
        props.over(paraProps(pPr));
        RunProps base = defaultRun_;
        base.over(style.run);

        TextParagraph current;
        current.alignment = props.alignment.value_or(TextAlignment::leading);
        current.pageBreakBefore = props.pageBreakBefore.value_or(false);
        if (props.numbering) {
            const std::string m = marker(*props.numbering);
            if (!m.empty()) current.runs.push_back(toRun(base, m));
        }
        std::vector<TextParagraph> enclosing; // boxes of the paragraph this one sits in, if any
        enclosing.swap(textBoxes_);
        const auto afterMarker = std::ptrdiff_t(current.runs.size());
        inlines(p, base, current, out);
        // A drop cap is a paragraph of its own holding the first letters of the next one: they
        // are one word again.
        const std::string dropCap = value(child(pPr, "framePr"), "dropCap", "none");
        if (dropCap != "none" && !current.runs.empty()) {
            for (auto& run : current.runs)
                dropCap_.push_back(std::move(run));
            textBoxes_ = std::move(enclosing);
            return;
        }
        if (!dropCap_.empty()) {
            current.runs.insert(
                current.runs.begin() + std::min(afterMarker, std::ptrdiff_t(current.runs.size())),
                std::make_move_iterator(dropCap_.begin()), std::make_move_iterator(dropCap_.end()));
            dropCap_.clear();
        }
        out.push_back(std::move(current));
        // The text of boxes anchored in the paragraph follows it.
        for (auto& box : textBoxes_)
            out.push_back(std::move(box));
        textBoxes_ = std::move(enclosing);
    }

    // The paragraphs of every text box in a drawing, kept for after the paragraph that holds it.
    void textBoxes(pugi::xml_node drawing) {
        std::vector<pugi::xml_node> found;
        collectTextBoxes(drawing, found, 0);
        for (auto box : found) {
            std::vector<TextParagraph> inside;
            blocks(box, inside);
            for (auto& paragraph : inside)
                textBoxes_.push_back(std::move(paragraph));
        }
    }

    static void collectTextBoxes(pugi::xml_node node, std::vector<pugi::xml_node>& found, int depth) {
        if (depth > 32) return;
        for (auto n : node.children()) {
            if (localName(n.name()) == "txbxContent")
                found.push_back(n);
            else
                collectTextBoxes(n, found, depth + 1);
        }
    }

    // Inline content: runs and the containers that hold them (links, insertions, fields, controls).
    void inlines(pugi::xml_node parent, const RunProps& base, TextParagraph& current,
                 std::vector<TextParagraph>& out) {
        const Descent descent(depth_);
        for (auto n : parent.children()) {
            const auto name = localName(n.name());
            if (name == "r") {
                run(n, base, current, out);
            } else if (name == "hyperlink" || name == "ins" || name == "moveTo" || name == "smartTag" ||
                       name == "customXml" || name == "fldSimple" || name == "bdo" || name == "dir") {
                inlines(n, base, current, out);
            } else if (name == "sdt") {
                inlines(child(n, "sdtContent"), base, current, out);
            } else if (name == "oMath" || name == "oMathPara") {
                const std::string math = mathText(n);
                if (!math.empty()) current.runs.push_back(toRun(base, math));
            }
        }
    }

    void run(pugi::xml_node r, const RunProps& base, TextParagraph& current,
             std::vector<TextParagraph>& out) {
        auto rPr = child(r, "rPr");
        RunProps props = base;
        if (auto rStyle = child(rPr, "rStyle")) props.over(resolvedStyle(value(rStyle, "val")).run);
        props.over(runProps(rPr));
        if (props.hidden.value_or(false)) return;
        // Text in the Symbol font is read as the characters it shows, in the text's own font.
        const bool symbolText = props.font && isSymbolFont(*props.font);
        RunProps shownProps = props;
        if (symbolText) shownProps.font.reset();
        std::string text;
        auto flush = [&] {
            if (!text.empty())
                current.runs.push_back(toRun(shownProps, symbolText ? fromSymbolFont(text) : text));
            text.clear();
        };
        for (auto n : r.children()) {
            const auto name = localName(n.name());
            if (name == "t") {
                text += n.text().get();
            } else if (name == "tab") {
                text += '\t';
            } else if (name == "cr") {
                text += '\n';
            } else if (name == "footnoteReference" || name == "endnoteReference") {
                // With a custom mark, the mark follows in the run's text instead of the number.
                const std::string custom = value(n, "customMarkFollows");
                if (custom != "1" && custom != "true" && custom != "on")
                    text += noteNumber(name == "footnoteReference" ? "footnote" : "endnote", value(n, "id"),
                                       true);
            } else if (name == "footnoteRef" || name == "endnoteRef") {
                text += noteMark_;
            } else if (name == "sym") {
                const std::string font = value(n, "font");
                const std::string shown =
                    symbolCharacter(font, char32_t(std::strtoul(value(n, "char").c_str(), nullptr, 16)));
                if (shown.empty()) continue;
                flush();
                RunProps symbol = shownProps;
                if (!font.empty()) symbol.font = isSymbolFont(font) ? std::nullopt : std::optional(font);
                current.runs.push_back(toRun(symbol, shown));
            } else if (name == "ruby") {
                // The base text shows; the small reading above it is left out, as a plain-text
                // export leaves it.
                flush();
                inlines(child(n, "rubyBase"), props, current, out);
            } else if (name == "noBreakHyphen") {
                text += "\u2011";
            } else if (name == "br") {
                if (value(n, "type") == "page") {
                    flush();
                    pageBreak(current, out);
                } else {
                    text += '\n';
                }
            } else if (name == "drawing" || name == "pict" || name == "object") {
                // An embedded object (w:object) shows its VML picture, as Word shows it.
                flush();
                picture(n, current);
                textBoxes(n);
            } else if (name == "AlternateContent") {
                // The first choice is what Word shows; the fallback repeats it for older readers.
                if (auto choice = child(n, "Choice")) {
                    for (auto inner : choice.children()) {
                        const auto innerName = localName(inner.name());
                        if (innerName != "drawing" && innerName != "pict") continue;
                        flush();
                        picture(inner, current);
                        textBoxes(inner);
                    }
                }
            }
        }
        flush();
    }

    // A page break inside a paragraph: what follows goes on a new page, as a paragraph of its own.
    static void pageBreak(TextParagraph& current, std::vector<TextParagraph>& out) {
        if (current.runs.empty()) {
            current.pageBreakBefore = true;
            return;
        }
        TextParagraph next;
        next.alignment = current.alignment;
        next.pageBreakBefore = true;
        out.push_back(std::move(current));
        current = std::move(next);
    }

    // The picture's part and size, outside the text boxes the drawing holds: a picture in a text box
    // is its paragraphs' own, read with them.
    static void pictureParts(pugi::xml_node node, std::string& id, double& width, double& height, int depth) {
        if (depth > 32) return;
        for (auto e : node.children()) {
            if (e.type() != pugi::node_element) continue;
            const auto name = localName(e.name());
            if (name == "txbxContent") continue;
            if (name == "blip" && id.empty()) id = value(e, "embed");
            if (name == "imagedata" && id.empty()) id = value(e, "id");
            if (name == "extent" && width == 0) {
                width = attribute(e, "cx").as_double(0) / 12700;
                height = attribute(e, "cy").as_double(0) / 12700;
            }
            pictureParts(e, id, width, height, depth + 1);
        }
    }

    void picture(pugi::xml_node drawing, TextParagraph& current) {
        // DrawingML keeps the picture's part in a:blip r:embed and its size in wp:extent (EMU);
        // the older VML form keeps it in v:imagedata r:id.
        std::string id;
        double width = 0, height = 0;
        pictureParts(drawing, id, width, height, 0);
        auto target = targets_.find(id);
        if (target == targets_.end()) return;
        std::string extension = target->second.second.substr(target->second.second.rfind('.') + 1);
        auto bytes = zip_.read(target->second.second);
        if (!bytes || bytes->size() > pictureBudget - std::min(pictureBudget, pictureBytes_)) return;
        pictureBytes_ += bytes->size();
        InlineImage image{std::move(*bytes), extension, width, height};
        if (!makeDrawable(image)) return;
        TextRun run;
        run.image = std::move(image);
        current.runs.push_back(std::move(run));
    }

    static TextRun toRun(const RunProps& p, const std::string& text) { return p.run(text); }

    ZipReader zip_;
    std::vector<TextParagraph> textBoxes_; // text boxes of the paragraph being read
    std::vector<TextRun> dropCap_;         // a drop cap waiting for the paragraph it begins
    std::map<std::string, int> footnoteNumbers_, endnoteNumbers_; // note id → number
    std::string noteMark_;                                        // the number of the note being read
    std::string mainPart_;
    std::map<std::string, std::pair<std::string, std::string>> targets_; // id → (type, part)
    std::map<std::string, Style> styles_;
    std::string defaultParagraphStyle_;
    RunProps defaultRun_;
    struct List {
        std::string abstract; // the definition's id; lists of one definition count together
        std::map<int, Level> levels;
        std::set<int> restarts; // levels the list starts anew
    };
    std::map<int, List> lists_;
    std::map<std::string, std::vector<int>> counters_;
    std::set<std::pair<int, int>> started_; // (list, level) pairs already restarted
    size_t pictureBytes_ = 0;
    std::uint64_t partLimit_;
    int nesting_;           // chunks deep this document sits
    size_t chunkBytes_ = 0; // bytes of the chunks read so far
    int chunksLeftOut_ = 0; // chunks that could not be read
    bool contentTypesRead_ = false;
    std::map<std::string, std::string> overrideTypes_; // lower-case part name → content type
    std::map<std::string, std::string> defaultTypes_;  // lower-case extension → content type
    int depth_ = 0;
    RichText doc_;
};
} // namespace

RichText readDocx(std::string_view bytes, std::uint64_t partLimit, int nesting) {
    return DocxParser(bytes, partLimit, nesting).read();
}
