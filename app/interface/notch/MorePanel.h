#pragma once
#include "miniapps/AppID.h"
#include "ui/View.h"

#include <functional>
#include <memory>

class AppsStore;

// The grid of every mini-app that is on, four to a row in the user's order; a tile calls `open`
// with its app.
qui::View MorePanel(const std::shared_ptr<AppsStore>& apps, std::function<void(AppID)> open);
