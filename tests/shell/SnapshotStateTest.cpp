/*
 * Checks how the snapshot helpers stage a notch. setUpNotch picks the notch size from a shape
 * word, and applyState turns a list of words into a page, an open or closed notch, recents,
 * dropped files, a now-playing track and demonstration data in the hub's apps. Each test starts
 * from a model made by makeModel and a Hub over fake services, with setUpNotch given no shape. It
 * then applies its words at one fixed date, so every derived time can be written out. Words that
 * name no state are taken as files to drop.
 */
#include "shell/SnapshotState.h"
#include "ModelFixture.h"
#include "miniapps/Hub.h"
#include "support/FakeServices.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// reset() is also called inside the table-driven loops, so each case starts without the page,
// track or data an earlier case left behind.
class SnapshotStateTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        reset();
    }
    // A fresh model and hub, as each snapshot run starts with.
    void reset() {
        model = makeModel();
        hub = std::make_unique<Hub>(fakeServices(), false);
        // A null shape gives the plain 185 × 32 notch, as TheNotchIsAFixedSizeOrTheIslandBand
        // checks.
        snapshot::setUpNotch(*model, nullptr);
    }
    // Passing the fixed `now` makes the dates applyState writes predictable: recents come out 140
    // seconds before it, and meetings a set number of seconds after it.
    void apply(const std::vector<std::string>& words) { snapshot::applyState(*model, *hub, words, now); }

    const Date now{700000000};
    std::shared_ptr<NotchModel> model;
    std::unique_ptr<Hub> hub;
};

enum class Track { none, demonstration, xy };
} // namespace

TEST_F(SnapshotStateTest, TheStateWordChoosesThePageTheTrackAndWhetherTheNotchIsOpen) {
    const fs::path here = fs::current_path();
    // The date every recents item must carry: 700000000 − 140 = 699999860 seconds since the
    // reference.
    const Date recent{now.sinceReference - 140};
    const NotchMode imageActions = NotchMode::actions();
    // A dropped name whose kind has no conversion leads to this failed page and its message.
    const NotchMode unknownKind = NotchMode::failed("Can't convert this kind of file yet");
    struct Case {
        std::vector<std::string> words;
        NotchMode mode;
        bool expanded;
        Track track = Track::none;
        std::vector<RecentItem> recents = {};
        Paths files = {};
    } cases[] = {
        {{}, NotchMode::home(), true},
        {{"home"}, NotchMode::home(), true},
        {{"done"}, NotchMode::done({here / "done"}), true},
        {{"done", "/tmp/a.png", "out/b.pdf"}, NotchMode::done({here / "out/b.pdf"}), true},
        {{"settings"}, NotchMode::settings(), true},
        {{"arrange"}, NotchMode::arrange(), true},
        {{"more"}, NotchMode::more(), true},
        {{"music"}, NotchMode::home(), true, Track::demonstration},
        {{"playing"}, NotchMode::home(), false, Track::xy},
        {{"ears"}, NotchMode::home(), false, Track::xy},
        {{"recents"}, NotchMode::app(AppID::recents), true},
        {{"recents", "/nowhere/one.png", "two.pdf"},
         NotchMode::app(AppID::recents),
         true,
         Track::none,
         {{"/nowhere/one.png", recent}, {here / "two.pdf", recent}}},
        {{"todo"}, NotchMode::app(AppID::todo), true},
        {{"shelf"}, NotchMode::app(AppID::shelf), true},
        {{"capture"}, NotchMode::app(AppID::capture), true},
        {{"photo.png", "/tmp/scan.pdf", "b.jpg"},
         imageActions,
         true,
         Track::none,
         {},
         {here / "photo.png", here / "b.jpg"}},
        {{"notes.unknownkind"}, unknownKind, true},
        // Words are compared exactly: these are file names to drop.
        {{"Drop"}, unknownKind, true},
        {{"Home"}, unknownKind, true},
    };
    // Each case resets first; otherwise the track set by "music" would still be there when the
    // next case runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words.front());
        reset();
        apply(c.words);
        EXPECT_EQ(model->mode(), c.mode);
        EXPECT_EQ(model->expanded(), c.expanded);
        EXPECT_FALSE(model->halfOpen());
        EXPECT_FALSE(model->dragInside());
        EXPECT_EQ(model->recents(), c.recents);
        // Dropped files are compared only on the actions page. In the photo case, relative names
        // are resolved against the working directory, and "/tmp/scan.pdf" is not among the
        // expected files.
        if (c.mode == imageActions) {
            EXPECT_EQ(model->files(), c.files);
        }
        const auto& playing = hub->music->now();
        switch (c.track) {
        case Track::none:
            EXPECT_FALSE(playing.has_value());
            break;
        case Track::xy:
            EXPECT_EQ(playing, (NowPlaying{"x", "y", true, "Music", ""}));
            break;
        case Track::demonstration:
            // The demonstration track is checked by shape only: a non-empty title and artist, a
            // title other than the fixed "x", and playing in "Music".
            ASSERT_TRUE(playing.has_value());
            EXPECT_FALSE(playing->title.empty());
            EXPECT_FALSE(playing->artist.empty());
            EXPECT_NE(playing->title, "x");
            EXPECT_TRUE(playing->playing);
            EXPECT_EQ(playing->player, "Music");
            EXPECT_EQ(playing->bundle, "");
            break;
        }
        // The fixture's defaults count their writes, and applying any state must leave that count
        // at zero.
        EXPECT_EQ(defaults->writes(), 0) << "a snapshot changes no defaults";
    }
}

