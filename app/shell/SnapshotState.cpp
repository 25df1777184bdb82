#include "SnapshotState.h"

#include "NotchModel.h"
#include "miniapps/DemonstrationData.h"
#include "miniapps/Hub.h"

#include <cstring>
#include <filesystem>

namespace snapshot {
namespace {
namespace fs = std::filesystem;
using Mode = NotchModel::Mode;

// How long ago the rows of the recent results page were remembered.
constexpr double recentAge = 140;

fs::path absolutePath(const std::string& path) {
    return fs::absolute(fs::path(path));
}

NowPlaying playingTrack(std::string title, std::string artist) {
    return NowPlaying{.title = std::move(title),
                      .artist = std::move(artist),
                      .playing = true,
                      .player = "Music",
                      .bundle = ""};
}
} // namespace

void setUpNotch(NotchModel& model, const char* shape) {
    const bool island = shape && std::strcmp(shape, "island") == 0;
    model.notch = island ? NotchModel::Size{58, 34} : NotchModel::Size{185, 32};
    model.island.set(island);
}

void applyState(NotchModel& model, Hub& hub, const std::vector<std::string>& words, Date now) {
    const std::string state = words.empty() ? defaultState : words.front();
    const std::vector<std::string> further(words.empty() ? words.end() : words.begin() + 1, words.end());
    bool open = true;

    if (state == "drop") {
        model.mode.set(Mode::drop());
        model.dragInside.set(true);
        model.dropOnShelf.set(true);
    } else if (state == "done") {
        model.mode.set(Mode::done({absolutePath(further.empty() ? state : further.back())}));
    } else if (state == "settings") {
        model.mode.set(Mode::settings());
    } else if (state == "arrange") {
        model.mode.set(Mode::arrange());
    } else if (state == "more") {
        model.mode.set(Mode::more());
    } else if (state == "music") {
        hub.music->now.set(playingTrack("Paper Lanterns", "The Quiet Harbour"));
    } else if (state == "playing" || state == "ears") {
        hub.music->now.set(playingTrack("x", "y"));
        if (state == "ears") hub.timer->start();
        open = false;
    } else if (state == "recents") {
        // Set as given: the page's list is not pruned of missing files here.
        std::vector<RecentItem> items;
        for (const auto& path : further)
            items.push_back({absolutePath(path), Date{now.sinceReference - recentAge}});
        model.recents.set(std::move(items));
        model.mode.set(Mode::app(AppID::recents));
    } else if (auto id = appID(state)) {
        fillDemonstrationData(hub, now);
        model.mode.set(Mode::app(*id));
    } else {
        Paths paths;
        for (const auto& path : words)
            paths.push_back(absolutePath(path));
        model.dropped(paths);
    }

    model.expanded.set(open);
}

} // namespace snapshot
