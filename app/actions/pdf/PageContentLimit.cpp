#include "PageContentLimit.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Counts what flows through it and stops the flow once past the budget: qpdf's decoder then ends
// the stream early instead of unpacking the rest.
class Budget : public Pipeline {
public:
    explicit Budget(std::uint64_t left) : Pipeline("page content budget", nullptr), left_(left) {}
    void write(unsigned char const*, size_t len) override {
        if (!take(len)) throw std::length_error("over the page's budget");
    }
    void finish() override {}
    // Takes `bytes` from what is left; false, and nothing left, when they are more.
    bool take(std::uint64_t bytes) {
        if (bytes > left_) {
            left_ = 0;
            over_ = true;
            return false;
        }
        left_ -= bytes;
        return true;
    }
    bool over() const { return over_; }

private:
    std::uint64_t left_;
    bool over_ = false;
};

std::uint32_t big32(const std::string& d, size_t at) {
    return std::uint32_t(std::uint8_t(d[at])) << 24 | std::uint32_t(std::uint8_t(d[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(d[at + 2])) << 8 | std::uint32_t(std::uint8_t(d[at + 3]));
}

// The largest bitmap, in bytes, that the segments of embedded JBIG2 data declare (page information
// and region segments); the decoder makes bitmaps of those sizes before anything reads them.
std::uint64_t jbig2BitmapBytes(const std::string& d) {
    std::uint64_t largest = 0;
    size_t at = 0;
    for (int segments = 0; segments < 256 && at + 11 <= d.size(); ++segments) {
        const std::uint8_t flags = std::uint8_t(d[at + 4]);
        const int type = flags & 0x3f;
        size_t p = at + 5;
        const std::uint8_t referred = std::uint8_t(d[p]);
        int count = referred >> 5;
        if (count == 7) {
            if (p + 4 > d.size()) break;
            count = int(big32(d, p) & 0x1fffffff);
            p += 4 + size_t((count + 8) / 8);
        } else {
            p += 1;
        }
        const std::uint32_t number = big32(d, at);
        const size_t referenceSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
        p += size_t(count) * referenceSize;
        p += (flags & 0x40) ? 4 : 1; // page association
        if (p + 4 > d.size()) break;
        const std::uint32_t length = big32(d, p);
        p += 4;
        // Page information, and the region segments: each starts with a width and a height.
        const bool sized = type == 48 || (type >= 4 && type <= 7) || (type >= 20 && type <= 23) ||
                           (type >= 36 && type <= 43);
        if (sized && p + 8 <= d.size()) {
            const std::uint64_t w = big32(d, p), h = big32(d, p + 4);
            if (h != 0xffffffff) largest = std::max(largest, (w * h + 7) / 8);
        }
        if (length == 0xffffffff || p + length > d.size()) break;
        at = p + length;
    }
    return largest;
}

bool filteredBy(QPDFObjectHandle stream, const std::string& name) {
    auto filter = stream.getDict().getKey("/Filter");
    if (filter.isName()) return filter.getName() == name;
    if (filter.isArray())
        for (auto& f : filter.getArrayAsVector())
            if (f.isName() && f.getName() == name) return true;
    return false;
}

// Takes the stream's unpacked size from the budget; false once the budget is spent.
bool spend(QPDFObjectHandle stream, Budget& budget) {
    if (filteredBy(stream, "/JBIG2Decode")) {
        const auto raw = stream.getRawStreamData();
        return budget.take(
            jbig2BitmapBytes(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize())));
    }
    try {
        stream.pipeStreamData(&budget, 0, qpdf_dl_all, true, false);
    } catch (const std::exception&) {
        // A stream that fails to unpack gives the reader nothing to go on reading either.
    }
    return !budget.over();
}

// The page's content streams and those of the forms it draws, down through the forms' own
// resources, each stream once.
bool withinBudget(QPDFPageObjectHelper page, Budget& budget) {
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> resources{page.getAttribute("/Resources", false)};
    for (auto& content : page.getObjectHandle().getPageContents())
        if (content.isStream() && seen.insert(content.getObjGen()).second && !spend(content, budget))
            return false;
    while (!resources.empty()) {
        auto r = resources.back();
        resources.pop_back();
        if (!r.isDictionary()) continue;
        auto xobjects = r.getKey("/XObject");
        if (!xobjects.isDictionary()) continue;
        for (auto& [key, x] : xobjects.ditems()) {
            if (!x.isStream() || !x.getDict().getKey("/Subtype").isNameAndEquals("/Form")) continue;
            if (x.isIndirect() && !seen.insert(x.getObjGen()).second) continue;
            if (!spend(x, budget)) return false;
            resources.push_back(x.getDict().getKey("/Resources"));
        }
    }
    return true;
}
} // namespace

std::optional<int> pageOverContentLimit(const fs::path& file, std::uint64_t limit) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        int number = 0;
        for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            ++number;
            Budget budget(limit);
            if (!withinBudget(page, budget)) return number;
        }
    } catch (const std::exception&) {
        // qpdf can't read the file: poppler's reading of it stands as it is.
    }
    return std::nullopt;
}
