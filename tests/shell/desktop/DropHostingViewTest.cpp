#include "shell/desktop/DropHostingView.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// A 608-wide host recording its callbacks in order.
class DropHostingViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(608, 270);
        view.show();
        view.onInside = [this](bool b) { events.push_back(b ? "inside" : "outside"); };
        view.onMove = [this](double f) {
            fractions.push_back(f);
            events.push_back("move");
        };
        view.onDrop = [this](const Paths& paths) {
            dropped.push_back(paths);
            events.push_back("drop");
        };
    }

    bool enter(const QMimeData& data, QPointF at = {300, 50}) {
        QDragEnterEvent e(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
        return e.isAccepted();
    }
    // Answers whether the move may drop here, and with which action.
    std::pair<bool, Qt::DropAction> move(const QMimeData& data, QPointF at) {
        QDragMoveEvent e(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        e.setAccepted(false);
        QCoreApplication::sendEvent(&view, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    bool drop(const QMimeData& data, QPointF at) {
        QDropEvent e(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        QCoreApplication::sendEvent(&view, &e);
        return e.isAccepted();
    }
    void leave() {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(&view, &e);
    }

    DropHostingView view{new QWidget};
    std::vector<std::string> events;
    std::vector<double> fractions;
    std::vector<Paths> dropped;
};
} // namespace

TEST_F(DropHostingViewTest, FilesAreTakenAndLinksLeftOut) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl("https://example.org/page"),
                  QUrl::fromLocalFile("/tmp/b c.pdf")});
    EXPECT_TRUE(enter(data));
    EXPECT_EQ(move(data, {152, 40}), std::pair(true, Qt::CopyAction));
    EXPECT_TRUE(drop(data, {607, 40}));
    EXPECT_EQ(dropped, (std::vector<Paths>{{"/tmp/a.png", "/tmp/b c.pdf"}}));
    EXPECT_EQ(events, (std::vector<std::string>{"inside", "move", "move", "drop"}))
        << "the position is reported just before the drop";
    ASSERT_EQ(fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(fractions[0], 0.25);
    EXPECT_NEAR(fractions[1], 1.0, 0.01);
}

TEST_F(DropHostingViewTest, ADragWithoutFilesIsRefusedButItsPositionIsReported) {
    QMimeData data;
    data.setText("just words");
    data.setUrls({QUrl("https://example.org/page")});
    enter(data);
    EXPECT_EQ(move(data, {0, 40}).first, false);
    leave();
    EXPECT_EQ(events, (std::vector<std::string>{"move", "outside"})) << "no inside report";
    EXPECT_EQ(fractions, (std::vector<double>{0.0}));

    events.clear();
    enter(data);
    move(data, {10, 40});
    EXPECT_FALSE(drop(data, {10, 40}));
    EXPECT_EQ(events, (std::vector<std::string>{"move"})) << "a drop without files is refused";
    EXPECT_TRUE(dropped.empty());
}

TEST_F(DropHostingViewTest, TheRootViewFillsTheHost) {
    EXPECT_EQ(view.rootView()->geometry(), QRect(0, 0, 608, 270));
    view.resize(202, 24);
    EXPECT_EQ(view.rootView()->geometry(), QRect(0, 0, 202, 24));
    EXPECT_EQ(view.rootView()->parentWidget(), &view);
}