TEST_F(SnapshotStateTest, TheDropPageShowsADragOverTheShelfZone) {
    apply({"drop"});
    EXPECT_EQ(model->mode(), NotchMode::drop());
    EXPECT_TRUE(model->expanded());
    EXPECT_TRUE(model->dragInside());
    EXPECT_TRUE(model->dropOnShelf());
}

TEST_F(SnapshotStateTest, PagesAreSetWithoutAnimation) {
    for (const char* word : {"recents", "settings", "drop", "music", "playing", "todo", "done"}) {
        SCOPED_TRACE(word);
        reset();
        // Each Changes records every value set on its observed property, together with the
        // animation it was set with.
        Changes mode(model->mode);
        Changes expanded(model->expanded);
        Changes recents(model->recents);
        Changes track(hub->music->now);
        apply({word, "a.png"});
        // Some words change only the track ("music" keeps the home page), so a change to either
        // counts as the state doing something.
        EXPECT_FALSE(mode.seen.empty() && track.seen.empty()) << "the state changed nothing";
        for (auto& [value, animation] : mode.seen)
            EXPECT_FALSE(animation.has_value()) << describe(value);
        for (auto& [value, animation] : expanded.seen)
            EXPECT_FALSE(animation.has_value());
        for (auto& [value, animation] : recents.seen)
            EXPECT_FALSE(animation.has_value());
        for (auto& [value, animation] : track.seen)
            EXPECT_FALSE(animation.has_value());
    }
}

// Shape words are matched exactly: only "island" gives the 58 × 34 island, while "Island",
// "notch", "" and null all give 185 × 32.
TEST_F(SnapshotStateTest, TheNotchIsAFixedSizeOrTheIslandBand) {
    struct Case {
        const char* shape;
        NotchModel::Size notch;
        bool island;
    } cases[] = {
        {nullptr, {185, 32}, false}, {"island", {58, 34}, true}, {"Island", {185, 32}, false},
        {"notch", {185, 32}, false}, {"", {185, 32}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.shape ? c.shape : "(unset)");
        auto fresh = makeModel();
        snapshot::setUpNotch(*fresh, c.shape);
        EXPECT_EQ(fresh->notch, c.notch);
        EXPECT_EQ(fresh->island(), c.island);
    }
}

TEST_F(SnapshotStateTest, MiniAppStatesFillTheWritingAppsWithTheirDemonstrationData) {
    for (const char* word : {"todo", "note", "shelf", "home"}) {
        SCOPED_TRACE(word);
        reset();
        apply({word});
        const auto& todos = hub->todos->items();
        ASSERT_EQ(todos.size(), 3u);
        EXPECT_FALSE(todos[0].done);
        EXPECT_FALSE(todos[1].done);
        EXPECT_TRUE(todos[2].done);
        EXPECT_NE(todos[0].id, todos[1].id);
        EXPECT_EQ(hub->todos->remaining(), 2);
        EXPECT_EQ(hub->note->text(), "Ideas for the launch video\n- open on the notch\n"
                                     "- drop a video, crop to 9:16\n- timer beside the notch");
        std::vector<std::string> kinds;
        for (const auto& path : hub->shelf->items()) {
            EXPECT_EQ(path.parent_path().filename(), "Desktop");
            kinds.push_back(path.extension());
        }
        // Shelf items are compared by extension in order, and each must sit in a folder named
        // Desktop.
        EXPECT_EQ(kinds, (std::vector<std::string>{".pdf", ".png", ".mp4", ".docx"}));
    }
    reset();
    apply({"settings"});
    EXPECT_TRUE(hub->todos->items().empty()) << "other states show no demonstration data";
}

TEST_F(SnapshotStateTest, TheCalendarShowsAWeeklySyncWithItsZoomLinkAndTheDentist) {
    apply({"calendar"});
    EXPECT_EQ(hub->calendar->access(), CalendarStore::Access::granted);
    // Meeting times are Unix seconds offset from the fixed date: the sync runs from 25 to 55
    // minutes after it, and the dentist from 150 to 200 minutes after it.
    const double t = now.unix();
    const std::vector<Meeting> expected{
        {"1", "Weekly sync", t + 1500, t + 3300, false, "#0A84FF", "https://zoom.us/j/5551234567", true},
        {"2", "Dentist", t + 9000, t + 12000, false, "#FF9F0A", std::nullopt, true},
    };
    EXPECT_EQ(hub->calendar->meetings(), expected);
    // MeetingLink::of, given empty extra arguments, must still recognise the sync's link.
    EXPECT_TRUE(MeetingLink::of(expected[0].link, {}, {}).known) << "the link is one of Zoom's";
}
