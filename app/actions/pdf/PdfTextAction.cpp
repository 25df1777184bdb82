#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/EachFile.h"

Urls runPdfTextAction(const std::string& id, const Urls& files, const Progress&) {
    if (id != "text") noSuchConversion(id);
    return eachQuietly(files, pdfToText);
}
