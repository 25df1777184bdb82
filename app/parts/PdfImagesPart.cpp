// The pages of PDFs as pictures: poppler's cairo renderer and libjpeg.
#include "actions/pdf/PdfParts.h"
#include "actions/pdf/PdfTools.h"
#include "core/BundlePart.h"

QUILLABY_PART_FUNCTION pdf_parts::PageImages quillabyPdfToImages;

Paths quillabyPdfToImages(const std::filesystem::path& file, const Progress& progress) {
    return pdfToImages(file, progress);
}
