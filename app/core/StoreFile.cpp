#include "StoreFile.h"

#include "Files.h"

namespace fs = std::filesystem;

namespace store_file {
std::optional<std::string> read(const fs::path& file, const std::string& label) {
    files::removeStaleSiblings(file);
    auto bytes = files::read(file);
    std::error_code error;
    if (!bytes && fs::symlink_status(file, error).type() != fs::file_type::not_found) keepAside(file, label);
    return bytes;
}

void keepAside(const fs::path& file, const std::string& label) {
    FileWriter::shared().keepAsideBeforeReplacing(file, label);
}

} // namespace store_file
