#include "ModelFixture.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

namespace {
Dict row(Value path, Value date) {
    return Dict{{"path", std::move(path)}, {"date", std::move(date)}};
}
} // namespace

TEST_F(ModelTest, RecentsLoadOnlyWellFormedRowsAndWriteNothing) {
    const Date d1{1000}, d2{2000};
    const Value good1 = row("/r/a.jpg", d1), good2 = row("/r/b.jpg", d2);
    struct Case {
        const char* name;
        std::optional<Value> stored;
        std::vector<RecentItem> expected;
    } cases[] = {
        {"absent", std::nullopt, {}},
        {"a string", Value("recents"), {}},
        {"a dictionary", Value(Dict{{"path", "/r/a.jpg"}}), {}},
        {"good rows", Value(Array{good1, good2}), {{"/r/a.jpg", d1}, {"/r/b.jpg", d2}}},
        {"a bare string among rows", Value(Array{good1, "/r/c.jpg", good2}), {}},
        {"bad rows skipped",
         Value(Array{row("/r/x.jpg", "2024-01-01"), good1, Dict{{"date", d1}}, row(7, d1), Dict{}, good2}),
         {{"/r/a.jpg", d1}, {"/r/b.jpg", d2}}},
        {"extra keys ignored",
         Value(Array{Dict{{"path", "/r/a.jpg"}, {"date", d1}, {"size", 3}}}),
         {{"/r/a.jpg", d1}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults->set("recents", *c.stored);
        else
            defaults->remove("recents");
        const int writes = defaults->writes();
        auto model = makeModel();
        EXPECT_EQ(model->recents(), c.expected);
        EXPECT_EQ(defaults->writes(), writes);
        EXPECT_EQ(defaults->object("recents"), c.stored);
    }
}

TEST_F(ModelTest, RememberPutsResultsOnTopAndKeepsTwenty) {
    std::vector<RecentItem> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back({"/r/" + std::to_string(i) + ".jpg", Date{double(i)}});
    Array stored;
    for (auto& item : twenty)
        stored.push_back(row(item.path.string(), item.date));
    defaults->set("recents", stored);
    auto model = makeModel();
    ASSERT_EQ(model->recents(), twenty);

    // A file already listed moves to the top with the new date; the list does not grow.
    const Date before = Date::now();
    model->remember({"/r/5.jpg"});
    ASSERT_EQ(model->recents().size(), 20u);
    EXPECT_EQ(model->recents()[0].path, "/r/5.jpg");
    EXPECT_GE(model->recents()[0].date, before);
    EXPECT_EQ(model->recents()[1], twenty[0]);
    EXPECT_EQ(std::count_if(model->recents().begin(), model->recents().end(),
                            [](const RecentItem& r) { return r.path == "/r/5.jpg"; }),
              1);

    // Two new results push the two oldest out.
    model->remember({"/r/new1.jpg", "/r/new2.jpg"});
    ASSERT_EQ(model->recents().size(), 20u);
    EXPECT_EQ(model->recents()[0].path, "/r/new1.jpg");
    EXPECT_EQ(model->recents()[1].path, "/r/new2.jpg");
    EXPECT_EQ(model->recents()[0].date, model->recents()[1].date);
    EXPECT_EQ(model->recents().back(), twenty[17]);

    // The stored form: one dictionary per item with exactly a path and a date, in list order.
    auto saved = defaults->object("recents");
    ASSERT_TRUE(saved && saved->is<Array>());
    auto& rows = *saved->as<Array>();
    ASSERT_EQ(rows.size(), 20u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], row(model->recents()[i].path.string(), model->recents()[i].date));
    EXPECT_EQ(makeModel()->recents(), model->recents()) << "the saved list loads back the same";
}

TEST(Recents, RepeatsInOneResultListStay) {
    const Date now{5};
    auto list = recents::remembering({{"/r/a.jpg", Date{1}}}, {"/r/b.jpg", "/r/b.jpg", "/r/a.jpg"}, now);
    EXPECT_EQ(list, (std::vector<RecentItem>{{"/r/b.jpg", now}, {"/r/b.jpg", now}, {"/r/a.jpg", now}}));
}

TEST_F(ModelTest, ClearStoresAnEmptyList) {
    defaults->set("recents", Array{row("/r/a.jpg", Date{1})});
    auto model = makeModel();
    model->clearRecents();
    EXPECT_TRUE(model->recents().empty());
    EXPECT_EQ(defaults->object("recents"), Value(Array{}));
}

TEST_F(ModelTest, OpeningRecentsPrunesMissingFilesAndWritesOnlyWhenSomethingWentMissing) {
    TempDir dir;
    testing_support::writeText(dir / "a.jpg", "x");
    std::filesystem::create_directory(dir / "folder");
    const Value all = Array{row((dir / "a.jpg").string(), Date{2}), row((dir / "folder").string(), Date{1})};
    defaults->set("recents", all);
    auto model = makeModel();

    const int writes = defaults->writes();
    model->go(NotchMode::app(AppID::recents));
    EXPECT_EQ(model->recents().size(), 2u) << "a folder counts as existing";
    EXPECT_EQ(defaults->object("recents"), all);
    EXPECT_EQ(defaults->writes(), writes + 1) << "only lastTab was written";

    std::filesystem::remove(dir / "a.jpg");
    Changes list(model->recents);
    model->go(NotchMode::app(AppID::recents));
    ASSERT_EQ(list.seen.size(), 1u);
    EXPECT_EQ(model->recents(), (std::vector<RecentItem>{{dir / "folder", Date{1}}}));
    EXPECT_EQ(defaults->object("recents"), Value(Array{row((dir / "folder").string(), Date{1})}));
    EXPECT_EQ(model->mode(), NotchMode::app(AppID::recents));
}
