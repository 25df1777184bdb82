#include "DocumentConversion.h"

#include "PlainTextWriter.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace {
void writeBytes(const std::string& bytes, const fs::path& destination) {
    try {
        files::writeNew(destination, [&](const fs::path& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            out.close();
            if (!out) throw std::runtime_error(std::strerror(errno));
        });
    } catch (const std::exception& e) {
        throw std::runtime_error("Couldn't write " + files::name(destination) + ": " + e.what());
    }
}
} // namespace

fs::path documentTo(const fs::path& file, DocumentType type, const std::string& ext) {
    const RichText text = readRichText(file);
    const fs::path result = outputPath(file, "", ext);
    // The whole result is made before anything is written, and written under a temporary name, so
    // a failure leaves no half-written file.
    switch (type) {
    case DocumentType::officeOpenXML:
        writeDocx(text, result);
        break;
    case DocumentType::plainText:
        writeBytes(plainText(text), result);
        break;
    }
    return result;
}
