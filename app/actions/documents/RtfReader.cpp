#include "RtfReader.h"
#include "Utf8Append.h"

#include "CodePageDecoder.h"
#include "DrawablePicture.h"
#include "FormatError.h"
#include "SymbolFont.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Deeper nesting than any word processor writes; the limit keeps hostile files from exhausting memory.
constexpr size_t maxDepth = 2048;

enum class Destination { text, skip, fontTable, colourTable, picture };

struct CharFormat {
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int halfPoints = 24;
    int colour = 0;
    int font = -1;
};

struct ParaFormat {
    TextAlignment alignment = TextAlignment::leading;
    bool pageBreakBefore = false;
    bool dropCap = false; // the paragraph holds the first letters of the next one
};

// A footnote or endnote being read: its paragraphs go to the end of the document.
struct Note {
    size_t depth = 0; // the group depth its \footnote opened
    int number = 0;
    bool endnote = false;
    std::vector<TextParagraph> paragraphs;
    TextParagraph interrupted; // the paragraph of the text the note sits in
};

// A running head or foot being read: its paragraphs are kept apart from the body's.
struct PageMargin {
    size_t depth = 0; // the group depth its \header or \footer opened
    bool footer = false;
    std::vector<TextParagraph> paragraphs;
    TextParagraph interrupted; // the paragraph of the body it sits in
};

struct GroupState {
    Destination destination = Destination::text;
    CharFormat chars;
    ParaFormat para;
    int unicodeSkip = 1;
};

struct Font {
    std::string name;
    bool named = false;
    std::optional<int> codePage;
};

struct Picture {
    std::string extension; // empty: a kind we do not show
    std::string bytes;
    bool highNibble = true;
    int widthGoal = 0, heightGoal = 0; // twips
    int scaleX = 100, scaleY = 100;
    size_t depth = 0; // the group depth its \pict opened
};

int codePageOfCharset(int charset, int documentPage) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return documentPage;
    }
}

// Destinations whose contents are not part of the visible text.
const std::set<std::string>& skippedDestinations() {
    static const std::set<std::string> names = {"stylesheet",
                                                "info",
                                                "nonesttables",
                                                "annotation",
                                                "atnid",
                                                "atnauthor",
                                                "xe",
                                                "tc",
                                                "private",
                                                "pgdsctbl",
                                                "listtable",
                                                "listoverridetable",
                                                "list",
                                                "listoverride",
                                                "revtbl",
                                                "rsidtbl",
                                                "filetbl",
                                                "objdata",
                                                "objclass",
                                                "themedata",
                                                "colorschememapping",
                                                "datastore",
                                                "latentstyles",
                                                "xmlnstbl",
                                                "generator",
                                                "mmathPr",
                                                "fldinst",
                                                "bkmkstart",
                                                "bkmkend",
                                                "nonshppict",
                                                "shpinst",
                                                "userprops",
                                                "docvar",
                                                "template",
                                                "txfieldtext",
                                                "pn",
                                                "listpicture",
                                                "fchars",
                                                "lchars",
                                                "ftnsep",
                                                "ftnsepc",
                                                "ftncn",
                                                "aftnsep",
                                                "aftnsepc",
                                                "aftncn",
                                                "wgrffmtfilter",
                                                "passwordhash",
                                                "pnseclvl"};
    return names;
}

// The page's running heads and feet: read only when the body shows nothing, since a plain-text
// export leaves them out while a page of them alone still shows their text.
const std::set<std::string>& pageMarginDestinations() {
    static const std::set<std::string> names = {"header", "headerl", "headerr", "headerf",
                                                "footer", "footerl", "footerr", "footerf"};
    return names;
}

// Control words that open a destination we read.
const std::set<std::string>& readDestinations() {
    static const std::set<std::string> names = {"fldrslt", "shppict", "result", "pntext", "listtext"};
    return names;
}

class RtfParser {
public:
    explicit RtfParser(std::string_view in) : in_(in) {}

