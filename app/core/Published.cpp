#include "Published.h"

namespace {
auto& anyChangeHandlers() {
    static auto handlers = std::make_shared<std::map<int, std::function<void(const Transaction&)>>>();
    return handlers;
}
int nextAnyChangeId = 0;
} // namespace

Subscription observeAnyChange(std::function<void(const Transaction&)> handler) {
    auto id = nextAnyChangeId++;
    (*anyChangeHandlers())[id] = std::move(handler);
    std::weak_ptr weak = anyChangeHandlers();
    return Subscription([weak, id] {
        if (auto h = weak.lock()) h->erase(id);
    });
}

void notifyAnyChange(const Transaction& transaction) {
    auto copy = *anyChangeHandlers();
    for (auto& [id, h] : copy)
        h(transaction);
}
