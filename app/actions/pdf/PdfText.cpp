#include "PdfText.h"

#include "PdfDocument.h"
#include "PdfTools.h"
#include "TextChars.h"
#include "core/WorkReport.h"

#include "actions/OutputPath.h"
#include "core/Files.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <poppler-page.h>
#include <system_error>

namespace fs = std::filesystem;

bool isBlank(const std::string& utf8) {
    return text_chars::isBlank(utf8);
}

namespace {
std::string utf8(const poppler::ustring& text) {
    const auto bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// Letters and marks, leaving out white space and the direction marks poppler adds around
// right-to-left lines: what a page's text and its words have in common.
long visibleLength(const std::string& text) {
    return text_chars::visibleUnits(text);
}

// The page's words that follow the first `done` visible characters, in poppler's reading order:
// a space where poppler saw one, a line break where a word starts on another line or further left
// than the one before it (the first word too, measured from the last word left out).
std::string wordsAfter(const poppler::page& page, long done) {
    std::string text;
    std::optional<poppler::rectf> last;
    bool spaceAfterLast = false;
    for (const auto& word : page.text_list()) {
        const std::string letters = utf8(word.text());
        const poppler::rectf box = word.bbox();
        if (done > 0) {
            done -= visibleLength(letters);
        } else {
            if (last) {
                const double middle = box.y() + box.height() / 2;
                const bool sameLine = middle >= last->y() && middle <= last->bottom() && box.x() >= last->x();
                if (!sameLine)
                    text += '\n';
                else if (spaceAfterLast)
                    text += ' ';
            }
            text += letters;
        }
        last = box;
        spaceAfterLast = word.has_space_after();
    }
    return text;
}
} // namespace

std::string pageText(const poppler::page& page) {
    // The whole page is read, as pdftotext reads it, also where the crop box shows only a part of
    // it: a paper cropped to one word still gives all its words. An empty area means the crop box;
    // an area three times the media box's larger side around the crop box covers the media box
    // however the page is turned.
    poppler::rectf area;
    const poppler::rectf media = page.page_rect(poppler::media_box);
    const poppler::rectf crop = page.page_rect(poppler::crop_box);
    if (crop.width() < media.width() || crop.height() < media.height()) {
        const double side = std::max(media.width(), media.height());
        area = poppler::rectf(-side, -side, 3 * side, 3 * side);
    }
    std::string text = utf8(page.text(area, poppler::page::non_raw_non_physical_layout));
    if (!text.empty() && text.back() == '\f') {
        text.pop_back();
        return text;
    }
    // Poppler hands the text over as a C string: a U+0000 in it (marked text can carry one) ends
    // it there, without the form feed that closes every page's text. The rest of the page comes
    // from its words, which a U+0000 cuts short one word at a time.
    return text + wordsAfter(page, visibleLength(text));
}

std::string pdfText(const fs::path& file) {
    auto doc = openPDF(file);
    std::string text;
    refuseOversizedPages(file);
    const int count = doc->pages();
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        // One form feed between pages once there is text; blank pages before it add nothing.
        if (!text.empty()) text += '\f';
        text += pageText(*page);
        work_report::alive();
    }
    if (isBlank(text)) throw noTextFound();
    return text;
}

fs::path pdfToText(const fs::path& file) {
    const std::string text = pdfText(file);
    const fs::path destination = outputPath(file, "", "txt");
    files::writeNew(destination, [&](const fs::path& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        if (!out)
            throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                    "Couldn't write " + files::name(destination));
    });
    return destination;
}
