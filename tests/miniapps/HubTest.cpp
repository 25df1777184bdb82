#include "miniapps/Hub.h"
#include "core/Defaults.h"
#include "core/NotificationCenter.h"
#include "miniapps/NotchFolder.h"
#include "miniapps/Notifications.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(Hub, PersistDecidesWhetherStoresReadAndWriteTheDefaults) {
    auto defaults = std::make_shared<MemoryDefaults>();
    Defaults::install(defaults);
    defaults->set("appOrder", Array{"timer"});
    defaults->set("appsOff", Array{"todo"});
    const int writes = defaults->writes();

    TempDir dir;
    testing_support::ScopedVariable home("XDG_DATA_HOME", (dir / "data").string());
    Hub memoryOnly(fakeServices(), false);
    EXPECT_EQ(memoryOnly.apps->order().front(), AppID::home);
    memoryOnly.apps->setOn(AppID::note, false);
    memoryOnly.apps->move(AppID::shelf, 1);
    memoryOnly.todos->add("task");
    memoryOnly.shelf->add({dir / "data"});
    memoryOnly.note->setText("note");
    memoryOnly.note->flush();
    EXPECT_EQ(defaults->writes(), writes) << "a memory-only hub leaves the defaults as they were";
    EXPECT_FALSE(fs::exists(dir / "data" / "Quillaby")) << "and makes no data folder";

    Hub saving(fakeServices(), true);
    EXPECT_TRUE(fs::is_directory(dir / "data" / "Quillaby")) << "made by the first store that saves there";
    EXPECT_TRUE(saving.todos->items().empty());
    EXPECT_TRUE(saving.shelf->items().empty());
    EXPECT_EQ(saving.note->text(), "");
    EXPECT_TRUE(saving.apps->persist);
    EXPECT_EQ(saving.apps->order().front(), AppID::timer);
    EXPECT_FALSE(saving.apps->isOn(AppID::todo));
    EXPECT_EQ(defaults->writes(), writes);
}

TEST(Hub, HoldsTheMediaStoresIdleUntilLaunch) {
    // No main queue is installed: creating the hub must not schedule or start anything.
    Hub hub(fakeServices(), false);
    ASSERT_TRUE(hub.music);
    ASSERT_TRUE(hub.sound);
    EXPECT_EQ(hub.music->now(), std::nullopt);
    EXPECT_EQ(hub.music->artwork(), std::nullopt);
    EXPECT_FALSE(hub.music->muted());
    EXPECT_FALSE(hub.sound->running());
    EXPECT_EQ(hub.sound->levels(), std::nullopt);
}

TEST(NotchFolder, CreatedOnEveryCallAndReturnedEvenWhenItCannotBe) {
    TempDir dir;
    testing_support::ScopedVariable home("XDG_DATA_HOME", (dir / "data").string());
    const fs::path expected = dir / "data" / "Quillaby";

    EXPECT_EQ(notchFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected)) << "missing intermediate folders are made too";
    testing_support::writeText(expected / "todos.json", "[]");
    EXPECT_EQ(notchFolder(), expected);
    EXPECT_EQ(testing_support::readText(expected / "todos.json"), "[]") << "an existing folder is left alone";

    fs::remove_all(expected);
    EXPECT_EQ(notchFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected)) << "no cache: a removed folder is made again";

    fs::remove_all(expected);
    testing_support::writeText(expected, "in the way");
    EXPECT_EQ(notchFolder(), expected);
    EXPECT_TRUE(fs::is_regular_file(expected));
}

TEST(Notifications, NamesAreTheirOwnStrings) {
    EXPECT_STREQ(notchWantsKeyboard, "notchWantsKeyboard");
    EXPECT_STREQ(notchCheckForUpdates, "notchCheckForUpdates");
    int heard = 0;
    auto sub = NotificationCenter::shared().observe(notchWantsKeyboard, [&] { ++heard; });
    NotificationCenter::shared().post("notchWantsKeyboard");
    NotificationCenter::shared().post(notchCheckForUpdates);
    EXPECT_EQ(heard, 1);
}
