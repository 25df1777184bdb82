#include "FileKind.h"

#include "UniformTypes.h"
#include "core/Files.h"

#include <fstream>
#include <map>
#include <set>

namespace {
// Extensions the shared MIME database misses or reads otherwise than the people who drop them:
// Core Audio files, JFIF pictures, HEIF image sequences, MPEG-2 video streams, iPhone ringtones.
const std::map<std::string, FileKind>& ownKinds() {
    static const std::map<std::string, FileKind> kinds = {{"caf", FileKind::audio},
                                                          {"m4r", FileKind::audio},
                                                          {"jfif", FileKind::image},
                                                          {"heics", FileKind::image},
                                                          {"m2v", FileKind::video}};
    return kinds;
}

// ".ts" is both a Qt translation (XML) and an MPEG transport stream; only the first bytes tell.
bool isXml(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    std::string start(head, size_t(in.gcount()));
    if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
    const auto first = start.find_first_not_of(" \t\r\n");
    return first != std::string::npos && start[first] == '<';
}
} // namespace

std::filesystem::path withoutTrailingSeparators(std::filesystem::path file) {
    while (file.has_relative_path() && !file.has_filename())
        file = file.parent_path();
    return file;
}

FileKind fileKind(const std::filesystem::path& given) {
    const auto file = withoutTrailingSeparators(given);
    const auto ext = files::lowerExtension(file);
    static const std::set<std::string> documents = {"docx", "doc", "rtf", "rtfd", "txt",
                                                    "html", "htm", "odt", "md"};
    if (documents.count(ext)) return FileKind::document;
    if (auto own = ownKinds().find(ext); own != ownKinds().end()) return own->second;
    if (ext == "ts") return isXml(file) ? FileKind::other : FileKind::video;
    const auto mime = uniform_types::forExtension(ext);
    if (mime.empty()) return FileKind::other;
    using uniform_types::conforms;
    if (conforms(mime, "application/pdf")) return FileKind::pdf;
    if (conforms(mime, "image/*")) return FileKind::image;
    if (conforms(mime, "video/*")) return FileKind::video;
    if (conforms(mime, "audio/*")) return FileKind::audio;
    return FileKind::other;
}
