#include "Files.h"

#include "Uuid.h"
#include "WorkReport.h"
#include "core/Ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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

namespace {
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}
} // namespace

bool replaceAtomically(const fs::path& destination, std::string_view bytes, unsigned mode) {
    auto temporary = temporarySibling(destination);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), destination.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool writeFile(const fs::path& file, std::string_view bytes, unsigned mode) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode_t(mode));
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(file.c_str());
    return ok;
}

std::optional<fs::path> keepAside(const fs::path& file, const std::string& label) {
    std::error_code error;
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return fs::path();
    const std::string stem = file.stem().string() + " (" + label + ")";
    for (int n = 1; n < 10000; ++n) {
        const fs::path aside =
            file.parent_path() / (stem + (n > 1 ? " " + std::to_string(n) : "") + file.extension().string());
        // RENAME_NOREPLACE: a copy kept earlier, or one that appears meanwhile, is never replaced.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

void removeStaleSiblings(const fs::path& destination, std::chrono::seconds age) {
    const std::string head = "." + destination.stem().string() + ".partial-";
    const std::string tail = destination.extension().string();
    constexpr std::size_t tagLength = 8; // as temporarySibling makes it
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    const auto cutoff = std::chrono::system_clock::now() - age;
    std::error_code error;
    for (fs::directory_iterator it(destination.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != head.size() + tagLength + tail.size() || !name.starts_with(head) ||
            !name.ends_with(tail) ||
            !std::all_of(name.begin() + long(head.size()), name.end() - long(tail.size()), isHex))
            continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const auto changed = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
        if (changed < cutoff) ::unlink(it->path().c_str());
    }
}

void createFolder(const fs::path& folder, unsigned mode) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    ::mkdir(folder.c_str(), mode_t(mode));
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
