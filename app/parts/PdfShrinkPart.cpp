// Shrinking PDFs: their images recompressed with libvips.
#include "actions/pdf/PdfParts.h"
#include "actions/pdf/PdfTools.h"
#include "core/BundlePart.h"

QUILLABY_PART_FUNCTION pdf_parts::FileConversion quillabyShrinkPdf;

std::filesystem::path quillabyShrinkPdf(const std::filesystem::path& file) {
    return shrinkPDF(file);
}
