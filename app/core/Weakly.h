#pragma once
#include <functional>
#include <memory>

// A callback that holds `object` weakly and does nothing once it is gone: views and deferred steps
// never keep the model or a store alive longer than their owners do.
template <class T, class F> std::function<void()> weakly(const std::shared_ptr<T>& object, F action) {
    return [weak = std::weak_ptr<T>(object), action = std::move(action)] {
        if (auto o = weak.lock()) action(*o);
    };
}
