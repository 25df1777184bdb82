#pragma once
#include "core/Services.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Stand-ins for the platform services the stores use (core/Services.h), and a bundle of them for a
// hub. A new service's fake goes here beside the others.

// A tap that never delivers sound.
class SilentTap : public AudioTap {
public:
    void start(Handlers) override {}
    void stop() override {}
};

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

// Calendars that are readable and hold no events.
class EmptyCalendars : public Calendars {
public:
    void read(double, double, std::function<void(Status, std::vector<Event>)> done) override {
        done(Status::authorised, {});
    }
    void request(std::function<void()> done) override { done(); }
};

// A machine that reports nothing: no battery and no processor, memory or disk figures.
class NoReadings : public SystemReadings {
public:
    std::optional<Battery> battery() override { return std::nullopt; }
    std::optional<ProcessorTicks> processorTicks() override { return std::nullopt; }
    std::optional<double> memoryInUse() override { return std::nullopt; }
    std::optional<Disk> homeDisk() override { return std::nullopt; }
};

// A sound player that only notes the names of the sounds asked for.
class NotedSounds : public SoundPlayer {
public:
    explicit NotedSounds(std::shared_ptr<std::vector<std::string>> played) : played_(std::move(played)) {}
    void play(const std::string& name) override { played_->push_back(name); }

private:
    std::shared_ptr<std::vector<std::string>> played_;
};

// A login item that answers like the system: a registration can be refused, or wait for an approval
// that never comes (the item then stays off).
class FakeLoginItem : public LoginItem {
public:
    bool on = false;
    bool refuses = false;
    int enables = 0, disables = 0;
    bool enabled() const override { return on; }
    bool enable() override {
        ++enables;
        if (refuses) return false;
        on = true;
        return true;
    }
    bool disable() override {
        ++disables;
        on = false;
        return true;
    }
};

// A pasteboard whose content the test sets, one copy at a time, and that notes what is written.
class FakePasteboard : public Pasteboard {
public:
    struct Content {
        std::set<std::string> types;
        std::vector<std::string> paths;
        std::optional<std::string> text;
        std::optional<PasteboardPicture> picture;
        bool operator==(const Content& o) const {
            return types == o.types && paths == o.paths && text == o.text &&
                   (picture
                        ? o.picture && picture->bytes == o.picture->bytes && picture->png == o.picture->png
                        : !o.picture);
        }
    };
    // Another application copied `c`.
    void copied(Content c) {
        content = std::move(c);
        ++count;
    }

    long changeCount() override {
        ++countReads;
        return count;
    }
    std::set<std::string> types() override {
        ++contentReads;
        return content.types;
    }
    std::vector<std::string> filePaths() override {
        ++contentReads;
        return content.paths;
    }
    std::optional<std::string> string() override {
        ++contentReads;
        return content.text;
    }
    std::optional<PasteboardPicture> picture() override {
        ++contentReads;
        return content.picture;
    }
    void clearContents() override { copied({}); }
    void writeString(const std::string& text) override { copied({{"text/plain"}, {}, text, {}}); }
    void writePicture(const std::string& png) override {
        copied({{"image/png"}, {}, {}, PasteboardPicture{png.size(), png}});
    }
    void writeFiles(const std::vector<std::string>& paths) override {
        copied({{"text/uri-list"}, paths, {}, {}});
    }

    Content content;
    long count = 7;
    int countReads = 0;
    int contentReads = 0;
};

class FakeFrontApplication : public FrontApplication {
public:
    std::optional<RunningApplication> front() override { return app; }
    std::optional<RunningApplication> app = RunningApplication{"org.gnome.TextEditor", "Text Editor"};
};

// A colour sampler that is never answered: the user never finishes picking.
class IdleColorSampler : public ColorSampler {
public:
    void show(std::function<void(std::optional<RGBColor>)>) override {}
};

// A bundle for a hub in tests: every service a fake that does nothing visible. A test that needs to
// see a service at work replaces that member with a fake of its own before handing the bundle over.
inline Services fakeServices() {
    return Services{
        .audioTap = std::make_unique<SilentTap>(),
        .outputMute = std::make_unique<FakeMute>(std::make_shared<FakeMuteState>()),
        .appLauncher = std::make_unique<FakeLauncher>(std::make_shared<std::vector<std::string>>()),
        .systemReadings = std::make_unique<NoReadings>(),
        .soundPlayer = std::make_unique<NotedSounds>(std::make_shared<std::vector<std::string>>()),
        .calendars = std::make_shared<EmptyCalendars>(),
        .loginItem = std::make_unique<FakeLoginItem>(),
        .pasteboard = std::make_shared<FakePasteboard>(),
        .frontApplication = std::make_unique<FakeFrontApplication>(),
        .colorSampler = std::make_unique<IdleColorSampler>(),
    };
}
