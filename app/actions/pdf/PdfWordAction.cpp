#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/EachFile.h"

Paths runPdfWordAction(const std::string& id, const Paths& files, const Progress&) {
    if (id != "word") noSuchConversion(id);
    return eachQuietly(files, pdfToWord);
}
