#include "ScratchFolder.h"

#include "core/Uuid.h"
#include "core/WorkReport.h"

#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) throw std::system_error(ec, "Couldn't find the temporary folder");
    path_ = base / Uuid::random().string();
    work_report::temporary(path_);
    fs::create_directories(path_, ec);
    if (ec) throw std::system_error(ec, "Couldn't create a temporary folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}
