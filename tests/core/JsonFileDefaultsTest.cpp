#include "platform/JsonFileDefaults.h"
#include "core/ValueJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(JsonFileDefaults, StoresTypedValuesAndReadsThemBack) {
    TempDir dir;
    auto file = dir / "quillaby" / "defaults.json";
    {
        JsonFileDefaults d(file);
        d.set("flag", true);
        d.set("count", 3);
        d.set("real", 1.0);
        d.set("name", "Quillaby");
        d.set("when", Date{12.5});
        d.set("rows", Array{Dict{{"path", "/tmp/a b"}, {"date", Date{3}}}});
        d.flush();
    }
    auto json = nlohmann::json::parse(readText(file));
    EXPECT_EQ(json["when"], (nlohmann::json{{"$date", 12.5}}));
    EXPECT_TRUE(json["real"].is_number_float()) << "reals stay reals on disk";
    JsonFileDefaults again(file);
    EXPECT_EQ(again.object("count"), Value(3));
    EXPECT_EQ(again.object("real"), Value(1.0));
    EXPECT_EQ(again.object("when"), Value(Date{12.5}));
    auto rows = again.object("rows");
    ASSERT_TRUE(rows && rows->is<Array>());
    EXPECT_EQ(rows->as<Array>()->at(0), Value(Dict{{"path", "/tmp/a b"}, {"date", Date{3}}}));
}

TEST(JsonFileDefaults, ACorruptFileReadsAsEmpty) {
    TempDir dir;
    writeText(dir / "defaults.json", "{not json");
    JsonFileDefaults d(dir / "defaults.json");
    EXPECT_FALSE(d.object("anything"));
}

TEST(JsonFileDefaults, ChangesMadeJustBeforeItGoesAreWritten) {
    TempDir dir;
    auto file = dir / "quillaby" / "defaults.json";
    {
        JsonFileDefaults d(file);
        for (int i = 0; i <= 50; ++i)
            d.set("count", i);
        d.remove("missing");
    }
    EXPECT_EQ(nlohmann::json::parse(readText(file))["count"], 50);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"quillaby"});
}
