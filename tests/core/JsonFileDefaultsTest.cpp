/*
 * Tests JsonFileDefaults, a key-value store kept in a JSON file. set() changes values, flush()
 * writes them, and a new instance on the same file reads them back with their types. Dates are
 * stored as {"$date": seconds} objects, and reals stay floats. A file that fails to parse, or
 * whose top is not an object, leaves the values held in memory as they were, or empty at start-up.
 * Such a file is moved aside to a free "(unreadable)" name before the first write replaces it,
 * with one line on standard error. Reloads, stale temporary files of killed saves and changes made
 * just before destruction are covered too.
 */
#include "platform/JsonFileDefaults.h"
#include "core/ValueJson.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(JsonFileDefaults, StoresTypedValuesAndReadsThemBack) {
    TempDir dir;
    // The parent folder does not exist yet; the save has to create it.
    auto file = dir / "quillaby" / "defaults.json";
    {
        JsonFileDefaults d(file);
        d.set("flag", true);
        d.set("count", 3);
        d.set("real", 1.0);
        d.set("name", "Quillaby");
        d.set("when", Date{12.5});
        // Dates nested in arrays and dicts also have to come back as dates.
        d.set("rows", Array{Dict{{"path", "/tmp/a b"}, {"date", Date{3}}}});
        d.flush();
    }
    auto json = nlohmann::json::parse(readText(file));
    EXPECT_EQ(json["when"], (nlohmann::json{{"$date", 12.5}}));
    // A real equal to 1.0 must not be written as the integer 1.
    EXPECT_TRUE(json["real"].is_number_float()) << "reals stay reals on disk";
    JsonFileDefaults again(file);
    EXPECT_EQ(again.object("count"), Value(3));
    EXPECT_EQ(again.object("real"), Value(1.0));
    EXPECT_EQ(again.object("when"), Value(Date{12.5}));
    auto rows = again.object("rows");
    ASSERT_TRUE(rows && rows->is<Array>());
    EXPECT_EQ(rows->as<Array>()->at(0), Value(Dict{{"path", "/tmp/a b"}, {"date", Date{3}}}));
}

namespace {
// Settings and state a user would hate to lose, as the app writes them.
const std::string kept = R"({
  "appsOff": ["camera"],
  "clipboardHistory": false,
  "pickedColors": ["#FF0000", "#1E90FF"],
  "shelf": ["/home/ann/Report.pdf", "/home/ann/Caf\u00e9.png"]
})";

struct Spoiled {
    const char* what;
    std::string bytes;
};
// Each entry fails to read in its own way: bad syntax, a cut, bytes that are not UTF-8, a top
// level that is not an object, or nothing at all.
const Spoiled spoiledFiles[] = {
    {"a trailing comma", R"({"clipboardHistory": false, "shelf": ["/home/ann/Report.pdf",]})"},
    {"a file cut short", kept.substr(0, kept.size() / 2)},
    {"a byte that is not UTF-8 in a path", "{\"shelf\": [\"/home/ann/Caf\xe9.png\"]}"},
    {"a list at the top", R"([{"shelf": ["/home/ann/Report.pdf"]}])"},
    {"a string at the top", R"("clipboardHistory")"},
    {"an empty file", ""},
};
} // namespace