    RichText parse() {
        if (in_.substr(0, 5) != "{\\rtf") throw FormatError();
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
                // Readers stop where the document's group closes: what follows (a stray brace,
                // bytes appended by a mail program) is no part of it.
                if (stack_.empty()) return finish();
            } else if (c == '\\') {
                controlWord();
            } else {
                character(static_cast<unsigned char>(c));
            }
        }
        // A file cut short, or one whose writer left groups open, shows what it has so far.
        while (!stack_.empty())
            closeGroup();
        return finish();
    }

private:
    GroupState& state() { return stack_.back(); }

    void openGroup() {
        flushBytes();
        if (stack_.size() >= maxDepth) throw FormatError();
        stack_.push_back(stack_.empty() ? GroupState{} : stack_.back());
        unicodeSkipLeft_ = 0;
        ignorable_ = false;
        groupStart_ = true;
    }

    void closeGroup() {
        flushBytes();
        if (picture_ && stack_.size() == picture_->depth) finishPicture();
        if (note_ && stack_.size() == note_->depth) finishNote();
        if (margin_ && stack_.size() == margin_->depth) finishMargin();
        // The last paragraph needs no \par, but takes the formatting of the document's own group.
        if (stack_.size() == 1) endParagraph(false);
        stack_.pop_back();
        unicodeSkipLeft_ = 0;
        ignorable_ = false;
        groupStart_ = false;
    }

    RichText finish() {
        // Footnotes, then endnotes, follow the text, as a plain-text export places them.
        if (!dropCap_.empty()) doc_.paragraphs.push_back({std::move(dropCap_)});
        for (auto* notes : {&footnotes_, &endnotes_})
            for (auto& paragraph : *notes)
                doc_.paragraphs.push_back(std::move(paragraph));
        if (!showsAnything(doc_.paragraphs))
            for (auto* margins : {&headers_, &footers_})
                for (auto& paragraph : *margins)
                    doc_.paragraphs.push_back(std::move(paragraph));
        return std::move(doc_);
    }

    static bool showsAnything(const std::vector<TextParagraph>& paragraphs) {
        for (const auto& paragraph : paragraphs)
            for (const auto& run : paragraph.runs)
                if (run.image || run.text.find_first_not_of(" \t\n\u00A0") != std::string::npos) return true;
        return false;
    }

    // --- reading control words

    void controlWord() {
        if (pos_ >= in_.size()) return;
        const char first = in_[pos_];
        const bool wasGroupStart = groupStart_;
        groupStart_ = false;
        if (first == '*') {
            // \* marks the group it begins as a destination to skip when unknown; inside a group
            // (as some writers put it before a style's number) it marks nothing.
            ++pos_;
            ignorable_ = wasGroupStart;
            groupStart_ = wasGroupStart;
            return;
        }
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        const size_t start = pos_;
        while (pos_ < in_.size() && pos_ - start < 32 && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        const std::string word(in_.substr(start, pos_ - start));
        std::optional<long long> param;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        const size_t digits = pos_;
        long long value = 0;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            if (pos_ - digits < 10) value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (pos_ > digits) param = negative ? -value : value;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;

        if (word == "bin") {
            binary(param.value_or(0));
            return;
        }
        if (wasGroupStart || ignorable_) {
            if (startsDestination(word, ignorable_)) return;
        }
        ignorable_ = false;
        apply(word, param);
    }

    // Decides what a group's first control word makes of the group; true when it was a destination.
    bool startsDestination(const std::string& word, bool ignorable) {
        Destination& d = state().destination;
        if (d == Destination::skip) return true;
        if (word == "footnote") {
            // A note inside a note, or in a part we do not show, is left out.
            if (d != Destination::text || note_ || margin_) {
                d = Destination::skip;
                return true;
            }
            flushBytes();
            note_ = Note{stack_.size(), ++notesSeen_, false, {}, std::move(paragraph_)};
            paragraph_ = TextParagraph{};
            return true;
        }
        if (pageMarginDestinations().count(word)) {
            if (d != Destination::text || note_ || margin_) {
                d = Destination::skip;
                return true;
            }
            flushBytes();
            margin_ = PageMargin{stack_.size(), word.starts_with("footer"), {}, std::move(paragraph_)};
            paragraph_ = TextParagraph{};
            return true;
        }
        if (word == "fonttbl") {
            d = Destination::fontTable;
        } else if (word == "colortbl") {
            d = Destination::colourTable;
        } else if (word == "pict") {
            d = d == Destination::text ? Destination::picture : Destination::skip;
            if (d == Destination::picture) {
                picture_ = Picture{};
                picture_->depth = stack_.size();
            }
        } else if (skippedDestinations().count(word)) {
            d = Destination::skip;
        } else if (readDestinations().count(word)) {
            return false;
        } else if (ignorable) {
            // \* marks a destination that readers who do not know it must skip.
            d = Destination::skip;
        } else {
            return false;
        }
        return true;
    }

    void controlSymbol(char c) {
        switch (c) {
        case '\'': {
            if (pos_ + 2 > in_.size()) {
                pos_ = in_.size();
                return;
            }
            const int hi = hexValue(in_[pos_]), lo = hexValue(in_[pos_ + 1]);
            pos_ += 2;
            if (hi < 0 || lo < 0) return;
            if (skipFallback()) return;
            byte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        case '{':
        case '}':
        case '\\':
            if (skipFallback()) return;
            text(std::string(1, c));
            return;
        case '~':
            if (skipFallback()) return;
            text("\u00A0");
            return;
        case '_':
            if (skipFallback()) return;
            text("\u2011");
            return;
        case '\n':
        case '\r':
            apply("par", std::nullopt);
            return;
        case '\t':
            apply("tab", std::nullopt);
            return;
        default:
            // \- (optional hyphen), \: and \| have nothing to show.
            skipFallback();
            return;
        }
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Binary data of a picture or object; a count past the end takes what the file has left.
    void binary(long long count) {
        const size_t length = std::min(size_t(std::max(count, 0ll)), in_.size() - pos_);
        if (picture_ && state().destination == Destination::picture)
            picture_->bytes.append(in_.substr(pos_, length));
        pos_ += length;
    }

    // The characters after \uN that stand in for it in readers without Unicode.
    bool skipFallback() {
        if (unicodeSkipLeft_ == 0) return false;
        --unicodeSkipLeft_;
        return true;
    }

    // --- applying control words

    void apply(const std::string& w, std::optional<long long> param) {
        GroupState& s = state();
        const long long p = param.value_or(1);
        switch (s.destination) {
        case Destination::skip:
            return;
        case Destination::fontTable:
            fontTableWord(w, param);
            return;
        case Destination::colourTable:
            colourTableWord(w, p);
            return;
        case Destination::picture:
            pictureWord(w, p);
            return;
        case Destination::text:
            break;
        }
        if (w == "uc") {
            s.unicodeSkip = int(std::clamp(p, 0ll, 16ll));
            return;
        }
        if (w == "u") {
            unicode(param.value_or(0));
            return;
        }
        if (skipFallback()) return;
        CharFormat& f = s.chars;
        auto on = [&] { return !param || *param != 0; };
        if (w == "par") {
            endParagraph(true);
        } else if (w == "sect") {
            endParagraph(false);
        } else if (w == "line") {
            text("\n");
        } else if (w == "tab" || w == "cell" || w == "nestcell") {
            text("\t");
        } else if (w == "row" || w == "nestrow") {
            flushBytes();
            if (!paragraph_.runs.empty() && !paragraph_.runs.back().text.empty() &&
                paragraph_.runs.back().text.back() == '\t')
                paragraph_.runs.back().text.pop_back();
            endParagraph(true);
        } else if (w == "page") {
            endParagraph(false);
            pageBreakPending_ = true;
        } else if (w == "plain") {
            flushBytes();
            f = CharFormat{};
            f.font = defaultFont_;
        } else if (w == "pard") {
            s.para = ParaFormat{};
        } else if (w == "b") {
            setFormat([&] { f.bold = on(); });
        } else if (w == "i") {
            setFormat([&] { f.italic = on(); });
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulwave" || w == "uldash" ||
                   w == "ulth" || w == "uldashd" || w == "uldashdd" || w == "ulhwave" || w == "ulldash") {
            setFormat([&] { f.underline = on(); });
        } else if (w == "ulnone") {
            setFormat([&] { f.underline = false; });
        } else if (w == "strike" || w == "striked") {
            setFormat([&] { f.strike = on(); });
        } else if (w == "v") {
            setFormat([&] { f.hidden = on(); });
        } else if (w == "fs") {
            if (param && *param > 0) setFormat([&] { f.halfPoints = int(std::min(*param, 3276ll)); });
        } else if (w == "cf") {
            setFormat([&] { f.colour = int(std::clamp(p, 0ll, 100000ll)); });
        } else if (w == "f") {
            setFormat([&] { f.font = int(std::clamp(p, 0ll, 1000000ll)); });
        } else if (w == "deff") {
            defaultFont_ = int(std::clamp(p, 0ll, 1000000ll));
            if (f.font < 0) f.font = defaultFont_;
        } else if (w == "ansicpg") {
            documentCodePage_ = int(std::clamp(p, 0ll, 100000ll));
        } else if (w == "mac") {
            documentCodePage_ = 10000;
        } else if (w == "pc") {
            documentCodePage_ = 437;
        } else if (w == "pca") {
            documentCodePage_ = 850;
        } else if (w == "ql") {
            s.para.alignment = TextAlignment::leading;
        } else if (w == "qc") {
            s.para.alignment = TextAlignment::center;
        } else if (w == "qr") {
            s.para.alignment = TextAlignment::trailing;
        } else if (w == "qj" || w == "qd") {
            s.para.alignment = TextAlignment::justified;
        } else if (w == "pagebb") {
            s.para.pageBreakBefore = on();
        } else if (w == "dropcapli" || w == "dropcapt") {
            s.para.dropCap = p > 0;
        } else if (w == "ftnalt") {
            if (note_) note_->endnote = true;
        } else if (w == "chftn") {
            // The note's number: in the text before its note, in the note for itself, where a
            // space parts it from the note's words as its raised place does on the page.
            text(std::to_string(note_ ? note_->number : notesSeen_ + 1));
            spaceAfterNoteMark_ = note_.has_value();
        } else if (const char* symbol = namedCharacter(w)) {
            text(symbol);
        }
    }

    static const char* namedCharacter(const std::string& w) {
        static const std::map<std::string, const char*> table = {
            {"emdash", "\u2014"},  {"endash", "\u2013"},    {"bullet", "\u2022"},    {"lquote", "\u2018"},
            {"rquote", "\u2019"},  {"ldblquote", "\u201C"}, {"rdblquote", "\u201D"}, {"emspace", "\u2003"},
            {"enspace", "\u2002"}, {"qmspace", "\u2005"},   {"zwj", "\u200D"},       {"zwnj", "\u200C"},
            {"zwbo", "\u200B"},    {"zwnbo", "\u2060"}};
        auto found = table.find(w);
        return found == table.end() ? nullptr : found->second;
    }

    template <class Change> void setFormat(Change change) {
        flushBytes();
        change();
    }

    void fontTableWord(const std::string& w, std::optional<long long> param) {
        if (w == "f" && param) {
            currentFont_ = int(std::clamp(*param, 0ll, 1000000ll));
            fonts_[currentFont_];
        } else if (w == "fcharset" && param && currentFont_ >= 0) {
            fonts_[currentFont_].codePage = codePageOfCharset(int(*param), documentCodePage_);
        } else if (w == "cpg" && param && currentFont_ >= 0) {
            fonts_[currentFont_].codePage = int(std::clamp(*param, 0ll, 100000ll));
        }
    }

    void colourTableWord(const std::string& w, long long p) {
        const int v = int(std::clamp(p, 0ll, 255ll));
        if (w == "red") colour_ = (colour_.value_or(0) & 0x00FFFF) | std::uint32_t(v) << 16;
        if (w == "green") colour_ = (colour_.value_or(0) & 0xFF00FF) | std::uint32_t(v) << 8;
        if (w == "blue") colour_ = (colour_.value_or(0) & 0xFFFF00) | std::uint32_t(v);
    }

    void pictureWord(const std::string& w, long long p) {
        if (!picture_) return;
        if (w == "pngblip") picture_->extension = "png";
        if (w == "jpegblip") picture_->extension = "jpeg";
        if (w == "emfblip") picture_->extension = "emf";
        // \wmetafileN: N is the mapping mode, which the metafile's own records set as well.
        if (w == "wmetafile") picture_->extension = "wmf";
        if (w == "picwgoal") picture_->widthGoal = int(std::clamp(p, 0ll, 1000000ll));
        if (w == "pichgoal") picture_->heightGoal = int(std::clamp(p, 0ll, 1000000ll));
        if (w == "picscalex") picture_->scaleX = int(std::clamp(p, 1ll, 10000ll));
        if (w == "picscaley") picture_->scaleY = int(std::clamp(p, 1ll, 10000ll));
    }

    void finishPicture() {
        Picture picture = std::move(*picture_);
        picture_.reset();
        if (picture.extension.empty() || picture.bytes.empty()) return;
        TextRun run;
        InlineImage image;
        image.bytes = std::move(picture.bytes);
        image.extension = picture.extension;
        // Goals are in twips (twenty to the point); zero leaves the picture at its own size.
        image.width = picture.widthGoal / 20.0 * picture.scaleX / 100.0;
        image.height = picture.heightGoal / 20.0 * picture.scaleY / 100.0;
        if (!makeDrawable(image)) return;
        run.image = std::move(image);
        paragraph_.runs.push_back(std::move(run));
    }

    // --- text

    void character(unsigned char c) {
        Destination d = state().destination;
        if (d == Destination::skip) return;
        if (d == Destination::picture) {
            const int v = hexValue(char(c));
            if (v < 0 || !picture_) return;
            if (picture_->highNibble)
                picture_->bytes.push_back(char(v << 4));
            else
                picture_->bytes.back() = char(picture_->bytes.back() | v);
            picture_->highNibble = !picture_->highNibble;
            return;
        }
        if (c == '\r' || c == '\n' || c == '\0') return;
        if (d == Destination::colourTable) {
            if (c == ';') {
                colours_.push_back(colour_);
                colour_.reset();
            }
            return;
        }
        if (skipFallback()) return;
        if (c == '\t') {
            text("\t");
            return;
        }
        if (c >= 0x80) {
            byte(c);
            return;
        }
        if (d == Destination::fontTable) {
            fontName(std::string(1, char(c)));
            return;
        }
        text(std::string(1, char(c)));
    }

    // A byte of the current code page; kept until the next other input so multi-byte characters
    // of East Asian code pages decode whole.
    void byte(unsigned char c) {
        const int page = codePage();
        if (!pendingBytes_.empty() && pendingPage_ != page) flushBytes();
        pendingPage_ = page;
        pendingBytes_.push_back(char(c));
    }

    void flushBytes() {
        if (pendingBytes_.empty()) return;
        std::string decoded = decoder_.decode(pendingPage_, pendingBytes_);
        // LibreOffice gives its symbol font (OpenSymbol) a Japanese character set but writes its
        // list bullets in the document's code page ("\'96" for an en dash): bytes the font's code
        // page can't read are read in the document's.
        if (pendingPage_ != documentCodePage_ && decoded.find("\uFFFD") != std::string::npos) {
            std::string inDocumentPage = decoder_.decode(documentCodePage_, pendingBytes_);
            if (inDocumentPage.find("\uFFFD") == std::string::npos) decoded = std::move(inDocumentPage);
        }
        pendingBytes_.clear();
        if (state().destination == Destination::fontTable)
            fontName(decoded);
        else
            emit(decoded);
    }

    int codePage() {
        const GroupState& s = state();
        const int font = s.destination == Destination::fontTable ? currentFont_ : s.chars.font;
        auto found = fonts_.find(font);
        if (found != fonts_.end() && found->second.codePage) return *found->second.codePage;
        return documentCodePage_;
    }

    void fontName(const std::string& piece) {
        if (currentFont_ < 0) return;
        Font& font = fonts_[currentFont_];
        if (font.named) return;
        for (char c : piece) {
            if (c == ';') {
                font.named = true;
                return;
            }
            font.name += c;
        }
    }

    void unicode(long long value) {
        flushBytes();
        const GroupState& s = state();
        if (s.destination != Destination::text && s.destination != Destination::fontTable) return;
        unicodeSkipLeft_ = s.unicodeSkip;
        // Parameters are signed 16-bit numbers; code points above U+FFFF come as surrogate pairs.
        unsigned code = unsigned(value < 0 ? value + 65536 : value) & 0xFFFF;
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate_ = code;
            return;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            if (!highSurrogate_) return;
            code = 0x10000 + ((*highSurrogate_ - 0xD800) << 10) + (code - 0xDC00);
        }
        highSurrogate_.reset();
        std::string utf8;
        appendUtf8(utf8, code);
        if (s.destination == Destination::fontTable)
            fontName(utf8);
        else
            emit(utf8);
    }

    void text(const std::string& utf8) {
        flushBytes();
        if (state().destination == Destination::text) emit(utf8);
    }

    // Appends visible text in the current character format.
    void emit(const std::string& visible) {
        const CharFormat& f = state().chars;
        if (f.hidden || visible.empty() || state().destination != Destination::text) return;
        auto font = fonts_.find(f.font);
        // Text in the Symbol font is read as the characters it shows ("\'b7" is a bullet).
        const bool symbolText = font != fonts_.end() && isSymbolFont(font->second.name);
        std::string utf8 = symbolText ? fromSymbolFont(visible) : visible;
        if (utf8.empty()) return;
        if (spaceAfterNoteMark_) {
            spaceAfterNoteMark_ = false;
            if (utf8.front() != ' ' && utf8.front() != '\t') utf8.insert(0, " ");
        }
        TextRun run;
        run.bold = f.bold;
        run.italic = f.italic;
        run.underline = f.underline;
        run.strike = f.strike;
        run.pointSize = f.halfPoints / 2.0;
        if (f.colour > 0 && size_t(f.colour) < colours_.size()) run.rgb = colours_[size_t(f.colour)];
        if (font != fonts_.end() && !symbolText) run.fontFamily = font->second.name;
        auto& runs = paragraph_.runs;
        if (!runs.empty() && !runs.back().image && sameFormat(runs.back(), run)) {
            runs.back().text += utf8;
        } else {
            run.text = utf8;
            runs.push_back(std::move(run));
        }
    }

    static bool sameFormat(const TextRun& a, const TextRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.strike == b.strike && a.pointSize == b.pointSize && a.rgb == b.rgb &&
               a.fontFamily == b.fontFamily;
    }

    // Ends the paragraph being built. A forced end (\par) keeps even an empty paragraph.
    void endParagraph(bool forced) {
        flushBytes();
        spaceAfterNoteMark_ = false;
        if (!forced && paragraph_.runs.empty()) return;
        if (!stack_.empty()) {
            paragraph_.alignment = state().para.alignment;
            paragraph_.pageBreakBefore = paragraph_.pageBreakBefore || state().para.pageBreakBefore;
        }
        paragraph_.pageBreakBefore = paragraph_.pageBreakBefore || pageBreakPending_;
        pageBreakPending_ = false;
        // A drop cap is a paragraph of its own holding the first letters of the next one: they
        // are one word again.
        if (!stack_.empty() && state().para.dropCap && !paragraph_.runs.empty()) {
            for (auto& run : paragraph_.runs)
                dropCap_.push_back(std::move(run));
            paragraph_ = TextParagraph{};
            return;
        }
        if (!dropCap_.empty() && !paragraph_.runs.empty()) {
            paragraph_.runs.insert(paragraph_.runs.begin(), std::make_move_iterator(dropCap_.begin()),
                                   std::make_move_iterator(dropCap_.end()));
            dropCap_.clear();
        }
        (note_     ? note_->paragraphs
         : margin_ ? margin_->paragraphs
                   : doc_.paragraphs)
            .push_back(std::move(paragraph_));
        paragraph_ = TextParagraph{};
    }

    void finishNote() {
        endParagraph(false);
        auto& notes = note_->endnote ? endnotes_ : footnotes_;
        for (auto& paragraph : note_->paragraphs)
            notes.push_back(std::move(paragraph));
        paragraph_ = std::move(note_->interrupted);
        note_.reset();
    }

    void finishMargin() {
        endParagraph(false);
        // Sections and first, left and right pages often repeat the same head: it is kept once.
        auto& kept = margin_->footer ? footers_ : headers_;
        if (std::find(margins_.begin(), margins_.end(), plainTextOf(margin_->paragraphs)) == margins_.end()) {
            margins_.push_back(plainTextOf(margin_->paragraphs));
            for (auto& paragraph : margin_->paragraphs)
                kept.push_back(std::move(paragraph));
        }
        paragraph_ = std::move(margin_->interrupted);
        margin_.reset();
    }

    static std::string plainTextOf(const std::vector<TextParagraph>& paragraphs) {
        std::string text;
        for (const auto& paragraph : paragraphs) {
            for (const auto& run : paragraph.runs)
                text += run.text;
            text += '\n';
        }
        return text;
    }

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<GroupState> stack_;
    bool groupStart_ = false;
    bool ignorable_ = false;
    int unicodeSkipLeft_ = 0;
    std::optional<unsigned> highSurrogate_;

    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    int currentFont_ = -1;
    std::map<int, Font> fonts_;
    std::vector<std::optional<std::uint32_t>> colours_;
    std::optional<std::uint32_t> colour_;
    std::optional<Picture> picture_;

    CodePageDecoder decoder_;
    std::string pendingBytes_;
    int pendingPage_ = 1252;

    RichText doc_;
    TextParagraph paragraph_;
    bool pageBreakPending_ = false;
    std::optional<Note> note_;
    int notesSeen_ = 0;
    bool spaceAfterNoteMark_ = false; // a note's own mark was just written
    std::vector<TextParagraph> footnotes_, endnotes_;
    std::optional<PageMargin> margin_;
    std::vector<TextParagraph> headers_, footers_;
    std::vector<std::string> margins_; // the text of each head and foot kept
    std::vector<TextRun> dropCap_;     // a drop cap waiting for the paragraph it begins
};
} // namespace

RichText readRtf(std::string_view bytes) {
    // RTF writers asked for a fragment rather than a whole document (pandoc without its standalone
    // option) leave out the document's group and header: such a file is read as a document's body.
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    const bool fragment = bytes.substr(0, 5) != "{\\rtf" && start != std::string_view::npos &&
                          (bytes.substr(start, 2) == "{\\" || bytes[start] == '\\');
    if (fragment) {
        const std::string whole = "{\\rtf1 " + std::string(bytes.substr(start)) + "}";
        return RtfParser(whole).parse();
    }
    return RtfParser(bytes).parse();
}
