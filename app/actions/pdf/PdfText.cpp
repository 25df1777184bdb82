#include "PdfText.h"

#include "PdfDocument.h"
#include "PdfTools.h"
#include "core/WorkReport.h"

#include "actions/OutputUrl.h"
#include "core/Files.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <poppler-page.h>
#include <system_error>

namespace fs = std::filesystem;

bool isBlank(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (!std::isspace(c)) return false;
            ++i;
            continue;
        }
        // Qt knows every Unicode space, such as the no-break spaces PDFs are fond of.
        const size_t length = std::min(utf8.size() - i, size_t(c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2));
        if (!QString::fromUtf8(utf8.data() + i, qsizetype(length)).trimmed().isEmpty()) return false;
        i += length;
    }
    return true;
}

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
    auto bytes = page.text(area, poppler::page::non_raw_non_physical_layout).to_utf8();
    std::string text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() == '\f') text.pop_back();
    return text;
}

std::string pdfText(const fs::path& file) {
    auto doc = openPDF(file);
    std::string text;
    const int count = doc->pages();
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        // One form feed between pages once there is text; blank pages before it add nothing.
        if (!text.empty()) text += '\f';
        text += pageText(*page);
        work_report::alive();
    }
    if (isBlank(text)) throw noTextFound(file);
    return text;
}

fs::path pdfToText(const fs::path& file) {
    const std::string text = pdfText(file);
    const fs::path destination = outputURL(file, "", "txt");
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
