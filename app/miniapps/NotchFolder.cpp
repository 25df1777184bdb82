#include "NotchFolder.h"

#include "core/Xdg.h"

#include <system_error>

std::filesystem::path notchFolder() {
    auto folder = xdg::dataHome() / "Quillaby";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}
