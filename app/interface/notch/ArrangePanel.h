#pragma once
#include "ui/View.h"

#include <functional>
#include <memory>

class AppsStore;

// Every mini-app in the user's order, switched on or not: each row moves its app up or down and
// switches it on or off (home is always on but can move). "Done" calls `done`. Changes go to the
// store at once and show in the tab strip.
qui::View ArrangePanel(const std::shared_ptr<AppsStore>& apps, std::function<void()> done);
