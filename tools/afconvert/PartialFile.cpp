#include "PartialFile.h"

#include "Failure.h"
#include "core/Files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {
// The partial file's path for the signal handler, which may only use async-signal-safe calls.
char pendingPath[PATH_MAX] = {};

void removePendingAndDie(int signal) {
    if (pendingPath[0]) ::unlink(pendingPath);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void watchSignals() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(s, removePendingAndDie);
}
} // namespace

PartialFile::PartialFile(const std::filesystem::path& destination)
    : destination_(destination), partial_(files::temporarySibling(destination)) {
    std::error_code ec;
    if (std::filesystem::symlink_status(destination_, ec).type() != std::filesystem::file_type::not_found)
        throw Failure(files::name(destination_) + " exists already");
    if (partial_.native().size() < sizeof pendingPath) {
        watchSignals();
        std::strcpy(pendingPath, partial_.c_str());
    }
}

PartialFile::~PartialFile() {
    pendingPath[0] = 0;
    if (!committed_) ::unlink(partial_.c_str());
}

void PartialFile::commit() {
    if (::renameat2(AT_FDCWD, partial_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error == EEXIST) throw Failure(files::name(destination_) + " exists already");
        throw Failure("Couldn't write " + files::name(destination_) + ": " + std::strerror(error));
    }
    committed_ = true;
    pendingPath[0] = 0;
}
