#include "OdtReader.h"
#include "CharacterProperties.h"
#include "DrawablePicture.h"
#include "core/Ascii.h"

#include "FormatError.h"
#include "XmlParts.h"
#include "ZipReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>

using namespace xml_parts;

namespace {

// As for Word documents: pictures past this total are left out, the text still reads.
constexpr size_t pictureBudget = size_t(256) << 20;

struct TextProps : CharacterProperties {
    std::optional<double> relativeSize; // a percentage of the inherited size

    void over(const TextProps& o) {
        CharacterProperties::over(o);
        if (o.relativeSize) size = size.value_or(12) * *o.relativeSize;
    }
};

struct ParaProps {
    std::optional<TextAlignment> alignment;
    std::optional<bool> breakBefore, breakAfter;

    void over(const ParaProps& o) {
        if (o.alignment) alignment = o.alignment;
        if (o.breakBefore) breakBefore = o.breakBefore;
        if (o.breakAfter) breakAfter = o.breakAfter;
    }
};

struct Style {
    std::string parent;
    std::string listStyle;
    TextProps text;
    ParaProps para;
};

struct ListLevel {
    bool numbered = false;
    std::string format = "1", prefix, suffix = ".";
    int start = 1;
    int displayLevels = 1; // how many levels' numbers the label shows ("3.1." shows two)
    std::string bullet = "\u2022";
};

constexpr int listLevels = 10;

// The numbers one list has reached at each level. A list nested in an item counts within the
// list around it; a later list may continue these numbers.
struct ListNumbers {
    std::array<int, listLevels> last{}; // the number given last at each level
    std::array<bool, listLevels> fresh; // the next item of the level starts from its first number

