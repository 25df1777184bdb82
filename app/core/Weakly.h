#pragma once
#include <functional>
#include <memory>
#include <utility>

// A callback that holds `object` weakly and does nothing once it is gone: views and deferred steps
// never keep the model or a store alive longer than their owners do. `Args` are the callback's
// arguments, passed on after the object:
//
//     weakly(model, [](NotchModel& m) { m.collapse(); })                  // std::function<void()>
//     weakly<bool>(placement, [](NotchPlacement& p, bool on) { p.setPlaying(on); })
template <class... Args, class T, class F>
std::function<void(Args...)> weakly(const std::shared_ptr<T>& object, F action) {
    return [weak = std::weak_ptr<T>(object), action = std::move(action)](Args... args) {
        if (auto o = weak.lock()) action(*o, std::forward<Args>(args)...);
    };
}
