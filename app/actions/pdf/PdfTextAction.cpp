#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/Catalogue.h"

// Apart from the other PDF entries, so that a program that offers only this one links only the
// text conversion (poppler), not the renderers and writers of the others.
FileAction pdfTextAction() {
    return {"text", "Text", "text.alignleft",
            [](const Urls& f, const Progress&) { return eachQuietly(f, pdfToText); }};
}

void pdfTextActions(const Urls&, std::vector<FileAction>& out) {
    out.push_back(pdfTextAction());
}
