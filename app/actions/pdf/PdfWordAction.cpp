#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/Catalogue.h"

// Apart from the other PDF entries, so that a program that offers only this one links only the
// Word conversion (poppler and the document writer), not the renderers of the others.
FileAction pdfWordAction() {
    return {"word", "Word", "doc.text",
            [](const Urls& f, const Progress&) { return eachQuietly(f, pdfToWord); }};
}

void pdfWordActions(const Urls&, std::vector<FileAction>& out) {
    out.push_back(pdfWordAction());
}
