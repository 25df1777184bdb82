#include "RunProgress.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

Progress progressLines() {
    const char* named = std::getenv("QUILLABY_PROGRESS_FD");
    if (!named || !*named) return [](double) {};
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 1 << 20 || ::fcntl(int(fd), F_GETFD) == -1) return [](double) {};
    return [fd = int(fd)](double fraction) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "progress %.3f\n",
                                    fraction < 0   ? 0
                                    : fraction > 1 ? 1
                                                   : fraction);
        // One write of a short line: lines from several threads never interleave on a pipe.
        [[maybe_unused]] auto written = ::write(fd, line, size_t(n));
    };
}
