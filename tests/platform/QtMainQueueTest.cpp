// The application's main queue: its clock, and posts that come while the application ends.
#include "platform/QtMainQueue.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLONE_NEWTIME
#define CLONE_NEWTIME 0x00000080
#endif

namespace {
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// In a child process inside a new time namespace whose boot-time clock runs `slept` seconds ahead of
// its monotonic clock, as on a machine that was suspended that long: the queue's now minus the
// monotonic clock. None where the system allows no such namespace. Only calls that are safe after
// fork run in the children.
std::optional<double> aheadOfMonotonicAfterSleeping(long slept) {
    int answer[2];
    if (pipe(answer) != 0) return std::nullopt;
    const pid_t middle = fork();
    if (middle == 0) {
        close(answer[0]);
        // The offsets can be set only before a process enters the namespace: the namespace is for
        // this process's children. Without the right to make one, a user namespace may give it.
        if (unshare(CLONE_NEWTIME) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWTIME) != 0) _exit(1);
        char offsets[64];
        const int length = snprintf(offsets, sizeof offsets, "boottime %ld 0", slept);
        const int file = open("/proc/self/timens_offsets", O_WRONLY);
        if (file < 0 || write(file, offsets, std::size_t(length)) != length) _exit(1);
        close(file);
        const pid_t inner = fork();
        if (inner == 0) {
            const QtMainQueue queue;
            const double ahead = queue.now() - seconds(CLOCK_MONOTONIC);
            _exit(write(answer[1], &ahead, sizeof ahead) == sizeof ahead ? 0 : 1);
        }
        int status = 0;
        if (inner > 0) waitpid(inner, &status, 0);
        _exit(0);
    }
    close(answer[1]);
    double ahead = NAN;
    const ssize_t got = middle > 0 ? read(answer[0], &ahead, sizeof ahead) : -1;
    close(answer[0]);
    if (middle > 0) waitpid(middle, nullptr, 0);
    if (got != sizeof ahead) return std::nullopt;
    return ahead;
}
} // namespace

TEST(QtMainQueue, NowIncludesTheTimeTheMachineWasSuspended) {
    const auto ahead = aheadOfMonotonicAfterSleeping(600);
    if (!ahead) GTEST_SKIP() << "this system allows no time namespace, which stands for a suspend here";
    EXPECT_NEAR(*ahead, 600, 1) << "ten minutes asleep are ten minutes on the queue's clock";
}

// At quit, workers nobody waits for may still post while the application object is destroyed.
// Each run of the probe ends an application under four posting threads; before the queue followed
// the application's end, most runs left blocks handed to the dying application never let go of.
TEST(QtMainQueue, PostsWhileTheApplicationEndsAreLetGoOfAndNeverRun) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        const auto result = testing_support::runProcess({QUEUE_AT_QUIT_PROBE});
        ASSERT_EQ(result.status, 0) << result.err;
        long given = -1, ran = -1, released = -2, late = -1;
        char kept[8] = "";
        ASSERT_GE(std::sscanf(result.out.c_str(), "given %ld ran %ld released %ld late %ld %7s", &given, &ran,
                              &released, &late, kept),
                  4)
            << result.out;
        EXPECT_GT(ran, 0) << "the application ran some blocks before it ended";
        EXPECT_EQ(released, given) << "every block given is let go of, run or dropped";
        EXPECT_EQ(late, 0) << "no block runs once the application has begun to end";
        EXPECT_STREQ(kept, "") << "a post after the end is dropped at once on the posting thread";
    }
}
