#include "DocumentActions.h"

#include "DocumentConversion.h"
#include "actions/Catalogue.h"

namespace fs = std::filesystem;

namespace {
FileAction conversion(std::string id, std::string title, std::string symbol, DocumentType type,
                      std::string ext) {
    return {std::move(id), std::move(title), std::move(symbol),
            [type, ext](const Urls& files, const Progress&) {
                return eachQuietly(files, [&](const fs::path& file) { return documentTo(file, type, ext); });
            }};
}
} // namespace

void documentActions(const Urls& files, std::vector<FileAction>& out) {
    out.push_back({"pdf", "PDF", "doc.richtext",
                   [](const Urls& f, const Progress&) { return eachQuietly(f, documentToPDF); }});
    if (!allAre(files, "docx"))
        out.push_back(conversion("word", "Word", "doc.text", DocumentType::officeOpenXML, "docx"));
    if (!allAre(files, "txt"))
        out.push_back(conversion("text", "Text", "text.alignleft", DocumentType::plainText, "txt"));
}
