/*
 * Checks that weakly turns a function taking the object by reference into a callback that holds
 * only a weak reference. Calls pass their arguments on while the shared object lives and do
 * nothing once it is gone.
 */
#include "core/Weakly.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Weakly, PassesItsArgumentsOnWhileTheObjectLivesAndDoesNothingOnceItIsGone) {
    auto seen = std::make_shared<std::vector<std::string>>();
    auto tell = weakly<const std::string&, int>(seen, [](std::vector<std::string>& s, const std::string& word,
                                                         int n) { s.push_back(word + std::to_string(n)); });
    auto ping = weakly(seen, [](std::vector<std::string>& s) { s.push_back("ping"); });
    tell("a", 1);
    ping();
    EXPECT_EQ(*seen, (std::vector<std::string>{"a1", "ping"}));
    // The callbacks do not keep it alive.
    std::weak_ptr<std::vector<std::string>> watch = seen;
    seen.reset();
    EXPECT_TRUE(watch.expired());
    tell("b", 2);
    ping();
}
