#pragma once
#include "Subscription.h"
#include "Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The user defaults: typed values under string keys. Reads are safe from any thread; writes happen
// on the main thread. Observers hear every change, including edits made outside the process.
class Defaults {
public:
    virtual ~Defaults() = default;
    virtual std::optional<Value> object(const std::string& key) const = 0;
    virtual void set(const std::string& key, Value value) = 0;
    virtual void remove(const std::string& key) = 0;

    bool boolFor(const std::string& key) const { return reading::boolean(object(key)); }
    std::int64_t integerFor(const std::string& key) const { return reading::integer(object(key)); }
    double doubleFor(const std::string& key) const { return reading::real(object(key)); }
    std::optional<std::string> stringFor(const std::string& key) const {
        return reading::string(object(key));
    }

    // `handler` gets the changed key.
    Subscription observe(std::function<void(const std::string&)> handler);

    static Defaults& standard();
    static void install(std::shared_ptr<Defaults> defaults);

protected:
    void changed(const std::string& key);

private:
    std::shared_ptr<std::map<int, std::function<void(const std::string&)>>> observers_ =
        std::make_shared<std::map<int, std::function<void(const std::string&)>>>();
    int nextObserver_ = 0;
};

// Defaults kept in memory only: for tests and the snapshot mode.
class MemoryDefaults : public Defaults {
public:
    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;
    // How many writes (set or remove) have been made; tests use it to see that nothing was rewritten.
    int writes() const { return writes_; }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    int writes_ = 0;
};
