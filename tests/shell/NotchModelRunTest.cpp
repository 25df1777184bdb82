#include "ModelFixture.h"
#include "actions/ActionError.h"

#include <atomic>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace {
FileAction fake(std::string title, std::function<Paths(const Paths&, const Progress&)> run) {
    return {"fake", std::move(title), "star", std::move(run)};
}
} // namespace

TEST_F(ModelTest, DroppedFilesOfferTheirActionsOrTheFailedPage) {
    const NotchMode cannot = NotchMode::failed("Can't convert this kind of file yet");
    struct Case {
        Paths dropped;
        Paths files;
        FileKind kind;
        NotchMode page;
    } cases[] = {
        {{}, {}, FileKind::other, cannot},
        {{"/x/a.zip", "/x/b.png"}, {"/x/a.zip"}, FileKind::other, cannot},
        {{"/x/a.png", "/x/b.pdf", "/x/c.JPG"},
         {"/x/a.png", "/x/c.JPG"},
         FileKind::image,
         NotchMode::actions()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(describe(c.page));
        auto model = makeModel();
        int layouts = 0;
        model->layoutChanged = [&] { ++layouts; };
        model->dragInside.set(true);
        Changes files(model->files);
        model->dropped(c.dropped);
        EXPECT_EQ(model->files(), c.files);
        EXPECT_EQ(model->kind(), c.kind);
        EXPECT_EQ(model->available().empty(), c.kind == FileKind::other);
        EXPECT_FALSE(model->dragInside());
        EXPECT_EQ(model->mode(), c.page);
        EXPECT_TRUE(model->expanded());
        EXPECT_EQ(layouts, 1);
        for (auto& [value, animation] : files.seen)
            EXPECT_FALSE(animation) << "the files change without animation";
    }
}

TEST_F(ModelTest, RunGoesThroughWorkingToDoneAndRemembersTheResults) {
    auto model = makeModel();
    model->dropped({"/x/a.png", "/x/b.png"});
    model->progress.set(1);
    std::binary_semaphore go{0};
    std::vector<Paths> inputs;
    std::thread::id worker;
    const Paths results{"/x/a.jpg", "/x/b.jpg", "/x/c.jpg"};
    Changes mode(model->mode);

    model->run(fake("JPG", [&](const Paths& files, const Progress&) {
        inputs.push_back(files);
        worker = std::this_thread::get_id();
        go.acquire();
        return results;
    }));
    EXPECT_EQ(model->progress(), 0);
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::working("JPG"), Animation::easeInOut(0.2)}}));
    model->files.set({"/x/other.png"}); // later changes do not reach the run
    go.release();
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode() != NotchMode::working("JPG"); }));

    EXPECT_EQ(inputs, (std::vector<Paths>{{"/x/a.png", "/x/b.png"}}));
    EXPECT_NE(worker, std::this_thread::get_id()) << "the action runs off the main thread";
    EXPECT_EQ(mode.seen.back(),
              std::pair(NotchMode::done(results), std::optional(Animation::easeInOut(0.2))));
    ASSERT_EQ(model->recents().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model->recents()[i].path, results[i]);
        EXPECT_EQ(model->recents()[i].date, model->recents()[0].date);
    }
    EXPECT_TRUE(defaults->object("recents")) << "the results were saved";
}

TEST_F(ModelTest, AFailedRunShowsTheErrorWordForWord) {
    struct Case {
        std::function<void()> fail;
        std::string message;
    } cases[] = {
        {[] { throw ActionError("Couldn't read a.png"); }, "Couldn't read a.png"},
        {[] { throw std::runtime_error("No space left on device"); }, "No space left on device"},
        {[] { throw 42; }, "The conversion failed"},
    };
    for (auto& c : cases) {
        auto model = makeModel();
        model->dropped({"/x/a.png"});
        model->run(fake("PNG", [&](const Paths&, const Progress&) -> Paths {
            c.fail();
            return {};
        }));
        ASSERT_TRUE(queue->waitUntil([&] { return model->mode() != NotchMode::working("PNG"); }));
        EXPECT_EQ(model->mode(), NotchMode::failed(c.message));
        EXPECT_TRUE(model->recents().empty());
        EXPECT_FALSE(defaults->object("recents"));
    }
}

