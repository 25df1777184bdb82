#pragma once
#include "actions/FileAction.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The PDF work that needs more than poppler, in parts of its own (core/BundlePart.h) so that reading
// the text of a PDF loads poppler alone: qpdf ("pdfqpdf": merging, and the rare file poppler can't
// read by itself), the page renderer ("pdfimages": cairo, libjpeg), the image recompression
// ("pdfshrink": libvips) and the document writer ("pdfword": libzip, pugixml, QtCore).
namespace pdf_parts {
// The functions each part exports, under the names below.
using WantsPassword = bool(const std::filesystem::path& file);
using PdfCopy = std::optional<std::string>(const std::filesystem::path& file);
using PageOverLimit = std::optional<int>(const std::filesystem::path& file, std::uint64_t limit);
using Merge = std::filesystem::path(const Paths& files, const Progress& progress);
using FileConversion = std::filesystem::path(const std::filesystem::path& file);
using PageImages = Paths(const std::filesystem::path& file, const Progress& progress);

inline constexpr const char* qpdf = "pdfqpdf";
inline constexpr const char* wantsPasswordName = "quillabyQpdfWantsPassword";
inline constexpr const char* pagesRewrittenName = "quillabyQpdfPagesRewritten";
inline constexpr const char* fieldsUnsharedName = "quillabyQpdfFieldsUnshared";
inline constexpr const char* pageOverLimitName = "quillabyQpdfPageOverContentLimit";
inline constexpr const char* mergeName = "quillabyMergePdfs";
inline constexpr const char* images = "pdfimages";
inline constexpr const char* pageImagesName = "quillabyPdfToImages";
inline constexpr const char* shrink = "pdfshrink";
inline constexpr const char* shrinkName = "quillabyShrinkPdf";
inline constexpr const char* word = "pdfword";
inline constexpr const char* wordName = "quillabyPdfToWord";

// qpdf's answers through its part. Without the part they are those of a file qpdf can't read
// either: no password asked, no copy, no page over the limit.
bool wantsPassword(const std::filesystem::path& file);
std::optional<std::string> pagesRewritten(const std::filesystem::path& file);
std::optional<std::string> fieldsUnshared(const std::filesystem::path& file);
std::optional<int> pageOverContentLimit(const std::filesystem::path& file, std::uint64_t limit);

// The actions carried out in a part (PdfTools.h); without the part, an ActionError.
std::filesystem::path mergePDFs(const Paths& files, const Progress& progress);
Paths pdfToImages(const std::filesystem::path& file, const Progress& progress);
std::filesystem::path shrinkPDF(const std::filesystem::path& file);
std::filesystem::path pdfToWord(const std::filesystem::path& file);
} // namespace pdf_parts