    ListNumbers() { fresh.fill(true); }
};

// A length such as "12pt", "0.5in" or "2.3cm", in points.
std::optional<double> points(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    const std::string unit(end);
    if (unit == "pt" || unit.empty()) return v;
    if (unit == "in") return v * 72;
    if (unit == "cm") return v * 72 / 2.54;
    if (unit == "mm") return v * 72 / 25.4;
    if (unit == "pc") return v * 12;
    if (unit == "px") return v * 0.75;
    return std::nullopt;
}

// Whether UTF-8 text starts with a character of the private use area (U+E000 to U+F8FF).
bool privateUse(const std::string& s) {
    const auto lead = static_cast<unsigned char>(s.empty() ? 0 : s[0]);
    if (s.size() < 3 || (lead != 0xEE && lead != 0xEF)) return false;
    const unsigned c = ((static_cast<unsigned char>(s[0]) & 0x0F) << 12) |
                       ((static_cast<unsigned char>(s[1]) & 0x3F) << 6) |
                       (static_cast<unsigned char>(s[2]) & 0x3F);
    return c >= 0xE000 && c <= 0xF8FF;
}

std::string unquoted(std::string s) {
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

std::string listNumber(const std::string& format, int n) {
    if (format == "a" || format == "A") {
        std::string s;
        for (n = std::max(n, 1); n > 0; n = (n - 1) / 26)
            s.insert(s.begin(), char(format[0] + (n - 1) % 26));
        return s;
    }
    if (format == "i" || format == "I") {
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
        if (format == "I")
            for (auto& c : s)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    return std::to_string(n);
}

class OdtParser {
public:
    OdtParser(std::string_view bytes, std::uint64_t partLimit) : zip_(bytes, partLimit) {}

    RichText read() {
        auto content = zip_.read("content.xml");
        if (!content) throw FormatError();
        pugi::xml_document stylesXml, contentXml;
        if (auto styles = zip_.read("styles.xml")) {
            parse(stylesXml, *styles);
            readStyles(child(stylesXml, "document-styles"));
        }
        parse(contentXml, *content);
        auto root = child(contentXml, "document-content");
        readStyles(root);
        auto text = child(child(root, "body"), "text");
        if (!text) throw FormatError();
        blocks(text, doc_.paragraphs, 0, "");
        // Footnotes, then endnotes, follow the text, as a plain-text export places them.
        for (auto* notes : {&footnotes_, &endnotes_})
            for (auto& paragraph : *notes)
                doc_.paragraphs.push_back(std::move(paragraph));
        return std::move(doc_);
    }

private:
    // Font faces, common and automatic styles and list styles of one part.
    void readStyles(pugi::xml_node root) {
        for (auto face : child(root, "font-face-decls").children())
            if (face.type() == pugi::node_element)
                fonts_[value(face, "name")] = unquoted(value(face, "font-family"));
        for (auto group : {"styles", "automatic-styles"})
            for (auto s : child(root, group).children()) {
                const auto name = localName(s.name());
                if (name == "style") {
                    styles_[value(s, "family") + "/" + value(s, "name")] = style(s);
                } else if (name == "default-style" && value(s, "family") == "paragraph") {
                    defaultText_ = style(s).text;
                } else if (name == "list-style") {
                    auto& levels = lists_[value(s, "name")];
                    for (auto l : s.children()) {
                        if (l.type() != pugi::node_element) continue;
                        ListLevel level;
                        level.numbered = localName(l.name()) == "list-level-style-number";
                        level.format = value(l, "num-format", "1");
                        level.prefix = value(l, "num-prefix");
                        level.suffix = value(l, "num-suffix");
                        level.start = attribute(l, "start-value").as_int(1);
                        level.displayLevels =
                            std::clamp(attribute(l, "display-levels").as_int(1), 1, listLevels);
                        // A bullet of the private area belongs to a symbol font: the plain bullet
                        // stands in for it.
                        if (const std::string b = value(l, "bullet-char"); !b.empty() && !privateUse(b))
                            level.bullet = b;
                        levels[attribute(l, "level").as_int(1) - 1] = level;
                    }
                }
            }
    }

    Style style(pugi::xml_node s) {
        Style out;
        out.parent = value(s, "parent-style-name");
        out.listStyle = value(s, "list-style-name");
        if (auto t = child(s, "text-properties")) {
            TextProps& p = out.text;
            if (auto w = attribute(t, "font-weight")) {
                const std::string v = w.value();
                p.bold = v == "bold" || std::atoi(v.c_str()) >= 600;
            }
            if (auto i = attribute(t, "font-style")) p.italic = std::string(i.value()) != "normal";
            if (auto u = attribute(t, "text-underline-style")) p.underline = std::string(u.value()) != "none";
            if (auto l = attribute(t, "text-line-through-style")) p.strike = std::string(l.value()) != "none";
            if (auto size = attribute(t, "font-size")) {
                const std::string v = size.value();
                if (!v.empty() && v.back() == '%')
                    p.relativeSize = std::atof(v.c_str()) / 100;
                else if (auto pt = points(v); pt && *pt > 0 && *pt < 4000)
                    p.size = pt;
            }
            const std::string colour = value(t, "color");
            if (colour.size() == 7 && colour[0] == '#' &&
                colour.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
                p.rgb = std::uint32_t(std::stoul(colour.substr(1), nullptr, 16));
            if (auto face = attribute(t, "font-name")) {
                auto found = fonts_.find(face.value());
                p.font = found != fonts_.end() ? found->second : std::string(face.value());
            } else if (auto family = attribute(t, "font-family")) {
                p.font = unquoted(family.value());
            }
        }
        if (auto pp = child(s, "paragraph-properties")) {
            const std::string align = value(pp, "text-align");
            if (align == "start" || align == "left")
                out.para.alignment = TextAlignment::leading;
            else if (align == "center")
                out.para.alignment = TextAlignment::center;
            else if (align == "end" || align == "right")
                out.para.alignment = TextAlignment::trailing;
            else if (align == "justify")
                out.para.alignment = TextAlignment::justified;
            if (auto b = attribute(pp, "break-before"))
                out.para.breakBefore = std::string(b.value()) == "page";
            if (auto b = attribute(pp, "break-after")) out.para.breakAfter = std::string(b.value()) == "page";
        }
        return out;
    }

    // A style with what it inherits; the chain is followed a few steps only, so loops end.
    Style resolved(const std::string& family, const std::string& name, TextProps base = {}) {
        std::vector<const Style*> chain;
        std::string next = name;
        for (int depth = 0; depth < 16 && !next.empty(); ++depth) {
            auto found = styles_.find(family + "/" + next);
            if (found == styles_.end()) break;
            chain.push_back(&found->second);
            next = found->second.parent;
        }
        Style out;
        out.text = base;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out.text.over((*it)->text);
            out.para.over((*it)->para);
            if (!(*it)->listStyle.empty()) out.listStyle = (*it)->listStyle;
        }
        return out;
    }

    void blocks(pugi::xml_node parent, std::vector<TextParagraph>& out, int listLevel,
                const std::string& list) {
        const Descent descent(depth_);
        for (auto n : parent.children()) {
            const auto name = localName(n.name());
            if (name == "p" || name == "h")
                paragraph(n, out, "");
            else if (name == "list")
                listBlock(n, out, listLevel, list);
            else if (name == "table")
                table(n, out);
            else if (name == "frame")
                pageFrame(n, out);
            else if (name == "section" || name == "index-body" || name == "index-title" ||
                     name == "table-of-content" || name == "alphabetical-index" ||
                     name == "illustration-index" || name == "bibliography" || name == "user-index" ||
                     name == "object-index" || name == "table-index")
                blocks(n, out, listLevel, list);
        }
    }

    void listBlock(pugi::xml_node listNode, std::vector<TextParagraph>& out, int level,
                   const std::string& inherited) {
        const Descent descent(depth_);
        const std::string styleName = value(listNode, "style-name", inherited);
        ListNumbers* const enclosing = numbers_;
        if (level == 0) numbers_ = topLevelNumbers(listNode, styleName);
        for (auto item : listNode.children()) {
            const auto name = localName(item.name());
            if (name != "list-item" && name != "list-header") continue;
            // A list header is an item without a number: it does not count.
            const bool numbered = name == "list-item";
            if (numbered) count(styleName, level, attribute(item, "start-value"));
            bool first = true;
            for (auto n : item.children()) {
                if (n.type() != pugi::node_element) continue;
                const auto inner = localName(n.name());
                if ((inner == "p" || inner == "h") && first && numbered) {
                    paragraph(n, out, marker(styleName, level));
                    first = false;
                } else if (inner == "p" || inner == "h") {
                    paragraph(n, out, std::string(size_t(level) + 1, '\t'));
                } else if (inner == "list") {
                    listBlock(n, out, std::min(level + 1, listLevels - 1), styleName);
                } else {
                    blocks(n, out, level, styleName);
                }
            }
        }
        numbers_ = enclosing;
    }

    // A list of its own starts from its first numbers; one that says so continues the list it
    // names, or (without a name) the list before it when that has the same style.
    ListNumbers* topLevelNumbers(pugi::xml_node listNode, const std::string& styleName) {
        ListNumbers* numbers = nullptr;
        if (auto continued = byId_.find(value(listNode, "continue-list")); continued != byId_.end())
            numbers = continued->second;
        else if (value(listNode, "continue-numbering") == "true")
            if (preceding_ && precedingStyle_ == styleName) numbers = preceding_;
        if (!numbers) numbers = &allNumbers_.emplace_back();
        if (const std::string id = value(listNode, "id"); !id.empty()) byId_[id] = numbers;
        preceding_ = numbers;
        precedingStyle_ = styleName;
        return numbers;
    }

    // An item takes the next number of its level; the levels below it start again. Levels above
    // it that have no item yet (only headers) count as having their first number.
    void count(const std::string& listStyle, int level, pugi::xml_attribute startValue) {
        if (!numbers_) numbers_ = &allNumbers_.emplace_back();
        ListNumbers& n = *numbers_;
        for (int upper = 0; upper < level; ++upper)
            if (n.fresh[size_t(upper)]) {
                n.last[size_t(upper)] = levelStyle(listStyle, upper).start;
                n.fresh[size_t(upper)] = false;
            }
        if (startValue)
            n.last[size_t(level)] = startValue.as_int(1);
        else if (n.fresh[size_t(level)])
            n.last[size_t(level)] = levelStyle(listStyle, level).start;
        else
            ++n.last[size_t(level)];
        n.fresh[size_t(level)] = false;
        for (int deeper = level + 1; deeper < listLevels; ++deeper)
            n.fresh[size_t(deeper)] = true;
    }

    const ListLevel& levelStyle(const std::string& listStyle, int level) const {
        static const ListLevel none;
        auto list = lists_.find(listStyle);
        if (list == lists_.end()) return none;
        auto found = list->second.find(level);
        return found == list->second.end() ? none : found->second;
    }

    std::string marker(const std::string& listStyle, int level) {
        const std::string indent(size_t(level), '\t');
        const ListLevel& l = levelStyle(listStyle, level);
        if (!l.numbered) return indent + l.bullet + " ";
        if (!numbers_) return indent + "\u2022 ";
        // Upper levels shown in the label are written in their own formats: "3.1.", "II.b)".
        std::string number;
        for (int upper = std::max(0, level - l.displayLevels + 1); upper <= level; ++upper) {
            const ListLevel& u = levelStyle(listStyle, upper);
            const bool counted = !numbers_->fresh[size_t(upper)];
            if (!number.empty()) number += '.';
            number += listNumber(u.format, counted ? numbers_->last[size_t(upper)] : u.start);
        }
        return indent + l.prefix + number + l.suffix + " ";
    }

    void table(pugi::xml_node t, std::vector<TextParagraph>& out) {
        const Descent descent(depth_);
        for (auto n : t.children()) {
            const auto name = localName(n.name());
            if (name == "table-header-rows" || name == "table-rows" || name == "table-row-group") {
                table(n, out);
            } else if (name == "table-row") {
                TextParagraph row;
                bool firstCell = true;
                for (auto cell : n.children()) {
                    if (localName(cell.name()) != "table-cell") continue;
                    if (!firstCell) row.runs.push_back(plainRun("\t"));
                    firstCell = false;
                    std::vector<TextParagraph> inside;
                    blocks(cell, inside, 0, "");
                    for (size_t i = 0; i < inside.size(); ++i) {
                        if (i > 0) row.runs.push_back(plainRun(" "));
                        for (auto& run : inside[i].runs)
                            row.runs.push_back(std::move(run));
                    }
                }
                // Trailing empty cells carry nothing visible.
                while (!row.runs.empty() && row.runs.back().text == "\t")
                    row.runs.pop_back();
                out.push_back(std::move(row));
            }
        }
    }

    static TextRun plainRun(std::string text) {
        TextRun r;
        r.text = std::move(text);
        return r;
    }

    void paragraph(pugi::xml_node p, std::vector<TextParagraph>& out, const std::string& prefix) {
        Style style = resolved("paragraph", value(p, "style-name"), defaultText_);
        TextParagraph current;
        current.alignment = style.para.alignment.value_or(TextAlignment::leading);
        current.pageBreakBefore = style.para.breakBefore.value_or(false) || breakPending_;
        breakPending_ = style.para.breakAfter.value_or(false);
        if (!prefix.empty()) current.runs.push_back(toRun(style.text, prefix));
        lastWasSpace_ = true;
        std::vector<TextParagraph> enclosing; // boxes of the paragraph this one sits in, if any
        enclosing.swap(boxes_);
        inlines(p, style.text, current);
        // Trailing white space of a paragraph is not shown.
        if (!current.runs.empty() && !current.runs.back().image) {
            auto& t = current.runs.back().text;
            if (!t.empty() && t.back() == ' ' && collapsedTrailingSpace_) t.pop_back();
            if (t.empty()) current.runs.pop_back();
        }
        out.push_back(std::move(current));
        // The text of frames anchored in the paragraph (captions, text boxes) follows it.
        for (auto& box : boxes_)
            out.push_back(std::move(box));
        boxes_ = std::move(enclosing);
    }

    // A frame anchored to the page stands among the paragraphs, not in one: its picture or formula
    // is a paragraph of its own, and the paragraphs of its text box follow.
    void pageFrame(pugi::xml_node f, std::vector<TextParagraph>& out) {
        std::vector<TextParagraph> enclosing;
        enclosing.swap(boxes_);
        TextParagraph holder;
        lastWasSpace_ = true;
        frame(f, defaultText_, holder);
        if (!holder.runs.empty()) out.push_back(std::move(holder));
        for (auto& box : boxes_)
            out.push_back(std::move(box));
        boxes_ = std::move(enclosing);
    }

    void inlines(pugi::xml_node parent, const TextProps& props, TextParagraph& current) {
        const Descent descent(depth_);
        for (auto n : parent.children()) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                addCollapsed(n.value(), props, current);
                continue;
            }
            if (n.type() != pugi::node_element) continue;
            const auto name = localName(n.name());
            if (name == "s") {
                const int count = std::clamp(attribute(n, "c").as_int(1), 1, 1000);
                add(std::string(size_t(count), ' '), props, current);
            } else if (name == "tab") {
                add("\t", props, current);
            } else if (name == "line-break") {
                add("\n", props, current);
            } else if (name == "span") {
                TextProps inner = props;
                inner.over(resolved("text", value(n, "style-name")).text);
                inlines(n, inner, current);
            } else if (name == "frame") {
                frame(n, props, current);
            } else if (name == "note") {
                note(n, props, current);
            } else if (name == "annotation" || name == "annotation-end" || name == "bookmark" ||
                       name == "bookmark-start" || name == "bookmark-end" || name == "reference-mark" ||
                       name == "change" || name == "change-start" || name == "change-end" ||
                       name == "soft-page-break" || name == "custom-shape" || name == "rect" ||
                       name == "line" || name == "ruby-text") {
                // Of ruby, the base shows; the small reading above it is left out, as LibreOffice's
                // text export leaves it.
                continue;
            } else {
                // Links, fields, ruby bases, meta and the like: their text is what shows.
                inlines(n, props, current);
            }
        }
    }

    // Text content of a paragraph: runs of white space show as one space, none at the start.
    void addCollapsed(const char* text, const TextProps& props, TextParagraph& current) {
        std::string out;
        for (const char* c = text; *c; ++c) {
            if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
                if (!lastWasSpace_) out += ' ';
                lastWasSpace_ = true;
            } else {
                out += *c;
                lastWasSpace_ = false;
            }
        }
        collapsedTrailingSpace_ = true;
        if (!out.empty()) add(out, props, current, false);
    }

