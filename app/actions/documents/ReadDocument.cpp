#include "DocumentConversion.h"

#include "DocxReader.h"
#include "FormatError.h"
#include "HtmlReader.h"
#include "OdtReader.h"
#include "PasswordProtection.h"
#include "PlainTextReader.h"
#include "RtfReader.h"
#include "TextDocumentConversion.h"
#include "WordBinaryReader.h"
#include "actions/ActionError.h"
#include "core/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::runtime_error couldNotOpen(const fs::path& file, const std::string& reason) {
    return std::runtime_error("The file “" + files::name(file) + "” couldn’t be opened because " + reason);
}

// Why a file could not be opened, in words.
std::string reason(int error) {
    if (error == ENOENT || error == ENOTDIR) return "there is no such file";
    if (error == EACCES || error == EPERM) return "you don’t have permission to view it";
    return std::strerror(error);
}

// The file's bytes. A RTFD document is a folder whose text is TXT.rtf.
std::string contents(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) throw couldNotOpen(file, reason(ec ? ec.value() : ENOENT));
    fs::path source = file;
    if (fs::is_directory(status) && files::lowerExtension(file) == "rtfd") source = file / "TXT.rtf";
    // Only regular files: a pipe or a device under a document's name would never end.
    if (!fs::is_regular_file(source, ec)) throw couldNotOpen(file, "it isn’t in the correct format");
    std::ifstream in(source, std::ios::binary);
    if (!in) throw couldNotOpen(file, reason(errno));
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw couldNotOpen(file, "it couldn’t be read");
    return out.str();
}

bool isHtml(const std::string& ext) {
    return ext == "html" || ext == "htm";
}

RichText richTextOf(const fs::path& file, const std::string& ext) {
    // Missing and unreadable files get the same messages whatever their kind. An empty file (as
    // file managers' "new document" makes) is an empty document.
    const std::string bytes = contents(file);
    if (bytes.empty()) return {};
    if ((ext == "doc" || ext == "docx" || ext == "odt") && isPasswordProtected(bytes))
        throw ActionError(files::name(file) + " is password-protected");
    if (ext == "doc") return readWordBinary(file, bytes);
    if (ext == "txt" || ext == "md") return readPlainText(bytes);
    if (ext == "docx") return readDocx(bytes);
    if (ext == "odt") return readOdt(bytes);
    if (ext == "rtf" || ext == "rtfd") return readRtf(bytes);
    throw FormatError();
}

std::unique_ptr<QTextDocument> htmlOf(const fs::path& file) {
    const std::string bytes = contents(file);
    return readHtml(QByteArray(bytes.data(), qsizetype(bytes.size())), file);
}
} // namespace

std::unique_ptr<QTextDocument> readDocument(const fs::path& file) {
    const std::string ext = files::lowerExtension(file);
    try {
        if (isHtml(ext)) return htmlOf(file);
        auto doc = toTextDocument(richTextOf(file, ext));
        if (ext == "txt" || ext == "md") showCharactersAsWritten(*doc);
        return doc;
    } catch (const FormatError& e) {
        throw couldNotOpen(file, e.what());
    }
}

RichText readRichText(const fs::path& file) {
    const std::string ext = files::lowerExtension(file);
    try {
        if (isHtml(ext)) return fromTextDocument(*htmlOf(file));
        return richTextOf(file, ext);
    } catch (const FormatError& e) {
        throw couldNotOpen(file, e.what());
    }
}
