#pragma once
#include "Animation.h"
#include "Subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

// Called after any published value anywhere changes; the view host uses it to schedule one rebuild.
Subscription observeAnyChange(std::function<void(const Transaction&)> handler);
void notifyAnyChange(const Transaction& transaction);

// An observable value. Changed on the main thread only; every change carries the current transaction.
template <class T> class Published {
public:
    using Handler = std::function<void(const T&, const Transaction&)>;

    Published() : value_() {}
    explicit Published(T value) : value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& operator()() const { return value_; }
    const T& get() const { return value_; }

    // Stores the value and notifies, unless it equals the current one.
    void set(T value) {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (value == value_) return;
        }
        value_ = std::move(value);
        notify();
    }
    // Stores the value and notifies even when it is equal.
    void force(T value) {
        value_ = std::move(value);
        notify();
    }

    // Stores the value and notifies its own subscribers, unless it equals the current one, without
    // scheduling view rebuilds: for values that change at frame rate and that views follow by
    // themselves (qui::Following), so that one change redraws only what shows it.
    void setQuietly(T value) {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (value == value_) return;
        }
        value_ = std::move(value);
        notifySubscribers(currentTransaction());
    }

    Subscription subscribe(Handler handler) {
        auto id = next_++;
        (*handlers_)[id] = std::move(handler);
        std::weak_ptr<std::map<int, Handler>> weak = handlers_;
        return Subscription([weak, id] {
            if (auto h = weak.lock()) h->erase(id);
        });
    }

private:
    void notify() {
        const Transaction& t = currentTransaction();
        notifySubscribers(t);
        notifyAnyChange(t);
    }
    void notifySubscribers(const Transaction& t) {
        auto copy = *handlers_; // handlers may unsubscribe while being called
        for (auto& [id, h] : copy)
            if (handlers_->count(id)) h(value_, t);
    }

    T value_;
    std::shared_ptr<std::map<int, Handler>> handlers_ = std::make_shared<std::map<int, Handler>>();
    int next_ = 0;
};
