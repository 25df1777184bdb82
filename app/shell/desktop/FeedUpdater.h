#pragma once
#include <string>

// Updates for a bundle that names an update feed: a check opens the feed's page in the default
// browser, where the newest copy is offered. Created at launch only when a feed is configured.
class FeedUpdater {
public:
    explicit FeedUpdater(std::string feed) : feed_(std::move(feed)) {}
    const std::string& feed() const { return feed_; }
    void checkForUpdates();

private:
    std::string feed_;
};
