#pragma once
#include "Subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// In-application notifications by name, delivered synchronously on the posting (main) thread.
class NotificationCenter {
public:
    void post(const std::string& name);
    Subscription observe(const std::string& name, std::function<void()> handler);
    static NotificationCenter& shared();

private:
    struct Entry {
        std::string name;
        std::function<void()> handler;
    };
    std::shared_ptr<std::map<int, Entry>> entries_ = std::make_shared<std::map<int, Entry>>();
    int next_ = 0;
};
