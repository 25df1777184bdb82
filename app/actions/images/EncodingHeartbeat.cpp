#include "EncodingHeartbeat.h"

#include "core/WorkReport.h"

#include <chrono>
#include <ctime>

namespace {
double processorSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

EncodingHeartbeat::EncodingHeartbeat(double seconds)
    : thread_([this, seconds] {
          using Clock = std::chrono::steady_clock;
          const auto end = Clock::now() + std::chrono::duration<double>(seconds);
          double used = processorSeconds();
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopped_; }) &&
                 Clock::now() < end) {
              const double now = processorSeconds();
              if (now > used) work_report::alive();
              used = now;
          }
      }) {}

EncodingHeartbeat::~EncodingHeartbeat() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

double encodingAllowance(double pixels) {
    return 120 + 60 * pixels / 2e6;
}
