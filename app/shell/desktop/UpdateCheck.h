#pragma once
#include "FeedUpdater.h"
#include "shell/BundleInfo.h"

#include <functional>
#include <memory>

// "Check for Updates…": asks the updater when the bundle names an update feed (after closing the
// notch), else tells in an alert that updates are not set up; the notch then stays as it was.
class UpdateCheck {
public:
    UpdateCheck(const BundleInfo& info, std::function<void()> closeNotch);

    bool hasUpdater() const { return updater_ != nullptr; }
    void check();

    static constexpr const char* notSetUpMessage = "Updates are not set up in this test build.";
    // "Copies downloaded from <website> update themselves."
    static std::string notSetUpDetail(const std::string& website);

private:
    std::unique_ptr<FeedUpdater> updater_;
    std::string website_;
    std::function<void()> closeNotch_;
};
