#pragma once
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "shell/NotchModel.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

inline void PrintTo(const NotchMode& mode, std::ostream* os) {
    *os << describe(mode);
}
inline void PrintTo(const Animation& a, std::ostream* os) {
    static const char* names[] = {"linear", "easeIn", "easeOut", "easeInOut", "spring"};
    *os << names[int(a.curve)] << "(";
    if (a.curve == Animation::Curve::spring)
        *os << a.response << ", " << a.damping;
    else
        *os << a.duration;
    *os << ")";
}

// Every change of one published value with the animation it carried.
template <class T> class Changes {
public:
    explicit Changes(Published<T>& value)
        : subscription_(value.subscribe([this](const T& v, const Transaction& t) {
              seen.push_back({v, t.animation});
          })) {}
    Changes(const Changes&) = delete;
    std::vector<std::pair<T, std::optional<Animation>>> seen;

private:
    Subscription subscription_;
};

// A model on virtual time over fresh in-memory defaults.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        Defaults::install(defaults);
    }
    std::shared_ptr<NotchModel> makeModel() { return NotchModel::create(); }
    void setStyle(int style) { defaults->set("openStyle", style); }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
};
