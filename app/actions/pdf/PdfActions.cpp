#include "PdfActions.h"

#include "PdfParts.h"
#include "PdfTools.h"
#include "actions/EachFile.h"

// Everything but the text goes through the parts, so that the text loads poppler alone.
Paths runPdfAction(const std::string& id, const Paths& files, const Progress& progress) {
    if (id == "merge") return {pdf_parts::mergePDFs(files, progress)};
    if (id == "shrink") return eachQuietly(files, pdf_parts::shrinkPDF);
    if (id == "images") return each(files, progress, pdf_parts::pdfToImages);
    if (id == "word") return eachQuietly(files, pdf_parts::pdfToWord);
    if (id == "text") return eachQuietly(files, pdfToText);
    noSuchConversion(id);
}
