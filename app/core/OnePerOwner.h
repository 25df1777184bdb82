#pragma once
#include <map>
#include <memory>

// The one T kept for each owner object, found by the owner's address and held weakly: whoever holds
// the T decides how long it lives, and an owner's T is made again once the last holder let it go.
// Main thread only.
template <class Owner, class T> class OnePerOwner {
public:
    // The T kept for owner while it still lives, or null.
    std::shared_ptr<T> find(const Owner* owner) {
        std::erase_if(kept_, [](const auto& entry) { return entry.second.expired(); });
        const auto it = kept_.find(owner);
        return it == kept_.end() ? nullptr : it->second.lock();
    }
    void keep(const Owner* owner, const std::shared_ptr<T>& value) { kept_[owner] = value; }

private:
    std::map<const Owner*, std::weak_ptr<T>> kept_;
};
