#pragma once
#include "AppID.h"
#include "core/Published.h"

#include <cstddef>
#include <set>
#include <vector>

// The user's arrangement of the mini-apps: their order and which are switched off. Main thread only.
// `order` and `off` may be set from outside (the snapshot mode does); such sets are published but
// not saved: only `setOn` and `move` save.
class AppsStore {
public:
    // With `persist`, the saved arrangement is read now and every change through `setOn` and `move`
    // is saved; without it nothing is read or written.
    explicit AppsStore(bool persist);
    AppsStore(const AppsStore&) = delete;
    AppsStore& operator=(const AppsStore&) = delete;

    Published<std::vector<AppID>> order; // normally every case exactly once
    Published<std::set<AppID>> off;
    const bool persist;
    // Tabs that fit beside the notch; beyond it the strip ends with a More tab.
    static constexpr std::size_t stripLimit = 9;

    // `order` without the apps that are off.
    std::vector<AppID> enabled() const;
    bool overflows() const;
    // The tabs beside the notch: every enabled app, or the first eight when they overflow (the
    // ninth place is the More tab's).
    std::vector<AppID> strip() const;
    bool isOn(AppID id) const;

    // Switches an app on or off and saves; home cannot be switched off and is ignored.
    void setOn(AppID id, bool on);
    // Swaps the app's first place with the one `step` places away and saves; a step outside the list
    // does nothing.
    void move(AppID id, int step);

private:
    void save();
};