TEST_F(ModelTest, ProgressNeverMovesBackwardsNorPastOne) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    std::atomic<int> reported{0};
    std::binary_semaphore next{0};
    model->run(fake("JPG", [&](const Paths&, const Progress& progress) {
        for (double p : {0.5, 0.3, 1.7}) {
            progress(p);
            ++reported;
            next.acquire();
        }
        return Paths{};
    }));
    const double expected[] = {0.5, 0.5, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(queue->waitUntil([&] { return reported == i + 1; }));
        queue->drain();
        EXPECT_EQ(model->progress(), expected[i]) << "after report " << i;
        next.release();
    }
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode() == NotchMode::done({}); }));
}

TEST_F(ModelTest, ReportsFromTwoThreadsKeepTheLargest) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    std::vector<double> seen;
    auto sub = model->progress.subscribe([&](const double& p, const Transaction&) { seen.push_back(p); });
    model->run(fake("GIF", [](const Paths&, const Progress& progress) {
        std::thread poller([&] {
            for (int i = 0; i <= 100; ++i)
                progress(i / 100.0);
        });
        for (int i = 100; i >= 0; --i)
            progress(i / 100.0 - 0.005);
        poller.join();
        return Paths{};
    }));
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode() == NotchMode::done({}); }));
    EXPECT_EQ(model->progress(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(ModelTest, ARunHoldsTheModelUntilTheActionReturns) {
    auto model = makeModel();
    std::weak_ptr<NotchModel> weak = model;
    std::binary_semaphore go{0};
    std::atomic<bool> returned{false};
    model->run(fake("JPG", [&](const Paths&, const Progress& progress) {
        go.acquire();
        progress(0.5);
        returned = true;
        return Paths{};
    }));
    model.reset();
    EXPECT_FALSE(weak.expired());
    go.release();
    ASSERT_TRUE(queue->waitUntil([&] { return returned && weak.expired(); }));
}

TEST_F(ModelTest, ASecondRunWhileOneIsGoingIsIgnored) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    std::binary_semaphore go{0};
    std::atomic<int> runs{0};
    auto slow = fake("First", [&](const Paths&, const Progress&) {
        ++runs;
        go.acquire();
        return Paths{"/x/1.jpg"};
    });
    model->run(slow);
    model->run(fake("Second", [&](const Paths&, const Progress&) {
        ++runs;
        return Paths{"/x/2.jpg"};
    }));
    EXPECT_EQ(model->mode(), NotchMode::working("First"));
    go.release();
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode() == NotchMode::done({"/x/1.jpg"}); }));
    EXPECT_EQ(runs, 1);
    model->run(fake("Third", [](const Paths&, const Progress&) { return Paths{"/x/3.jpg"}; }));
    EXPECT_TRUE(queue->waitUntil([&] { return model->mode() == NotchMode::done({"/x/3.jpg"}); }))
        << "the next run starts once the first has ended";
}

TEST_F(ModelTest, BackReturnsToTheActionsWhileFilesRemain) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    auto chips = model->available().size();
    model->run(fake("JPG", [](const Paths&, const Progress&) { return Paths{"/x/a.jpg"}; }));
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode() == NotchMode::done({"/x/a.jpg"}); }));
    Changes mode(model->mode);
    model->back();
    EXPECT_EQ(mode.seen, (decltype(mode.seen){{NotchMode::actions(), Animation::easeInOut(0.2)}}));
    EXPECT_EQ(model->available().size(), chips);

    model->mode.set(NotchMode::failed("x"));
    model->files.set({});
    model->back();
    EXPECT_EQ(model->mode(), NotchMode::home());
}

// The application's queue goes at quit while a conversion may still be running: the worker's last
// progress and its outcome are dropped instead of reaching a queue that is gone, and the worker lets
// go of the model.
TEST_F(ModelTest, AWorkerThatOutlivesTheQueueReportsNowhere) {
    auto model = makeModel();
    model->dropped({"/x/a.png"});
    std::binary_semaphore started{0}, go{0};
    model->run(fake("JPG", [&](const Paths&, const Progress& progress) {
        started.release();
        go.acquire();
        progress(0.5);
        return Paths{"/x/a.jpg"};
    }));
    ASSERT_TRUE(started.try_acquire_for(std::chrono::seconds(20)));
    MainQueue::install(nullptr);
    queue.reset();
    go.release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (model.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(model.use_count(), 1) << "the worker let go of the model";
    EXPECT_EQ(model->mode(), NotchMode::working("JPG"));
    EXPECT_EQ(model->progress(), 0);
    EXPECT_TRUE(model->recents().empty());
}
