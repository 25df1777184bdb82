#pragma once
#include "miniapps/AppID.h"

#include <string>
#include <vector>

// One identity per entry of a list of apps: the app's raw value, with "#2", "#3"… added to its later
// places when an app is listed more than once (only an outside edit of the saved order does that), so
// every row or tile keeps an identity of its own as the list changes.
std::vector<std::string> appKeys(const std::vector<AppID>& apps);
