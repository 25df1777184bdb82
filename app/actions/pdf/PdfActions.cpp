#include "PdfActions.h"

#include "PdfTools.h"
#include "actions/Catalogue.h"

void pdfActions(const Urls& files, std::vector<FileAction>& out) {
    if (files.size() >= 2)
        out.push_back({"merge", "Merge", "square.stack.3d.down.right",
                       [](const Urls& f, const Progress& p) { return Urls{mergePDFs(f, p)}; }});
    out.push_back({"shrink", "Shrink", "arrow.down.right.and.arrow.up.left",
                   [](const Urls& f, const Progress&) { return eachQuietly(f, shrinkPDF); }});
    out.push_back({"images", "Images", "photo.on.rectangle",
                   [](const Urls& f, const Progress& p) { return each(f, p, pdfToImages); }});
    out.push_back(pdfWordAction());
    out.push_back(pdfTextAction());
}
