// The PDF module's Word conversion: the Word module's, loaded only for it, so that the other PDF
// actions never load the document writer (libzip, pugixml, QtCore). Linked into the PDF module in
// place of the converter's own definition of this function.
#include "ModuleEntry.h"
#include "ModuleLoader.h"
#include "ReportForwarding.h"
#include "actions/ActionError.h"
#include "actions/pdf/PdfTools.h"
#include "core/Files.h"

#include <climits>

std::filesystem::path pdfToWord(const std::filesystem::path& file) {
    auto entry = reinterpret_cast<PdfToWordEntry>(moduleEntry("pdfword", pdfToWordEntryName));
    if (!entry) throw ActionError("Couldn't open " + files::name(file));
    char result[PATH_MAX] = "";
    char message[1024] = "";
    if (entry(file.c_str(), result, sizeof result, message, sizeof message, forwardReport) != 0)
        throw ActionError(message);
    return result;
}
