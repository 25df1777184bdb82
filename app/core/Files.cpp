#include "Files.h"

#include "Uuid.h"
#include "WorkReport.h"
#include "core/Ascii.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace files {

std::string name(const fs::path& p) {
    auto n = p.filename().string();
    if (n.empty()) n = p.parent_path().filename().string();
    return n;
}

std::string lowerExtension(const fs::path& p) {
    auto e = p.extension().string();
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    return ascii::lowered(e);
}

std::string withTilde(const fs::path& p, const fs::path& home) {
    std::string path = p.string();
    std::string root = home.string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty() || root == "/" || !path.starts_with(root)) return path;
    if (path.size() == root.size()) return "~";
    if (path[root.size()] != '/') return path;
    return "~" + path.substr(root.size());
}

fs::path temporarySibling(const fs::path& destination) {
    auto stem = destination.stem().string();
    auto ext = destination.extension().string();
    auto tag = Uuid::random().string().substr(0, 8);
    return destination.parent_path() / ("." + stem + ".partial-" + tag + ext);
}

void writeNew(const fs::path& destination, const std::function<void(const fs::path&)>& write) {
    auto temporary = temporarySibling(destination);
    // A child process that dies half-way cannot clean up; the one that started it can.
    work_report::temporary(temporary);
    try {
        write(temporary);
        // renameat2 with RENAME_NOREPLACE: never replace a file that appeared meanwhile.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "Couldn't move the result into place: " + name(destination));
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        throw;
    }
}

bool replaceAtomically(const fs::path& destination, std::string_view bytes) {
    auto temporary = temporarySibling(destination);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), destination.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

std::optional<std::string> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}
} // namespace files
