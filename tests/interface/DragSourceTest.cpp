#include "interface/DragSource.h"
#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

namespace {
std::vector<QUrl> files(std::initializer_list<const char*> names) {
    std::vector<QUrl> out;
    for (auto n : names)
        out.push_back(QUrl::fromLocalFile(QString("/tmp/") + n));
    return out;
}
} // namespace

class DragSourceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host->dragStarter = [this](const FileDrag& d) { drags.push_back(d); };
    }
    void drag(QPointF from) {
        host->pressed(from);
        host->pointerMoved(from + QPointF(1, 0)); // the first move starts it: no threshold
        host->pointerMoved(from + QPointF(20, 0));
        host->released(from + QPointF(20, 0));
        queue->drain();
    }
    std::vector<FileDrag> drags;
};

TEST_F(DragSourceTest, DragsItsUrlsInOrderFromTheFirstMove) {
    int contentTaps = 0;
    show([&] {
        return DragSource(
                   files({"a.png", "b.pdf", "c.txt"}),
                   [&] { return Rectangle().fill(white()).frame(20, 20).onTap([&] { ++contentTaps; }); })
            .frame(46, 46)
            .id("source");
    });
    QRectF frame = find("source").frame;
    drag(frame.center());
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, files({"a.png", "b.pdf", "c.txt"}));
    EXPECT_EQ(drags[0].frame, frame);
    EXPECT_EQ(drags[0].actions, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction);
    // A click inside, even on the content's own tap handler or its transparent margin, never reaches it.
    click(frame.center());
    click(frame.topLeft() + QPointF(1, 1));
    EXPECT_EQ(contentTaps, 0);
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(DragSourceTest, WithoutUrlsItShowsItsContentAndIgnoresDrags) {
    show([&] { return DragSource({}, [] { return Text("icon"); }).frame(46, 46).id("source"); });
    EXPECT_TRUE(find("icon"));
    drag(centre("source"));
    EXPECT_TRUE(drags.empty());
}

TEST_F(DragSourceTest, TheContentIsMadeOnceWhileTheUrlsFollowEveryBuild) {
    Published<std::vector<QUrl>> urls(files({"old.png"}));
    int made = 0;
    show([&] {
        QString name = urls()[0].fileName();
        return DragSource(urls(),
                          [&, name] {
                              ++made;
                              return Text(name);
                          })
            .frame(46, 46)
            .id("source");
    });
    urls.set(files({"new.png"}));
    queue->drain();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(find("old.png"));
    drag(centre("source"));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, files({"new.png"}));
}
