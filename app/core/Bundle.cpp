#include "Bundle.h"

#include <mutex>

namespace bundle {
namespace fs = std::filesystem;
namespace {
std::mutex mutex;
fs::path overridden;
} // namespace

fs::path root() {
    {
        std::lock_guard lock(mutex);
        if (!overridden.empty()) return overridden;
    }
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().parent_path() / "lib" / "quillaby";
}

fs::path helpers() {
    return root() / "Helpers";
}
fs::path resources() {
    return root() / "Resources";
}

void setRoot(const fs::path& r) {
    std::lock_guard lock(mutex);
    overridden = r;
}
} // namespace bundle
