#include "PdfParts.h"

#include "actions/ActionError.h"
#include "core/BundlePart.h"
#include "core/Files.h"

namespace fs = std::filesystem;

namespace pdf_parts {
namespace {
template <class Function>
Function& required(const char* part, const char* name, const std::string& unavailable) {
    auto* function = bundle_part::function<Function>(part, name);
    if (!function) throw ActionError(unavailable);
    return *function;
}
} // namespace

bool wantsPassword(const fs::path& file) {
    auto* function = bundle_part::function<WantsPassword>(qpdf, wantsPasswordName);
    return function && function(file);
}

std::optional<std::string> pagesRewritten(const fs::path& file) {
    auto* function = bundle_part::function<PdfCopy>(qpdf, pagesRewrittenName);
    return function ? function(file) : std::nullopt;
}

std::optional<std::string> fieldsUnshared(const fs::path& file) {
    auto* function = bundle_part::function<PdfCopy>(qpdf, fieldsUnsharedName);
    return function ? function(file) : std::nullopt;
}

std::optional<int> pageOverContentLimit(const fs::path& file, std::uint64_t limit) {
    auto* function = bundle_part::function<PageOverLimit>(qpdf, pageOverLimitName);
    return function ? function(file, limit) : std::nullopt;
}

fs::path mergePDFs(const Paths& files, const Progress& progress) {
    return required<Merge>(qpdf, mergeName, "Couldn't save the merged PDF")(files, progress);
}

Paths pdfToImages(const fs::path& file, const Progress& progress) {
    return required<PageImages>(images, pageImagesName, "Couldn't open " + files::name(file))(file, progress);
}

fs::path shrinkPDF(const fs::path& file) {
    return required<FileConversion>(shrink, shrinkName, "Couldn't shrink " + files::name(file))(file);
}

fs::path pdfToWord(const fs::path& file) {
    return required<FileConversion>(word, wordName, "Couldn't open " + files::name(file))(file);
}
} // namespace pdf_parts
