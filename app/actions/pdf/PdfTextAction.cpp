#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/EachFile.h"

Paths runPdfTextAction(const std::string& id, const Paths& files, const Progress&) {
    if (id != "text") noSuchConversion(id);
    return eachQuietly(files, pdfToText);
}
