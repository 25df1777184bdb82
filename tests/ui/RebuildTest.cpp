#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

TEST_F(HostTest, ManyChangesInOneTurnGiveOneRebuild) {
    Published<int> a(0), b(0);
    int builds = 0;
    show([&] {
        ++builds;
        return Text(QString("%1 %2").arg(a()).arg(b()));
    });
    EXPECT_EQ(builds, 1);
    for (int i = 1; i <= 5; ++i)
        a.set(i);
    b.set(7);
    EXPECT_EQ(builds, 1); // nothing until the main loop turns
    queue->drain();
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(find("5 7"));
    queue->advance(1);
    EXPECT_EQ(builds, 2);
}

TEST_F(HostTest, RepaintsOnlyWhenSomethingVisibleChanged) {
    Published<int> shown(1), hidden(0);
    int repaints = 0;
    host->onRepaint = [&] { ++repaints; };
    show([&] { return Text(QString::number(shown())); });
    EXPECT_EQ(repaints, 1);
    hidden.set(5); // read by nobody: the rebuild draws the same picture
    queue->drain();
    EXPECT_EQ(host->stats.rebuilds, 2);
    EXPECT_EQ(repaints, 1);
    shown.set(2);
    queue->drain();
    EXPECT_EQ(repaints, 2);
    queue->advance(10); // idle: no frames, no repaints
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(host->stats.frames, 0);
}

TEST_F(HostTest, ViewLocalStateLivesWithItsIdentity) {
    Published<bool> present(true);
    Published<int> order(0);
    std::function<void()> bump;
    show([&] {
        auto counter = WithState<int>(0, [&](State<int> n) {
            bump = [n] { n.set(n() + 1); };
            return Text(QString("count %1").arg(n()));
        });
        return VStack({If(present(), counter), Text(QString("order %1").arg(order()))});
    });
    bump();
    bump();
    queue->drain();
    EXPECT_TRUE(find("count 2"));
    order.set(1); // another change keeps the state
    queue->drain();
    EXPECT_TRUE(find("count 2"));
    present.set(false); // leaving the tree drops it
    queue->drain();
    present.set(true);
    queue->drain();
    EXPECT_TRUE(find("count 0"));
}

TEST_F(HostTest, ListItemsKeepTheirStateWhenReordered) {
    Published<std::vector<std::string>> items(std::vector<std::string>{"a", "b", "c"});
    std::map<std::string, std::function<void()>> mark;
    show([&] {
        return VStack({ForEach(
            items(), [](const std::string& s) { return s; },
            [&](const std::string& s) {
                return WithState<bool>(false, [&, s](State<bool> marked) {
                    mark[s] = [marked] { marked.set(true); };
                    return Text(QString::fromStdString(s) + (marked() ? "*" : ""));
                });
            })});
    });
    mark["b"]();
    queue->drain();
    items.set({"c", "b", "a"});
    queue->drain();
    EXPECT_TRUE(find("b*"));
    EXPECT_TRUE(find("a"));
    EXPECT_LT(find("c").frame.top(), find("b*").frame.top());
}

TEST_F(HostTest, AppearAndDisappearAreAnnouncedOnce) {
    Published<bool> present(false);
    Published<int> other(0);
    std::vector<std::string> events;
    show([&] {
        return VStack({If(present(), Text("x").onAppear([&] { events.push_back("appear"); }).onDisappear([&] {
                           events.push_back("disappear");
                       })),
                       Text(QString::number(other()))});
    });
    present.set(true);
    queue->drain();
    other.set(1);
    queue->drain();
    present.set(false);
    queue->drain();
    EXPECT_EQ(events, (std::vector<std::string>{"appear", "disappear"}));
}

TEST_F(HostTest, PeriodicContentRebuildsOnlyWhileShown) {
    Published<bool> present(true);
    int ticks = 0;
    show([&] {
        return If(present(), Periodic(0.22, [&](double) {
                      ++ticks;
                      return Text("bars");
                  }));
    });
    EXPECT_EQ(ticks, 1);
    queue->advance(1.0);
    EXPECT_EQ(ticks, 1 + 4); // at 0.22, 0.44, 0.66 and 0.88 s
    present.set(false);
    queue->drain();
    int rebuilds = host->stats.rebuilds;
    queue->advance(2);
    EXPECT_EQ(host->stats.rebuilds, rebuilds);
    EXPECT_EQ(queue->pendingTimers(), 0u);
}
