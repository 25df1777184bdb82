/*
 * Checks the settings table against the key-value store that Defaults::install makes current.
 * Absent keys must read as their listed defaults, stored values of a fitting type must win, other
 * types must fall back to the default, and settings::set must write through to the store. Each
 * test starts on an empty MemoryDefaults and leaves a fresh one installed, so nothing a test
 * stores reaches the next.
 */
#include "core/Settings.h"
#include "core/Defaults.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::install(defaults); }
    // Installing a new empty store, rather than keeping the fixture's, drops everything the test
    // stored.
    void TearDown() override { Defaults::install(std::make_shared<MemoryDefaults>()); }
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
};
} // namespace

TEST_F(SettingsTest, AbsentKeysReadAsTheirListedDefaults) {
    // The settings page's names and defaults, as the user sees them in defaults.json.
    struct Case {
        const SettingKey& key;
        const char* name;
        std::int64_t value;
    } cases[] = {
        {settings::openOnClick, "openOnClick", 0},
        {settings::screenShape, "screenShape", 0},
        {settings::openStyle, "openStyle", 0},
        {settings::clipboardHistory, "clipboardHistory", 1},
        {settings::soundQuality, "soundQuality", 1},
        {settings::imageQuality, "imageQuality", 1},
        {settings::saveToDownloads, "saveToDownloads", 0},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.key.name, c.name);
        // Boolean keys are read through flag and turned into 0 or 1, so one integer column holds
        // both kinds.
        const std::int64_t read = c.key.type == SettingType::boolean ? std::int64_t(settings::flag(c.key))
                                                                     : settings::number(c.key);
        EXPECT_EQ(read, c.value);
    }
    for (const auto& key : settings::all)
        names.insert(key.name);
    // A name listed twice in settings::all shrinks the set, and a setting missing from the cases
    // grows it, so either breaks this count of seven.
    EXPECT_EQ(names.size(), std::size(cases)) << "the table lists every setting once";
}

TEST_F(SettingsTest, StoredValuesWinAndForeignTypesFallBack) {
    defaults->set("clipboardHistory", false);
    EXPECT_FALSE(settings::flag(settings::clipboardHistory)) << "a stored false beats the default true";
    defaults->set("openOnClick", "YES");
    EXPECT_TRUE(settings::flag(settings::openOnClick)) << "booleans are read the lenient way";
    defaults->set("openStyle", 9);
    EXPECT_EQ(settings::number(settings::openStyle), 9) << "not clamped";
    defaults->set("soundQuality", "2");
    // The store holds the string "2", not a number, so the default 1 is read.
    EXPECT_EQ(settings::number(settings::soundQuality), 1) << "a string reads as the default";
    defaults->set("imageQuality", Array{});
    EXPECT_EQ(settings::number(settings::imageQuality), 1);

    settings::set(settings::screenShape, std::int64_t(2));
    settings::set(settings::saveToDownloads, true);
    EXPECT_EQ(defaults->object("screenShape"), Value(2));
    EXPECT_EQ(defaults->object("saveToDownloads"), Value(true));
}
