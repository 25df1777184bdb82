#pragma once
#include "media/AppLauncher.h"
#include "media/OutputMute.h"

#include <memory>
#include <string>
#include <vector>

// Stand-ins for the sound server's mute switch and the application launcher. The state lives apart
// from the fake, so a test still sees it once the watcher owns the fake.
struct FakeMuteState {
    bool muted = false;
    bool reachable = true; // false: reads answer false, writes fail
    int reads = 0;
    std::vector<bool> writes;
};

class FakeMute : public OutputMute {
public:
    explicit FakeMute(std::shared_ptr<FakeMuteState> state) : state_(std::move(state)) {}
    // Answers on the calling thread at once, which the interface allows.
    void read(Answer muted) override {
        ++state_->reads;
        muted(state_->reachable && state_->muted);
    }
    void set(bool muted, Answer done) override {
        state_->writes.push_back(muted);
        if (state_->reachable) state_->muted = muted;
        done(state_->reachable);
    }

private:
    std::shared_ptr<FakeMuteState> state_;
};

class FakeLauncher : public AppLauncher {
public:
    explicit FakeLauncher(std::shared_ptr<std::vector<std::string>> opened) : opened_(std::move(opened)) {}
    void open(const std::string& id) override { opened_->push_back(id); }

private:
    std::shared_ptr<std::vector<std::string>> opened_;
};
