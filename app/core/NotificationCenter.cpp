#include "NotificationCenter.h"

void NotificationCenter::post(const std::string& name) {
    auto copy = *entries_;
    for (auto& [id, e] : copy)
        if (e.name == name && entries_->count(id)) e.handler();
}

Subscription NotificationCenter::observe(const std::string& name, std::function<void()> handler) {
    int id = next_++;
    (*entries_)[id] = {name, std::move(handler)};
    std::weak_ptr weak = entries_;
    return Subscription([weak, id] {
        if (auto e = weak.lock()) e->erase(id);
    });
}

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}
