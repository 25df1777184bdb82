// The text module's qpdf: the repair module's, loaded only for a PDF that poppler can't open or
// whose first page it can't create, or that may have a form, so that reading the text of most files
// never loads qpdf. Linked into the text module in place of the converters' own definitions of
// these functions.
#include "ModuleEntry.h"
#include "ModuleLoader.h"
#include "actions/pdf/PageContentLimit.h"
#include "actions/pdf/PdfDocument.h"

namespace {
std::optional<std::string> copyThroughModule(const char* entryName, const std::filesystem::path& file) {
    auto entry = reinterpret_cast<PdfCopyEntry>(moduleEntry("pdfrepair", entryName));
    std::string bytes;
    const auto take = [](const char* data, std::size_t size, void* context) {
        static_cast<std::string*>(context)->assign(data, size);
    };
    if (!entry || entry(file.c_str(), take, &bytes) != 0) return std::nullopt;
    return bytes;
}
} // namespace

bool qpdfWantsPassword(const std::filesystem::path& file) {
    auto entry = reinterpret_cast<PdfWantsPasswordEntry>(moduleEntry("pdfrepair", pdfWantsPasswordEntryName));
    return entry && entry(file.c_str()) == 1;
}

std::optional<std::string> pagesRewritten(const std::filesystem::path& file) {
    return copyThroughModule(pdfPagesRewrittenEntryName, file);
}

std::optional<std::string> fieldsUnshared(const std::filesystem::path& file) {
    return copyThroughModule(pdfFieldsUnsharedEntryName, file);
}

std::optional<int> pageOverContentLimit(const std::filesystem::path& file, std::uint64_t limit) {
    auto entry = reinterpret_cast<PdfPageOverLimitEntry>(moduleEntry("pdfrepair", pdfPageOverLimitEntryName));
    const int page = entry ? entry(file.c_str(), limit) : 0;
    return page > 0 ? std::optional<int>(page) : std::nullopt;
}
