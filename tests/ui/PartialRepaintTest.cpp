#include "core/Published.h"
#include "support/widgets/HostFixture.h"

#include <QPainter>

using namespace qui;

namespace {
// Every area the host asked to repaint, in order.
struct Repaints {
    explicit Repaints(Host& host) {
        host.onRepaint = [this, &host] { areas.push_back(host.repaintArea()); };
    }
    std::vector<QRectF> areas;
    QRectF all() const {
        QRectF u;
        for (const QRectF& a : areas)
            u |= a;
        return u;
    }
};

// A picture drawn and then brought up to date only in the repainted areas, as the panel does.
QImage updated(Host& host, QImage picture, const std::vector<QRectF>& areas) {
    QPainter p(&picture);
    for (const QRectF& a : areas) {
        p.save();
        p.setClipRect(a);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(a, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        host.paint(p, a);
        p.restore();
    }
    return picture;
}
} // namespace

TEST_F(HostTest, AnimationFramesRepaintOnlyWhereTheMovingViewWasAndIs) {
    Published<double> x(0);
    show([&] {
        return HStack(VAlign::top, 0,
                      {
                          Text("still").id("still"),
                          Spacer(),
                          Rectangle().fill(white()).frame(20, 20).offset(x(), 0).id("moving").animation(
                              Animation::linear(0.2), x()),
                      });
    });
    const QRectF still = find("still").frame;
    const QRectF before = find("moving").frame;
    Repaints repaints(*host);
    x.set(-40);
    queue->drain();
    for (int i = 0; i < 20; ++i)
        queue->advance(1.0 / 60);
    ASSERT_FALSE(repaints.areas.empty());
    EXPECT_GE(host->stats.frames, 10);
    const QRectF after = find("moving").frame;
    EXPECT_EQ(after, before.translated(-40, 0));
    // Each frame covers only the swept stretch (a point of margin for antialiasing), never the text.
    const QRectF swept = (before | after).adjusted(-1, -1, 1, 1);
    for (const QRectF& a : repaints.areas) {
        EXPECT_TRUE(swept.contains(a)) << a.x() << " " << a.y() << " " << a.width() << " " << a.height();
        EXPECT_FALSE(a.intersects(still));
    }
    EXPECT_TRUE(repaints.all().contains(before.adjusted(0, 0, -1, -1)));
    EXPECT_TRUE(repaints.all().contains(after.adjusted(1, 0, 0, -1)));
}

TEST_F(HostTest, AFollowingViewMovesAloneWithoutARebuild) {
    Published<double> level(1);
    Published<QString> title("Song");
    int builds = 0;
    show([&] {
        ++builds;
        return HStack(
            VAlign::center, 4,
            {
                Text(title()).id("title"),
                Following<double>(level,
                                  [](double v) {
                                      return Rectangle().fill(white()).id("bar").scaleEffect(1, v).animation(
                                          Animation::linear(0.06), v);
                                  })
                    .frame(10, 40),
            });
    });
    Repaints repaints(*host);
    const QRectF bar = find("bar").layoutFrame;
    EXPECT_NEAR(find("bar").frame.height(), 40, 1e-9);

    level.setQuietly(0.5);
    level.setQuietly(0.25); // two changes in one turn: one refresh, of the last value
    queue->drain();
    EXPECT_TRUE(repaints.areas.empty()) << "an animated change starts where the bar is: nothing to draw yet";
    queue->advance(0.1);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(host->stats.rebuilds, 1);
    EXPECT_EQ(host->stats.refreshes, 1);
    EXPECT_NEAR(find("bar").frame.height(), 10, 1e-9);
    EXPECT_GE(host->stats.frames, 3) << "it glides there";
    ASSERT_FALSE(repaints.areas.empty());
    for (const QRectF& a : repaints.areas)
        EXPECT_TRUE(bar.adjusted(-1, -1, 1, 1).contains(a));

    // A rebuild for another reason shows the value as it is now.
    title.set("Next");
    queue->drain();
    queue->advance(0.1);
    EXPECT_EQ(builds, 2);
    EXPECT_NEAR(find("bar").frame.height(), 10, 1e-9);
    EXPECT_TRUE(find("Next"));
}

TEST_F(HostTest, AFollowingViewThatChangesItsSizeOrItsPartsRebuildsTheWholeView) {
    struct Case {
        const char* name;
        std::function<View(int)> body;
        std::function<void(Layout&)> check;
    } cases[] = {
        {"its size", [](int v) { return View(Rectangle().frame(10.0 * v, 10).id("box")); },
         [](Layout& t) {
             EXPECT_NEAR(t.find("box").frame.width(), 20, 1e-9);
             // The view beside it moved over to make room.
             EXPECT_NEAR(t.find("after").frame.left(), t.find("box").frame.right(), 1e-9);
         }},
        {"its parts",
         [](int v) {
             return View(
                 HStack(0, {Rectangle().frame(10, 10).id("box"), If(v > 1, [] { return Text("more"); })})
                     .frame(60, 10, Alignment::leading));
         },
         [](Layout& t) { EXPECT_TRUE(t.find("more")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Published<int> value(1);
        auto body = c.body;
        show([&value, body] {
            return HStack(
                VAlign::top, 0,
                {Following<int>(value, [body](int v) { return body(v); }), Text("after").id("after")});
        });
        const int rebuilds = host->stats.rebuilds;
        value.setQuietly(2);
        queue->drain();
        queue->drain();
        EXPECT_EQ(host->stats.rebuilds, rebuilds + 1);
        Layout l = host->layout();
        c.check(l);
    }
}

TEST_F(HostTest, APartialRepaintDrawsTheSamePictureAsAWholeOne) {
    host->setSize({120, 40});
    Published<double> level(1);
    show([&] {
        return ZStack({
            RoundedRectangle(8).fill(black()),
            HStack(VAlign::center, 6,
                   {
                       Text("Song").font(12).foregroundColor(white()),
                       Following<double>(level,
                                         [](double v) {
                                             return Capsule()
                                                 .fill(white(0.9))
                                                 .scaleEffect(1, v)
                                                 .animation(Animation::linear(0.06), v);
                                         })
                           .frame(6, 20),
                   }),
        });
    });
    const QImage first = host->render();
    Repaints repaints(*host);
    level.setQuietly(0.3);
    queue->drain();
    queue->advance(0.1);
    ASSERT_FALSE(repaints.areas.empty());
    EXPECT_LT(repaints.all().width(), 20) << "only the bar";
    const QImage whole = host->render();
    EXPECT_NE(first, whole);
    EXPECT_EQ(updated(*host, first, repaints.areas), whole);
}

TEST_F(HostTest, APartialRepaintInsideAClipOrALayerDrawsTheSamePictureAsAWholeOne) {
    // The moving bar, where the notch has it: inside a rounded outline that cuts off content running
    // past it, and inside a translucent group drawn through an offscreen picture away from the origin.
    struct Case {
        const char* name;
        std::function<View(View)> around;
        bool layersWhenPartial;
    } cases[] = {
        {"a clipped outline",
         [](View bar) {
             return ZStack({
                               Rectangle().fill(black()).frame(200, 80),
                               HStack(VAlign::center, 6,
                                      {Text("Song").font(12).foregroundColor(white()), std::move(bar)}),
                           })
                 .frame(120, 40)
                 .clipShape(RoundedRectShape(12));
         },
         false},
        {"a translucent group",
         [](View bar) {
             return HStack(
                 VAlign::center, 0,
                 {Spacer().frame(70, 10),
                  ZStack({RoundedRectangle(4).fill(white(0.3)).frame(14, 30), std::move(bar)}).opacity(0.7)});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = Host::create();
        host->setSize({160, 50});
        Published<double> level(1);
        auto around = c.around;
        show([&level, around] {
            return around(
                Following<double>(level, [](double v) {
                    return Capsule().fill(white(0.9)).scaleEffect(1, v).animation(Animation::linear(0.06), v);
                }).frame(6, 20));
        });
        const QImage first = host->render();
        EXPECT_GT(host->stats.layers, 0) << "the whole picture goes through an offscreen one";
        Repaints repaints(*host);
        level.setQuietly(0.3);
        queue->drain();
        queue->advance(0.1);
        ASSERT_FALSE(repaints.areas.empty());
        EXPECT_LT(repaints.all().width(), 20) << "only the bar";
        const int layers = host->stats.layers;
        const QImage partly = updated(*host, first, repaints.areas);
        EXPECT_EQ(host->stats.layers > layers, c.layersWhenPartial);
        const QImage whole = host->render();
        EXPECT_NE(first, whole);
        EXPECT_EQ(partly, whole);
    }
}

TEST_F(HostTest, AFollowingViewThatChangesWhileFramesRunIsRefreshedInTheNextFrame) {
    Published<double> level(1);
    show([&] {
        return Following<double>(level,
                                 [](double v) {
                                     return Rectangle().fill(white()).id("bar").scaleEffect(1, v).animation(
                                         Animation::linear(0.06), v);
                                 })
            .frame(10, 40);
    });
    level.setQuietly(0.5);
    queue->drain();
    queue->advance(1.0 / 60);
    ASSERT_TRUE(host->isAnimating());
    const int refreshes = host->stats.refreshes;

    level.setQuietly(0.25);
    EXPECT_EQ(queue->pendingPosts(), 0u) << "no turn of the main loop of its own";
    queue->advance(1.0 / 60);
    EXPECT_EQ(host->stats.refreshes, refreshes + 1);
    queue->advance(0.1);
    EXPECT_NEAR(find("bar").frame.height(), 10, 1e-9);
    EXPECT_EQ(host->stats.rebuilds, 1);
}
