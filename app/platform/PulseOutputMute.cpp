#include "PulseOutputMute.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <pulse/pulseaudio.h>
#include <system_error>

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point deadlineFromNow() {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(PulseOutputMute::timeout));
}

// A connection to the default server with its own loop; each step is given until a deadline. Not
// thread-safe: used by one thread from creation to end.
class Connection {
public:
    Connection() : loop_(pa_mainloop_new()) {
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
    // Connected, as far as the last turn of the loop knew.
    bool ready() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

    // True once connected; a server that is not running is not started.
    bool open() {
        deadline_ = deadlineFromNow();
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        return ready();
    }

    // Runs the loop until `operation` has finished; false when it did not (server gone, too slow).
    bool finish(pa_operation* operation) {
        if (!operation) return false;
        deadline_ = deadlineFromNow();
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

// The default sink's mute read on `connection`; none when the round trip failed.
std::optional<bool> readMuted(Connection& connection) {
    bool muted = false;
    auto* operation = pa_context_get_sink_info_by_name(
        connection.context(), "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* result) {
            if (eol == 0 && info) *static_cast<bool*>(result) = info->mute != 0;
        },
        &muted);
    if (!connection.finish(operation)) return std::nullopt;
    return muted;
}

// Sets the default sink's mute on `connection`; none when the round trip failed, else whether the
// server made the change.
std::optional<bool> writeMuted(Connection& connection, bool muted) {
    int success = 0;
    auto* operation = pa_context_set_sink_mute_by_name(
        connection.context(), "@DEFAULT_SINK@", muted ? 1 : 0,
        [](pa_context*, int ok, void* result) { *static_cast<int*>(result) = ok; }, &success);
    if (!connection.finish(operation)) return std::nullopt;
    return success == 1;
}
} // namespace

bool PulseOutputMute::systemMuted() {
    Connection connection;
    return connection.open() && readMuted(connection).value_or(false);
}

bool PulseOutputMute::setSystemMuted(bool muted) {
    Connection connection;
    return connection.open() && writeMuted(connection, muted).value_or(false);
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
    // One connection kept from request to request. One that broke meanwhile (the server went away
    // or was restarted) is replaced, and a request it failed is made once more on a new one.
    std::unique_ptr<Connection> connection;
    auto attempt = [&connection](const Request& request) -> std::optional<bool> {
        if (!connection || !connection->ready()) {
            connection = std::make_unique<Connection>();
            if (!connection->open()) {
                connection.reset();
                return false;
            }
        }
        auto result = request.write ? writeMuted(*connection, request.muted) : readMuted(*connection);
        if (!result || !connection->ready()) connection.reset();
        return result;
    };
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        std::optional<bool> outcome = attempt(request);
        if (!outcome) outcome = attempt(request);
        const bool result = outcome.value_or(false);
        for (auto& answer : request.answers)
            answer(result);
    }
}
