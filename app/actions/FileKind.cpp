#include "FileKind.h"

#include "UniformTypes.h"
#include "core/Files.h"

#include <set>

FileKind fileKind(const std::filesystem::path& file) {
    const auto ext = files::lowerExtension(file);
    static const std::set<std::string> documents = {"docx", "doc", "rtf", "rtfd", "txt",
                                                    "html", "htm", "odt", "md"};
    if (documents.count(ext)) return FileKind::document;
    const auto mime = uniformTypes::forExtension(ext);
    if (mime.empty()) return FileKind::other;
    using uniformTypes::conforms;
    if (conforms(mime, "application/pdf")) return FileKind::pdf;
    if (conforms(mime, "image/*")) return FileKind::image;
    if (conforms(mime, "video/*")) return FileKind::video;
    if (conforms(mime, "audio/*")) return FileKind::audio;
    return FileKind::other;
}

std::string toString(FileKind kind) {
    switch (kind) {
    case FileKind::image:
        return "image";
    case FileKind::pdf:
        return "pdf";
    case FileKind::document:
        return "document";
    case FileKind::video:
        return "video";
    case FileKind::audio:
        return "audio";
    case FileKind::other:
        return "other";
    }
    return "other";
}
