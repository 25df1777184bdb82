#include "PdfRichText.h"

#include "PdfDocument.h"
#include "PdfText.h"
#include "core/Ascii.h"
#include "core/WorkReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <poppler-page.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {
struct Style {
    bool bold = false;
    bool italic = false;
    double size = 0;
    bool operator==(const Style&) const = default;
};

bool contains(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

// Poppler reports the font's name and size; weight and slant are read from the name, as embedded
// fonts carry them there ("ABCDEF+Helvetica-BoldOblique").
Style styleOf(const poppler::text_box& word) {
    Style style;
    if (!word.has_font_info()) return style;
    std::string name = word.get_font_name();
    if (auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    name = ascii::lowered(std::move(name));
    style.bold = contains(name, "bold") || contains(name, "black") || contains(name, "heavy") ||
                 contains(name, "semibold") || contains(name, "demi");
    style.italic = contains(name, "italic") || contains(name, "oblique");
    style.size = std::round(word.get_font_size() * 2) / 2; // half points, as Word keeps them
    return style;
}

void append(TextParagraph& paragraph, const std::string& text, const Style& style, Style& last) {
    if (paragraph.runs.empty() || !(style == last)) {
        TextRun run;
        run.bold = style.bold;
        run.italic = style.italic;
        if (style.size > 0) run.pointSize = style.size;
        paragraph.runs.push_back(std::move(run));
        last = style;
    }
    paragraph.runs.back().text += text;
}

std::string utf8(const poppler::ustring& text) {
    auto bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// The styles of the page's words by their text, in the order poppler lists them, so that a word
// met again takes the style of its next occurrence.
using Styles = std::map<std::string, std::deque<Style>>;

Styles stylesOf(const poppler::page& page) {
    Styles styles;
    for (auto& word : page.text_list(poppler::page::text_list_include_font))
        styles[utf8(word.text())].push_back(styleOf(word));
    return styles;
}

// Appends the page's lines as paragraphs; returns whether the page had any text. Words, spaces
// and reading order are the text conversion's; fonts and sizes come from the words poppler lists.
bool appendPage(RichText& rich, const poppler::page& page) {
    const std::string text = pageText(page);
    if (isBlank(text)) return false;
    Styles styles = stylesOf(page);
    Style last;
    std::vector<TextParagraph> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) {
        lines.emplace_back();
        size_t at = 0;
        while (at < line.size()) {
            const size_t start = line.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            if (start > at && !lines.back().runs.empty())
                append(lines.back(), line.substr(at, start - at), last, last);
            const size_t end = std::min(line.find(' ', start), line.size());
            const std::string word = line.substr(start, end - start);
            Style style = last;
            if (auto found = styles.find(word); found != styles.end() && !found->second.empty()) {
                style = found->second.front();
                found->second.pop_front();
            }
            append(lines.back(), word, style, last);
            at = end;
        }
    }
    // Blank lines between blocks stay; those at the page's ends add nothing.
    auto blank = [](const TextParagraph& p) { return p.runs.empty(); };
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    rich.paragraphs.insert(rich.paragraphs.end(), first, lines.end());
    return true;
}
} // namespace

RichText pdfRichText(const fs::path& file) {
    auto doc = openPDF(file);
    RichText rich;
    refuseOversizedPages(file);
    bool gathered = false;
    std::string plain;
    const int count = doc->pages();
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        const size_t first = rich.paragraphs.size();
        const bool hasText = appendPage(rich, *page);
        work_report::alive();
        if (gathered) {
            if (rich.paragraphs.size() == first) rich.paragraphs.emplace_back();
            rich.paragraphs[first].pageBreakBefore = true;
        }
        gathered = gathered || hasText;
    }
    for (auto& paragraph : rich.paragraphs)
        for (auto& run : paragraph.runs)
            plain += run.text;
    if (isBlank(plain)) throw noTextFound();
    return rich;
}