    void add(const std::string& text, const TextProps& props, TextParagraph& current,
             bool explicitText = true) {
        if (explicitText) {
            lastWasSpace_ = false;
            collapsedTrailingSpace_ = false;
        }
        TextRun run = toRun(props, text);
        auto& runs = current.runs;
        if (!runs.empty() && !runs.back().image && same(runs.back(), run))
            runs.back().text += text;
        else
            runs.push_back(std::move(run));
    }

    static bool same(const TextRun& a, const TextRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.strike == b.strike && a.pointSize == b.pointSize && a.rgb == b.rgb &&
               a.fontFamily == b.fontFamily;
    }

    // Reading a note or a box inside a paragraph leaves the paragraph's own state as it was.
    class Aside {
    public:
        explicit Aside(OdtParser& p)
            : p_(p), lastWasSpace_(p.lastWasSpace_), trailing_(p.collapsedTrailingSpace_),
              breakPending_(p.breakPending_) {}
        ~Aside() {
            p_.lastWasSpace_ = lastWasSpace_;
            p_.collapsedTrailingSpace_ = trailing_;
            p_.breakPending_ = breakPending_;
        }

    private:
        OdtParser& p_;
        bool lastWasSpace_, trailing_, breakPending_;
    };

    // A note's mark stays in the text; its body goes to the end of the document, led by the same
    // mark as the note area shows it (a Word note's text holds its mark itself).
    void note(pugi::xml_node n, const TextProps& props, TextParagraph& current) {
        const std::string mark = child(n, "note-citation").text().get();
        if (!mark.empty()) add(mark, props, current);
        const Aside aside(*this);
        std::vector<TextParagraph> body;
        blocks(child(n, "note-body"), body, 0, "");
        if (!mark.empty() && !body.empty()) {
            TextRun run;
            run.text = mark + " ";
            body.front().runs.insert(body.front().runs.begin(), std::move(run));
        }
        auto& notes = value(n, "note-class") == "endnote" ? endnotes_ : footnotes_;
        notes.insert(notes.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    }

    // A frame holds a picture, a text box (a picture with its caption, say) or an embedded object;
    // a formula shows as its text.
    void frame(pugi::xml_node f, const TextProps& props, TextParagraph& current) {
        const Descent descent(depth_);
        picture(f, props, current);
        if (auto box = child(f, "text-box")) {
            std::vector<TextParagraph> inside;
            {
                const Aside aside(*this);
                blocks(box, inside, 0, "");
            }
            for (auto& paragraph : inside)
                boxes_.push_back(std::move(paragraph));
        }
        if (auto object = child(f, "object")) {
            const std::string formula = formulaText(object);
            if (!formula.empty()) add(formula, props, current);
        }
    }

    // The text of an embedded formula: its MathML tokens (names, numbers, operators, text) in order.
    std::string formulaText(pugi::xml_node object) {
        pugi::xml_node math = child(object, "math");
        pugi::xml_document xml;
        if (!math) {
            const std::string href = value(object, "href");
            if (href.empty() || href.find("://") != std::string::npos) return "";
            auto bytes = zip_.read(resolve("", href) + "/content.xml");
            if (!bytes) return "";
            try {
                parse(xml, *bytes);
            } catch (const FormatError&) {
                return "";
            }
            math = child(xml, "math");
        }
        std::string text;
        mathTokens(math, text, 0);
        return text;
    }

    static void mathTokens(pugi::xml_node node, std::string& text, int depth) {
        if (depth > 64) return;
        for (auto n : node.children()) {
            if (n.type() != pugi::node_element) continue;
            const auto name = localName(n.name());
            if (name == "annotation" || name == "annotation-xml") continue;
            if (name == "mi" || name == "mn" || name == "mo" || name == "mtext" || name == "ms") {
                std::string token = n.text().get();
                if (token.empty()) continue;
                if (!text.empty()) text += ' ';
                text += token;
            } else {
                mathTokens(n, text, depth + 1);
            }
        }
    }

    // A picture that can't be shown (one linked outside the package, a part that is missing or
    // doesn't decode) shows its alternative text, as a browser shows a missing picture's.
    void picture(pugi::xml_node frame, const TextProps& props, TextParagraph& current) {
        auto image = child(frame, "image");
        if (!image) return;
        if (!embeddedPicture(frame, image, current)) {
            std::string alternative = child(frame, "title").text().get();
            if (alternative.empty()) alternative = child(frame, "desc").text().get();
            if (!alternative.empty()) add(alternative, props, current);
        }
    }

    bool embeddedPicture(pugi::xml_node frame, pugi::xml_node image, TextParagraph& current) {
        const std::string href = value(image, "href");
        if (href.empty() || href.find("://") != std::string::npos) return false;
        std::string part = resolve("", href);
        std::string extension = part.substr(part.rfind('.') + 1);
        auto bytes = zip_.read(part);
        if (!bytes || bytes->size() > pictureBudget - std::min(pictureBudget, pictureBytes_)) return false;
        pictureBytes_ += bytes->size();
        InlineImage picture{std::move(*bytes), extension, points(value(frame, "width")).value_or(0),
                            points(value(frame, "height")).value_or(0)};
        if (!makeDrawable(picture)) return false;
        TextRun run;
        run.image = std::move(picture);
        current.runs.push_back(std::move(run));
        lastWasSpace_ = false;
        collapsedTrailingSpace_ = false;
        return true;
    }

    static TextRun toRun(const TextProps& p, const std::string& text) { return p.run(text); }

    ZipReader zip_;
    std::map<std::string, std::string> fonts_;
    std::map<std::string, Style> styles_; // "family/name"
    std::map<std::string, std::map<int, ListLevel>> lists_;
    std::deque<ListNumbers> allNumbers_; // every list's numbers; lists continue one another's
    std::map<std::string, ListNumbers*> byId_;
    ListNumbers* preceding_ = nullptr; // the list read last, and its style
    std::string precedingStyle_;
    ListNumbers* numbers_ = nullptr; // the numbers of the list being read
    TextProps defaultText_;
    bool breakPending_ = false;
    bool lastWasSpace_ = true;
    bool collapsedTrailingSpace_ = false;
    size_t pictureBytes_ = 0;
    int depth_ = 0;
    RichText doc_;
    std::vector<TextParagraph> footnotes_, endnotes_;
    std::vector<TextParagraph> boxes_; // text of the frames of the paragraph being read
};
} // namespace

RichText readOdt(std::string_view bytes, std::uint64_t partLimit) {
    return OdtParser(bytes, partLimit).read();
}
