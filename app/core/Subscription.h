#pragma once
#include <functional>
#include <memory>
#include <utility>

// An observation that ends when the last copy of its token is dropped (or `cancel` is called).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : state_(std::make_shared<State>(std::move(cancel))) {}
    void cancel() {
        if (state_) state_->run();
        state_.reset();
    }
    explicit operator bool() const { return state_ != nullptr; }

private:
    struct State {
        explicit State(std::function<void()> f) : fn(std::move(f)) {}
        ~State() { run(); }
        void run() {
            if (fn) std::exchange(fn, nullptr)();
        }
        std::function<void()> fn;
    };
    std::shared_ptr<State> state_;
};
