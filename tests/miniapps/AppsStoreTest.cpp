#include "miniapps/AppsStore.h"
#include "core/Defaults.h"

#include <gtest/gtest.h>

namespace {
using Ids = std::vector<AppID>;
const Ids declared(allAppIDs().begin(), allAppIDs().end());

std::vector<std::string> names(const Ids& ids) {
    std::vector<std::string> out;
    for (AppID id : ids)
        out.emplace_back(rawValue(id));
    return out;
}

// The stored form of a list of apps.
Value stored(const Ids& ids) {
    Array out;
    for (auto& name : names(ids))
        out.emplace_back(name);
    return out;
}

class AppsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::install(defaults); }
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
};
} // namespace

TEST(AppID, CasesInOrderWithTitlesAndSymbols) {
    struct Row {
        const char *raw, *title, *symbol;
    } rows[] = {
        {"home", "Music & files", "house.fill"},
        {"shelf", "File shelf", "tray.full.fill"},
        {"clipboard", "Clipboard", "doc.on.clipboard.fill"},
        {"todo", "To-do", "checklist"},
        {"note", "Quick note", "note.text"},
        {"timer", "Timer", "timer"},
        {"calendar", "Next meeting", "calendar"},
        {"system", "System", "gauge.with.dots.needle.50percent"},
        {"color", "Color picker", "eyedropper"},
        {"mirror", "Mirror", "person.crop.square"},
        {"capture", "Capture text", "text.viewfinder"},
        {"recents", "Recent files", "clock.arrow.circlepath"},
    };
    ASSERT_EQ(allAppIDs().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        AppID id = allAppIDs()[i];
        EXPECT_EQ(rawValue(id), rows[i].raw);
        EXPECT_EQ(title(id), rows[i].title);
        EXPECT_EQ(symbol(id), rows[i].symbol);
        EXPECT_EQ(appID(rows[i].raw), id);
    }
    for (auto bad : {"Home", "", " home", "recent", "homes"})
        EXPECT_FALSE(appID(bad)) << bad;
}

TEST_F(AppsStoreTest, NoSavedStateGivesTheDeclarationOrderAndAnOverflowingStrip) {
    AppsStore store(true);
    EXPECT_EQ(store.order(), declared);
    EXPECT_TRUE(store.off().empty());
    EXPECT_EQ(store.enabled().size(), 12u);
    EXPECT_TRUE(store.overflows());
    EXPECT_EQ(names(store.strip()), (std::vector<std::string>{"home", "shelf", "clipboard", "todo", "note",
                                                              "timer", "calendar", "system"}));
    EXPECT_EQ(defaults->writes(), 0);
}

TEST_F(AppsStoreTest, TheStripHoldsNineAtMostAndEightWhenItOverflows) {
    struct Case {
        int switchedOff;
        size_t enabled;
        bool overflows;
        size_t strip;
    } cases[] = {{0, 12, true, 8}, {2, 10, true, 8}, {3, 9, false, 9}, {11, 1, false, 1}};
    for (auto& c : cases) {
        AppsStore store(false);
        // Switch off from the end so the strip is a prefix of the order.
        for (int i = 0; i < c.switchedOff; ++i)
            store.setOn(declared[declared.size() - 1 - i], false);
        EXPECT_EQ(store.enabled().size(), c.enabled);
        EXPECT_EQ(store.overflows(), c.overflows) << c.switchedOff;
        EXPECT_EQ(store.strip(), Ids(declared.begin(), declared.begin() + long(c.strip)));
    }
}

