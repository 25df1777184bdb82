#pragma once
#include "BehaviourNodes.h"
#include "Host.h"
#include "Record.h"
#include "View.h"
#include "core/Animation.h"

#include <any>
#include <functional>
#include <memory>

namespace qui {

// A two-way reference to a value owned elsewhere: reading gives the current value, writing runs the
// owner's setter (which may have side effects).
template <class T> class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}
    T operator()() const { return get_(); }
    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

// View-local state: lives with the identity of the view that declared it and is dropped when that
// view leaves the tree. Setting it rebuilds the views on the next turn of the main loop, carrying the
// current transaction (so a set inside withAnimation animates).
template <class T> class State {
public:
    State(std::shared_ptr<T> value, std::weak_ptr<Host> host)
        : value_(std::move(value)), host_(std::move(host)) {}
    const T& operator()() const { return *value_; }
    const T& get() const { return *value_; }
    void set(T v) const {
        if constexpr (std::equality_comparable<T>) {
            if (*value_ == v) return;
        }
        *value_ = std::move(v);
        if (auto h = host_.lock()) h->invalidate(currentTransaction());
    }
    Binding<T> binding() const {
        State self = *this;
        return Binding<T>([self] { return self.get(); }, [self](T v) { self.set(std::move(v)); });
    }

private:
    std::shared_ptr<T> value_;
    std::weak_ptr<Host> host_;
};

// A view with a state of its own, starting at what `initial` gives when the view first appears (it is
// not called again while the view stays in the tree).
template <class T> View WithStateFrom(std::function<T()> initial, std::function<View(State<T>)> body) {
    return View(std::make_shared<DeferredNode>([initial, body](Host& host, Record& r) -> NodePtr {
        auto* slot = std::any_cast<std::shared_ptr<T>>(&r.local);
        if (!slot) {
            r.local = std::make_shared<T>(initial());
            slot = std::any_cast<std::shared_ptr<T>>(&r.local);
        }
        return body(State<T>(*slot, host.weak_from_this())).node();
    }));
}

// A view with a state of its own, starting at `initial`.
template <class T> View WithState(T initial, std::function<View(State<T>)> body) {
    return WithStateFrom<T>([initial] { return initial; }, std::move(body));
}

// A view that knows whether the pointer is over it: entering sets the flag, leaving clears it,
// without animation.
inline View Hover(std::function<View(bool hovering)> body) {
    return WithState<bool>(false, [body](State<bool> hover) {
        return body(hover()).onHover(
            [hover](bool inside) { withAnimation(std::nullopt, [&] { hover.set(inside); }); });
    });
}

} // namespace qui
