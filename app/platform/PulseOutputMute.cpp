#include "PulseOutputMute.h"

#include <chrono>
#include <functional>
#include <pulse/pulseaudio.h>
#include <system_error>

namespace {
using Clock = std::chrono::steady_clock;

// One short connection to the default server, with its own loop and a deadline for everything done
// on it. Not thread-safe: used by one thread from creation to end.
class Connection {
public:
    Connection()
        : loop_(pa_mainloop_new()),
          deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(PulseOutputMute::timeout))) {
        if (loop_) context_ = pa_context_new(pa_mainloop_get_api(loop_), "Quillaby");
    }
    ~Connection() {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pa_context* context() const { return context_; }

    // True once connected; a server that is not running is not started.
    bool open() {
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        return pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    // Runs the loop until `operation` has finished; false when it did not (server gone, too slow).
    bool finish(pa_operation* operation) {
        if (!operation) return false;
        const bool done = runUntil([&] {
            return pa_operation_get_state(operation) != PA_OPERATION_RUNNING ||
                   !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
        });
        const bool finished = done && pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return finished;
    }

private:
    bool runUntil(const std::function<bool()>& done) {
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
            if (left.count() <= 0) return false;
            if (pa_mainloop_prepare(loop_, int(left.count())) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                return false;
        }
        return true;
    }

    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
    Clock::time_point deadline_;
};
} // namespace

bool PulseOutputMute::systemMuted() {
    Connection connection;
    if (!connection.open()) return false;
    bool muted = false;
    auto* operation = pa_context_get_sink_info_by_name(
        connection.context(), "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* result) {
            if (eol == 0 && info) *static_cast<bool*>(result) = info->mute != 0;
        },
        &muted);
    return connection.finish(operation) && muted;
}

bool PulseOutputMute::setSystemMuted(bool muted) {
    Connection connection;
    if (!connection.open()) return false;
    int success = 0;
    auto* operation = pa_context_set_sink_mute_by_name(
        connection.context(), "@DEFAULT_SINK@", muted ? 1 : 0,
        [](pa_context*, int ok, void* result) { *static_cast<int*>(result) = ok; }, &success);
    return connection.finish(operation) && success == 1;
}

PulseOutputMute::~PulseOutputMute() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PulseOutputMute::read(Answer muted) {
    Request request;
    request.answers.push_back(std::move(muted));
    enqueue(std::move(request));
}

void PulseOutputMute::set(bool muted, Answer done) {
    Request request;
    request.write = true;
    request.muted = muted;
    request.answers.push_back(std::move(done));
    enqueue(std::move(request));
}

void PulseOutputMute::enqueue(Request request) {
    bool started = true;
    {
        std::lock_guard lock(mutex_);
        // A read waiting behind another read would learn the same: share one round trip. Never
        // across a write, so every answer still tells the state after what was asked before it.
        if (!request.write && !requests_.empty() && !requests_.back().write) {
            auto& answers = requests_.back().answers;
            answers.insert(answers.end(), request.answers.begin(), request.answers.end());
            return;
        }
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread(&PulseOutputMute::work, this);
            } catch (const std::system_error&) {
                started = false;
            }
        }
        if (started) requests_.push_back(std::move(request));
    }
    if (started) {
        wake_.notify_one();
        return;
    }
    // No worker, no round trip: what cannot be read reads as not muted, and nothing was changed.
    for (auto& answer : request.answers)
        answer(false);
}

void PulseOutputMute::work() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        const bool result = request.write ? setSystemMuted(request.muted) : systemMuted();
        for (auto& answer : request.answers)
            answer(result);
    }
}
