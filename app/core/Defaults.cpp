#include "Defaults.h"

namespace {
std::shared_ptr<Defaults>& installed() {
    static std::shared_ptr<Defaults> d = std::make_shared<MemoryDefaults>();
    return d;
}
} // namespace

Defaults& Defaults::standard() {
    return *installed();
}
void Defaults::install(std::shared_ptr<Defaults> defaults) {
    installed() = std::move(defaults);
}

Subscription Defaults::observe(std::function<void(const std::string&)> handler) {
    int id = nextObserver_++;
    (*observers_)[id] = std::move(handler);
    std::weak_ptr weak = observers_;
    return Subscription([weak, id] {
        if (auto o = weak.lock()) o->erase(id);
    });
}

void Defaults::changed(const std::string& key) {
    auto copy = *observers_;
    for (auto& [id, h] : copy)
        h(key);
}

std::optional<Value> MemoryDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryDefaults::set(const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(key, std::move(value));
        ++writes_;
    }
    changed(key);
}

void MemoryDefaults::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        values_.erase(key);
        ++writes_;
    }
    changed(key);
}
