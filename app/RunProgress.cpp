#include "RunProgress.h"

#include "core/WorkReport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

Progress progressLines(std::function<void(const std::string& line)> alsoTo) {
    const char* named = std::getenv(work_report::descriptorVariable);
    if (!named || !*named) return [](double) {};
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 1 << 20 || ::fcntl(int(fd), F_GETFD) == -1) return [](double) {};
    // A caller that has gone away must not end the run with a signal.
    ::signal(SIGPIPE, SIG_IGN);
    // Every report of the run goes there, the converters' own (temporaries, signs of life) included.
    work_report::install([fd = int(fd), alsoTo = std::move(alsoTo)](const std::string& line) {
        if (alsoTo) alsoTo(line);
        size_t done = 0;
        while (done < line.size()) {
            const auto n = ::write(fd, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += size_t(n);
        }
    });
    return [](double fraction) { work_report::progress(std::clamp(fraction, 0.0, 1.0)); };
}