TEST_F(AppsStoreTest, SavedNamesLoadNameByNameAndNothingIsWritten) {
    auto rest = [](Ids front) {
        for (AppID id : declared)
            if (std::find(front.begin(), front.end(), id) == front.end()) front.push_back(id);
        return front;
    };
    struct Case {
        const char* name;
        std::optional<Value> order, off;
        Ids expectedOrder;
        std::set<AppID> expectedOff;
    } cases[] = {
        {"unknown names skipped",
         Value(Array{"timer", "nothing", "home"}),
         std::nullopt,
         rest({AppID::timer, AppID::home}),
         {}},
        {"repeats kept", Value(Array{"note", "note"}), std::nullopt, rest({AppID::note, AppID::note}), {}},
        {"numbers", Value(Array{1, 2}), Value(Array{3}), declared, {}},
        {"a string among numbers", Value(Array{"timer", 3}), std::nullopt, declared, {}},
        {"not an array", Value("timer"), Value("todo"), declared, {}},
        {"off list as a set",
         std::nullopt,
         Value(Array{"todo", "bogus", "todo", "mirror"}),
         declared,
         {AppID::todo, AppID::mirror}},
        {"off list taken unchanged", std::nullopt, Value(Array{"home"}), declared, {AppID::home}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults = std::make_shared<MemoryDefaults>();
        Defaults::install(defaults);
        if (c.order) defaults->set("appOrder", *c.order);
        if (c.off) defaults->set("appsOff", *c.off);
        const int writes = defaults->writes();
        AppsStore store(true);
        EXPECT_EQ(names(store.order()), names(c.expectedOrder));
        EXPECT_EQ(store.off(), c.expectedOff);
        EXPECT_EQ(defaults->writes(), writes);
        EXPECT_EQ(defaults->object("appOrder"), c.order);

        AppsStore memoryOnly(false);
        EXPECT_EQ(memoryOnly.order(), declared) << "without persist nothing is read";
        EXPECT_TRUE(memoryOnly.off().empty());
    }
}

TEST_F(AppsStoreTest, SwitchingSavesAndHomeStaysOn) {
    AppsStore store(true);
    int published = 0;
    auto sub = store.off.subscribe([&](auto&, auto&) { ++published; });

    store.setOn(AppID::home, false);
    EXPECT_TRUE(store.isOn(AppID::home));
    EXPECT_EQ(published, 0);
    EXPECT_EQ(defaults->writes(), 0);

    store.setOn(AppID::todo, false);
    EXPECT_FALSE(store.isOn(AppID::todo));
    EXPECT_TRUE(store.isOn(AppID::note));
    EXPECT_EQ(defaults->object("appsOff"), Value(Array{"todo"}));
    EXPECT_EQ(defaults->object("appOrder"), stored(declared));

    store.setOn(AppID::todo, false);
    EXPECT_EQ(published, 2) << "an unchanged set is still republished";
    store.setOn(AppID::todo, true);
    EXPECT_TRUE(store.isOn(AppID::todo));
    EXPECT_EQ(defaults->object("appsOff"), Value(Array{}));
}

TEST_F(AppsStoreTest, MovingSwapsNeighboursAndSavesOnlyCompletedMoves) {
    AppsStore store(true);
    store.move(AppID::home, -1);
    store.move(AppID::recents, +1);
    store.move(AppID::shelf, 11);
    EXPECT_EQ(store.order(), declared);
    EXPECT_EQ(defaults->writes(), 0);

    store.move(AppID::shelf, +1);
    Ids expected = declared;
    std::swap(expected[1], expected[2]);
    EXPECT_EQ(store.order(), expected);
    EXPECT_EQ(defaults->object("appOrder"), stored(expected));
    store.move(AppID::recents, -11);
    std::swap(expected[0], expected[11]);
    EXPECT_EQ(store.order(), expected);
}

TEST_F(AppsStoreTest, ARepeatedNameMovesAtItsFirstPlace) {
    defaults->set("appOrder", Array{"note", "home", "note"});
    AppsStore store(true);
    store.move(AppID::note, +1);
    EXPECT_EQ(names(Ids(store.order().begin(), store.order().begin() + 3)),
              (std::vector<std::string>{"home", "note", "note"}));
}

TEST_F(AppsStoreTest, OutsideSetsArePublishedButNotSaved) {
    AppsStore store(true);
    int published = 0;
    auto sub = store.order.subscribe([&](auto&, auto&) { ++published; });
    store.order.set({AppID::todo, AppID::home});
    store.off.set({AppID::home});
    EXPECT_EQ(published, 1);
    EXPECT_EQ(defaults->writes(), 0);
}

TEST_F(AppsStoreTest, WithoutPersistNothingIsEverWritten) {
    AppsStore store(false);
    store.setOn(AppID::todo, false);
    store.move(AppID::shelf, 1);
    EXPECT_FALSE(store.isOn(AppID::todo));
    EXPECT_EQ(store.order()[1], AppID::clipboard);
    EXPECT_EQ(defaults->writes(), 0);
}
