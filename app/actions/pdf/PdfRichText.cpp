#include "PdfRichText.h"

#include "PdfDocument.h"
#include "PdfText.h"
#include "core/WorkReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <poppler-page.h>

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
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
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

// A word starts a new line when it is not beside the previous one: its middle lies outside the
// previous word's height, or it lies to the left of it.
bool startsLine(const poppler::rectf& previous, const poppler::rectf& word) {
    const double middle = (word.top() + word.bottom()) / 2;
    return middle < previous.top() || middle > previous.bottom() || word.left() < previous.left();
}

std::string utf8(const poppler::ustring& text) {
    auto bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// Appends the page's lines as paragraphs; returns whether the page had any text.
bool appendPage(RichText& rich, const poppler::page& page) {
    const std::vector<poppler::text_box> words = page.text_list(poppler::page::text_list_include_font);
    const poppler::text_box* previous = nullptr;
    Style last;
    for (auto& word : words) {
        const Style style = styleOf(word);
        if (!previous || startsLine(previous->bbox(), word.bbox())) {
            rich.paragraphs.emplace_back();
        } else if (previous->has_space_after()) {
            append(rich.paragraphs.back(), " ", last, last);
        }
        append(rich.paragraphs.back(), utf8(word.text()), style, last);
        previous = &word;
    }
    return !words.empty();
}
} // namespace

RichText pdfRichText(const fs::path& file) {
    auto doc = openPDF(file);
    RichText rich;
    bool gathered = false;
    std::string plain;
    const int count = doc->pages();
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        const size_t first = rich.paragraphs.size();
        const bool hasText = appendPage(rich, *page);
        workReport::alive();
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
