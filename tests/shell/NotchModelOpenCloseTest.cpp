#include "ModelFixture.h"

namespace {
const std::optional<Animation> none;
}

TEST_F(ModelTest, ExpandAndCollapseCarryTheCurveOfTheOpeningStyle) {
    struct Case {
        int style;
        Animation open, close;
    } cases[] = {
        {0, Animation::spring(0.36, 0.82), Animation::spring(0.32, 0.9)},
        {1, Animation::spring(0.5, 0.5), Animation::spring(0.32, 0.9)},
        {2, Animation::easeOut(0.13), Animation::easeIn(0.11)},
        {4, Animation::easeInOut(0.5), Animation::easeInOut(0.42)},
        {7, Animation::spring(0.36, 0.82), Animation::spring(0.32, 0.9)},
        {-1, Animation::spring(0.36, 0.82), Animation::spring(0.32, 0.9)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.style);
        setStyle(c.style);
        auto model = makeModel();
        int layouts = 0;
        model->layoutChanged = [&] { ++layouts; };
        model->dragInside.set(true);
        Changes expanded(model->expanded), half(model->halfOpen), drag(model->dragInside);
        Changes mode(model->mode);

        model->expand(NotchMode::app(AppID::todo));
        EXPECT_EQ(layouts, 1);
        EXPECT_EQ(model->mode(), NotchMode::app(AppID::todo));
        EXPECT_EQ(expanded.seen, (decltype(expanded.seen){{true, c.open}}));
        EXPECT_EQ(mode.seen.at(0).second, c.open);
        EXPECT_TRUE(half.seen.empty()) << "one-stage openings never show the half-open strip";

        model->collapse();
        EXPECT_EQ(layouts, 2);
        EXPECT_EQ(expanded.seen.back(), std::pair(false, std::optional(c.close)));
        EXPECT_EQ(drag.seen, (decltype(drag.seen){{false, c.close}}));
        EXPECT_EQ(model->mode(), NotchMode::app(AppID::todo)) << "the page stays while the close plays";
        queue->advance(0.5);
    }
}

TEST_F(ModelTest, StretchFromClosedOpensInTwoStages) {
    setStyle(3);
    auto model = makeModel();
    int layouts = 0;
    model->layoutChanged = [&] { ++layouts; };
    Changes expanded(model->expanded), half(model->halfOpen);
    Changes mode(model->mode);

    withAnimation(Animation::linear(1), [&] { model->expand(NotchMode::settings()); });
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::settings(), none}})) << "the page snaps in";
    EXPECT_EQ(half.seen, (decltype(half.seen){{true, Animation::easeOut(0.15)}}));
    EXPECT_EQ(expanded.seen, (decltype(expanded.seen){{true, Animation::easeOut(0.15)}}));
    EXPECT_EQ(layouts, 1) << "the panel takes its open frame at the first stage";

    queue->advance(0.139);
    EXPECT_TRUE(model->halfOpen());
    queue->advance(0.001);
    EXPECT_FALSE(model->halfOpen());
    EXPECT_EQ(half.seen.back(), std::pair(false, std::optional(Animation::spring(0.34, 0.78))));
    EXPECT_EQ(layouts, 1);
}

TEST_F(ModelTest, StretchWhileOpenUsesThePlainSpring) {
    auto model = makeModel();
    model->expand(NotchMode::home());
    setStyle(3);
    Changes mode(model->mode);
    Changes half(model->halfOpen);
    model->expand(NotchMode::app(AppID::note));
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::app(AppID::note), Animation::spring(0.36, 0.82)}}));
    queue->advance(1);
    EXPECT_TRUE(half.seen.empty());
}

TEST_F(ModelTest, ClosingBetweenTheStretchStagesCancelsTheSecondStage) {
    setStyle(3);
    auto model = makeModel();
    Changes half(model->halfOpen);
    model->expand(NotchMode::home());
    queue->advance(0.07);
    model->collapse();
    EXPECT_FALSE(model->expanded());
    EXPECT_FALSE(model->halfOpen());
    const auto before = half.seen.size();
    queue->advance(0.1);
    EXPECT_EQ(half.seen.size(), before) << "the second stage found the notch closed";
    EXPECT_FALSE(model->expanded());
}

TEST_F(ModelTest, ResetAfterCloseRunsOnlyWhenStillClosed) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    ASSERT_EQ(model->mode(), NotchMode::actions());
    model->progress.set(0.4);

    // Reopened within 0.5 s: the page and the files stay.
    model->collapse();
    queue->advance(0.3);
    model->expand(NotchMode::actions());
    queue->advance(0.3);
    EXPECT_EQ(model->mode(), NotchMode::actions());
    EXPECT_EQ(model->files(), Paths{"/x/a.png"});
    EXPECT_FALSE(model->available().empty());

    // Left closed: home, without files or actions; the kind and the progress stay.
    Changes mode(model->mode);
    model->collapse();
    queue->advance(0.499);
    EXPECT_EQ(model->mode(), NotchMode::actions());
    queue->advance(0.001);
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::home(), none}}));
    EXPECT_TRUE(model->files().empty());
    EXPECT_TRUE(model->available().empty());
    EXPECT_EQ(model->kind(), FileKind::image);
    EXPECT_EQ(model->progress(), 0.4);
}

