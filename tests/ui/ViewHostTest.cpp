/*
 * Tests the ViewHost widget with a ManualQueue installed as MainQueue, so queued work and time
 * move only when a test drains or advances the queue, and Qt events run only when pumped. Each
 * test sets a root view built from Published values or Bindings, settles, then checks paint
 * counts, native child widgets placed at their layout frames, their visibility inside a scroll
 * view, and animation frames drawn within the queue's frame tick. TearDown destroys the widget,
 * pumps its pending deletions, and only then uninstalls the queue.
 */
#include "core/ManualQueue.h"
#include "core/Published.h"
#include "ui/Qui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace qui;

namespace {
// Five rounds, each flushing posted events and then deferred deletions, give deletions that post
// further events a chance to complete.
void pumpEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
// Sends one key press per character, carrying only its text and no key code or release, straight
// to the widget.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}
} // namespace

class ViewHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = std::make_shared<ManualQueue>();
        MainQueue::install(queue);
        widget = std::make_unique<ViewHost>();
        widget->resize(300, 200);
    }
    void TearDown() override {
        // The widget goes first, so its deferred deletions are pumped while the queue is still
        // installed.
        widget.reset();
        pumpEvents();
        MainQueue::install(nullptr);
    }
    void settle() {
        // Draining twice, with events pumped in between, lets queue work that posts Qt events, and
        // events that queue more work, both run.
        queue->drain();
        pumpEvents();
        queue->drain();
        pumpEvents();
    }
    std::shared_ptr<ManualQueue> queue;
    std::unique_ptr<ViewHost> widget;
};

TEST_F(ViewHostTest, DrawsWhenSomethingChangesAndNeverWhileIdle) {
    Published<int> value(0);
    widget->setRoot([&] { return Text(QString::number(value())); });
    widget->show();
    settle();
    int paints = widget->host().stats.paints;
    EXPECT_GE(paints, 1);
    // Time passing with nothing changed must not add a paint.
    queue->advance(2);
    pumpEvents();
    EXPECT_EQ(widget->host().stats.paints, paints);
    value.set(1);
    settle();
    EXPECT_EQ(widget->host().stats.paints, paints + 1);
}

TEST_F(ViewHostTest, TextFieldIsARealWidgetAtItsFrameBoundBothWays) {
    QString draft;
    std::vector<QString> submitted;
    Published<bool> present(true);
    Binding<QString> text([&] { return draft; }, [&](QString v) { draft = std::move(v); });
    widget->setRoot([&] {
        return VStack(Align::leading, 0,
                      {
                          Color(clear).frame(10, 40),
                          If(present(), TextField(text, "Add a task and press Return",
                                                  {.onSubmit = [&] { submitted.push_back(draft); }})
                                            .font(13)
                                            .frame(200, std::nullopt)
                                            .id("field")),
                          Spacer(0),
                      });
    });
    widget->show();
    settle();
    auto fields = widget->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    QLineEdit* field = fields[0];
    QRectF frame = widget->host().layout().find("field").frame;
    // The native line edit's geometry must equal the layout frame of the node with id "field",
    // rounded out to whole pixels.
    EXPECT_EQ(QRectF(field->geometry()), frame.toAlignedRect());
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "Add a task and press Return");
    EXPECT_EQ(field->palette().color(QPalette::Text), white());

    type(field, "Milk");
    EXPECT_EQ(draft, "Milk");
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &ret);
    EXPECT_EQ(submitted, std::vector<QString>{"Milk"});
    draft = ""; // the owner clears it; the field follows on the next build
    widget->host().invalidate();
    settle();
    EXPECT_EQ(field->text(), "");

    // QPointer turns null once the line edit is destroyed, so its removal can be checked without
    // touching the widget.
    QPointer<QLineEdit> watch(field);
    present.set(false);
    settle();
    EXPECT_TRUE(watch.isNull()); // gone with its node
}

TEST_F(ViewHostTest, NativeWidgetsScrolledOutOfSightAreHidden) {
    QString note = "hello";
    Binding<QString> text([&] { return note; }, [&](QString v) { note = std::move(v); });
    widget->setRoot([&] {
        return ScrollView(VStack(0, {Color(clear).frame(100, 250), TextEditor(text).frame(200, 60)}))
            .frame(300, 200);
    });
    widget->show();
    settle();
    auto editors = widget->findChildren<QPlainTextEdit*>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors[0]->toPlainText(), "hello");
    // A 250-tall block above the editor inside a 200-tall scroll view keeps it out of sight at
    // first.
    EXPECT_FALSE(editors[0]->isVisible());
    widget->host().wheel({150, 100}, {0, -200});
    settle();
    EXPECT_TRUE(editors[0]->isVisible());
    // Content is 250 + 60 = 310 tall in a 200-tall view, so scrolling stops at 110 although the
    // wheel asked for 200: the editor's top lands at 250 - 110.
    EXPECT_EQ(editors[0]->geometry().top(), 250 - 110);
}

TEST_F(ViewHostTest, AnAnimationFrameIsDrawnInTheSameTurnWithoutAPostedPaintRequest) {
    Published<double> width(100);
    widget->setRoot(
        [&] { return Rectangle().frame(width(), 20).id("bar").frame(300, 200, Alignment::topLeading); });
    widget->show();
    settle();
    // The bar's width moves linearly from 100 to 200 over half a second, so the host is still
    // animating after one settle.
    withAnimation(Animation::linear(0.5), [&] { width.set(200); });
    settle();
    ASSERT_TRUE(widget->host().isAnimating());
    int painted = 0;
    widget->onPainted = [&](const QRect&) { ++painted; };
    // Qt's events are not processed here: only the frame itself can have drawn.
    queue->advance(FrameClock::interval);
    EXPECT_EQ(painted, 1) << "drawn within the frame";
    EXPECT_LT(widget->host().repaintArea().width(), 300) << "only where the bar moves";
    queue->advance(FrameClock::interval);
    EXPECT_EQ(painted, 2);
}