// A typo made while the app runs changes no setting, and the next change keeps the typed file
// beside the one it writes; standard error says so once.
TEST(JsonFileDefaults, AFileThatDoesNotParseChangesNothingAndIsKeptAsideAtTheNextWrite) {
    for (const auto& spoiled : spoiledFiles) {
        SCOPED_TRACE(spoiled.what);
        TempDir dir;
        const auto file = dir / "defaults.json";
        writeText(file, kept);
        JsonFileDefaults d(file);
        std::vector<std::string> heard;
        // heard collects every key reported as changed.
        auto listening = d.observe([&heard](const std::string& key) { heard.push_back(key); });
        writeText(file, spoiled.bytes);
        // Reloading the spoiled file reports nothing, and the values stay those read from kept.
        d.reload();
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(d.object("clipboardHistory"), Value(false));
        EXPECT_EQ(d.object("shelf"), Value(Array{"/home/ann/Report.pdf", "/home/ann/Caf\u00e9.png"}));

        testing::internal::CaptureStderr();
        // The first set and flush move the spoiled bytes aside; the second set and flush must
        // neither move them again nor print a second warning.
        d.set("lastTab", "todo");
        d.flush();
        d.set("lastTab", "clipboard");
        d.flush();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readText(dir / "defaults (unreadable).json"), spoiled.bytes);
        const auto written = nlohmann::json::parse(readText(file));
        // pickedColors was not set in this test, yet it is written: the write uses the values from
        // the last good read, not the spoiled file.
        EXPECT_EQ(written["pickedColors"], nlohmann::json::parse(R"(["#FF0000", "#1E90FF"])"));
        EXPECT_EQ(written["lastTab"], "clipboard");
        // A single newline in the captured text means one message for both writes.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"defaults (unreadable).json", "defaults.json"}));
    }
}

// Mended before the next change: the mended file is read and nothing is kept aside.
TEST(JsonFileDefaults, AFileMendedFromOutsideIsReadAgainAndNotKeptAside) {
    TempDir dir;
    const auto file = dir / "defaults.json";
    writeText(file, kept);
    JsonFileDefaults d(file);
    // Spoiled by a trailing comma, then mended before any write.
    writeText(file, R"({"clipboardHistory": true,})");
    d.reload();
    writeText(file, R"({"clipboardHistory": true})");
    d.reload();
    EXPECT_EQ(d.object("clipboardHistory"), Value(true));
    // The mended text has no shelf, so the values come from it, not from kept.
    EXPECT_FALSE(d.object("shelf"));
    d.set("lastTab", "todo");
    d.flush();
    // The good reload cleared the spoiled state, so nothing is kept aside.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"defaults.json"});
}

// At start-up a spoiled file gives the defaults, and is kept aside, under a name no earlier kept
// copy has, by the first write.
TEST(JsonFileDefaults, ASpoiledFileAtStartUpGivesTheDefaultsAndIsKeptAside) {
    for (const auto& spoiled : spoiledFiles) {
        SCOPED_TRACE(spoiled.what);
        TempDir dir;
        const auto file = dir / "defaults.json";
        writeText(file, spoiled.bytes);
        // The plain kept name is taken, so the spoiled file has to go to "defaults (unreadable)
        // 2.json".
        writeText(dir / "defaults (unreadable).json", "kept aside before");
        {
            JsonFileDefaults d(file);
            EXPECT_FALSE(d.object("shelf"));
            EXPECT_FALSE(d.object("clipboardHistory"));
            // Opening the store does not touch the file on disk.
            EXPECT_EQ(readText(file), spoiled.bytes) << "reading never writes";
            testing::internal::CaptureStderr();
            d.set("shelf", Array{"/home/ann/New.txt"});
            d.flush();
            // The warning is captured only to keep it off the test log.
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(readText(dir / "defaults (unreadable) 2.json"), spoiled.bytes);
        EXPECT_EQ(readText(dir / "defaults (unreadable).json"), "kept aside before");
        EXPECT_EQ(JsonFileDefaults(file).object("shelf"), Value(Array{"/home/ann/New.txt"}));
    }
}

// A save killed half-way leaves its temporary file; the next start removes it once nobody has
// written it for a minute.
TEST(JsonFileDefaults, StaleTemporaryFilesOfKilledSavesAreRemovedAtStart) {
    TempDir dir;
    writeText(dir / "defaults.json", kept);
    // A temporary file of a killed save, dated two minutes back, past the one-minute limit.
    writeText(dir / ".defaults.partial-1A2B3C4D.json", "{\"half");
    fs::last_write_time(dir / ".defaults.partial-1A2B3C4D.json",
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    // A fresh temporary file that could still be in use, so it stays.
    writeText(dir / ".defaults.partial-5E6F7A8B.json", "{\"being written");
    JsonFileDefaults d(dir / "defaults.json");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{".defaults.partial-5E6F7A8B.json", "defaults.json"}));
}

TEST(JsonFileDefaults, ChangesMadeJustBeforeItGoesAreWritten) {
    TempDir dir;
    auto file = dir / "quillaby" / "defaults.json";
    {
        JsonFileDefaults d(file);
        for (int i = 0; i <= 50; ++i)
            d.set("count", i);
        // Removing a key that was never set; the destructor still has to write the newest count,
        // 50.
        d.remove("missing");
    }
    EXPECT_EQ(nlohmann::json::parse(readText(file))["count"], 50);
    // Only the created folder sits at the top of dir.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"quillaby"});
}