TEST_F(ModelTest, EachOfTwoQuickClosesChecksAtItsOwnTime) {
    auto model = makeModel();
    model->expand(NotchMode::app(AppID::todo));
    model->collapse(); // t = 0: its reset falls at 0.5
    queue->advance(0.1);
    model->expand(NotchMode::app(AppID::todo));
    queue->advance(0.2);
    model->collapse(); // t = 0.3: its reset falls at 0.8
    queue->advance(0.2);
    EXPECT_EQ(model->mode(), NotchMode::home()) << "the first reset found the notch closed";
    model->expand(NotchMode::app(AppID::note));
    queue->advance(0.35);
    EXPECT_EQ(model->mode(), NotchMode::app(AppID::note)) << "the second reset found the notch open";
}

TEST_F(ModelTest, PreviewClosesThenReopensOnSettings) {
    auto model = makeModel();
    model->expand(NotchMode::app(AppID::todo));
    model->previewAnimation();
    EXPECT_FALSE(model->expanded());
    queue->advance(0.59);
    EXPECT_FALSE(model->expanded());
    EXPECT_EQ(model->mode(), NotchMode::home());
    queue->advance(0.01);
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), NotchMode::settings());
}

TEST_F(ModelTest, DeferredStepsDoNothingOnceTheModelIsGone) {
    setStyle(3);
    auto model = makeModel();
    std::weak_ptr<NotchModel> weak = model;
    model->expand(NotchMode::home());
    model->previewAnimation();
    model.reset();
    EXPECT_TRUE(weak.expired()) << "deferred blocks hold the model weakly";
    queue->advance(1);
}

TEST_F(ModelTest, GoSwitchesPagesAndRemembersTabs) {
    auto model = makeModel();
    Changes mode(model->mode);
    model->go(NotchMode::app(AppID::timer));
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::app(AppID::timer), Animation::easeInOut(0.18)}}));
    EXPECT_FALSE(model->expanded()) << "go never opens the notch";
    EXPECT_EQ(defaults->stringFor("lastTab"), "timer");

    model->go(NotchMode::settings());
    EXPECT_EQ(defaults->stringFor("lastTab"), "timer") << "only mini-app pages are remembered";
    model->go(NotchMode::home());
    EXPECT_EQ(defaults->stringFor("lastTab"), "home");
}

TEST_F(ModelTest, StartModeFollowsTheLastTabWhileItsAppIsOn) {
    struct Case {
        std::optional<Value> stored;
        bool todoOn;
        NotchMode expected;
    } cases[] = {
        {std::nullopt, true, NotchMode::home()},   {Value("todo"), true, NotchMode::app(AppID::todo)},
        {Value("todo"), false, NotchMode::home()}, {Value("recents"), false, NotchMode::app(AppID::recents)},
        {Value("Todo"), true, NotchMode::home()},  {Value("nothing"), true, NotchMode::home()},
        {Value(42), true, NotchMode::home()},      {Value(Array{"todo"}), true, NotchMode::home()},
    };
    for (auto& c : cases) {
        auto model = makeModel();
        if (c.stored)
            defaults->set("lastTab", *c.stored);
        else
            defaults->remove("lastTab");
        model->isAppOn = [&](AppID id) { return id != AppID::todo || c.todoOn; };
        const int writes = defaults->writes();
        EXPECT_EQ(model->startMode(), c.expected) << describe(c.expected);
        EXPECT_EQ(defaults->writes(), writes);
        EXPECT_EQ(defaults->object("lastTab"), c.stored) << "a foreign value stays as stored";
    }
}

TEST_F(ModelTest, BusyPagesAndTabPages) {
    struct Case {
        NotchMode mode;
        bool busy, tabs;
    } cases[] = {
        {NotchMode::home(), false, true},         {NotchMode::app(AppID::shelf), false, true},
        {NotchMode::working("JPG"), true, false}, {NotchMode::done({"/x/a.jpg"}), true, false},
        {NotchMode::failed("no"), true, false},   {NotchMode::drop(), false, false},
        {NotchMode::actions(), true, false},      {NotchMode::settings(), false, true},
        {NotchMode::arrange(), false, true},      {NotchMode::more(), false, true},
    };
    auto model = makeModel();
    for (auto& c : cases) {
        model->mode.set(c.mode);
        EXPECT_EQ(model->isBusy(), c.busy) << describe(c.mode);
        EXPECT_EQ(model->showsTabs(), c.tabs) << describe(c.mode);
    }
}

TEST(NotchMode, EqualityComparesCaseAndPayload) {
    EXPECT_EQ(NotchMode::done({"/a", "/b"}), NotchMode::done({"/a", "/b"}));
    EXPECT_NE(NotchMode::done({"/a", "/b"}), NotchMode::done({"/b", "/a"}));
    EXPECT_NE(NotchMode::working("x"), NotchMode::failed("x"));
    EXPECT_NE(NotchMode::app(AppID::home), NotchMode::app(AppID::note));
    EXPECT_EQ(NotchMode(), NotchMode::home());
    EXPECT_EQ(NotchMode::failed("x").title(), nullptr);
    EXPECT_EQ(*NotchMode::failed("x").message(), "x");
}
