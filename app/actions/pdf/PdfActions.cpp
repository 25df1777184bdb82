#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/EachFile.h"

Paths runPdfAction(const std::string& id, const Paths& files, const Progress& progress) {
    if (id == "merge") return {mergePDFs(files, progress)};
    if (id == "shrink") return eachQuietly(files, shrinkPDF);
    if (id == "images") return each(files, progress, pdfToImages);
    if (id == "word") return runPdfWordAction(id, files, progress);
    if (id == "text") return runPdfTextAction(id, files, progress);
    noSuchConversion(id);
}
