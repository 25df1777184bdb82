#include "DocumentActions.h"

#include "DocumentConversion.h"
#include "actions/EachFile.h"

namespace fs = std::filesystem;

namespace {
Paths convertEach(const Paths& files, DocumentType type, const std::string& ext) {
    return eachQuietly(files, [&](const fs::path& file) { return documentTo(file, type, ext); });
}
} // namespace

Paths runDocumentAction(const std::string& id, const Paths& files, const Progress&) {
    if (id == "pdf") return eachQuietly(files, documentToPDF);
    if (id == "word") return convertEach(files, DocumentType::officeOpenXML, "docx");
    if (id == "text") return convertEach(files, DocumentType::plainText, "txt");
    noSuchConversion(id);
}
