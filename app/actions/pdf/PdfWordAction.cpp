#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/EachFile.h"

Urls runPdfWordAction(const std::string& id, const Urls& files, const Progress&) {
    if (id != "word") noSuchConversion(id);
    return eachQuietly(files, pdfToWord);
}
