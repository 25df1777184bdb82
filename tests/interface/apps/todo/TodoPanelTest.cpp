#include "interface/apps/todo/TodoPanel.h"
#include "core/NotificationCenter.h"
#include "miniapps/Notifications.h"
#include "miniapps/todo/TodoStore.h"
#include "support/widgets/WidgetPageFixture.h"

using namespace qui;

namespace {
class TodoPanelTest : public WidgetPageTest {
protected:
    void SetUp() override {
        WidgetPageTest::SetUp();
        show([this] { return TodoPanel(todos); });
    }
    // The panel's text field, as the fixture finds it among the page's widgets.
    QLineEdit* field() { return only<QLineEdit>(); }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& t : todos->items())
            out.push_back(t.text);
        return out;
    }
    std::shared_ptr<TodoStore> todos = std::make_shared<TodoStore>(false);
};
} // namespace

TEST_F(TodoPanelTest, ReturnAddsTheTaskEmptiesTheFieldAndKeepsTheFocus) {
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->placeholderText(), "Add a task and press Return");
    EXPECT_TRUE(find("Nothing to do. Add your first task above."));

    click(centre("todo.input"));
    // The spaces around the text are trimmed before the task is stored.
    type(field(), "  Buy milk ");
    press(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(texts(), std::vector<std::string>{"Buy milk"});
    EXPECT_EQ(field()->text(), "");
    EXPECT_TRUE(field()->hasFocus()) << "the next task can be typed at once";
    EXPECT_FALSE(find("Nothing to do. Add your first task above."));

    // Only spaces: nothing is added, yet the field is still emptied and keeps focus.
    type(field(), "   ");
    press(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(texts(), std::vector<std::string>{"Buy milk"}) << "a blank task is not added";
    EXPECT_EQ(field()->text(), "");
    EXPECT_TRUE(field()->hasFocus());
}

TEST_F(TodoPanelTest, AClickIntoTheFieldAsksForTheKeyboardAndFocusesIt) {
    int asked = 0;
    // Counts each notchWantsKeyboard notification posted during the test.
    auto sub = NotificationCenter::shared().observe(notchWantsKeyboard, [&] { ++asked; });
    // On the field itself (the widget takes the press) and on the capsule's padding (the page does).
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(5, 5), field()->mapToGlobal(QPointF(5, 5)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the widget, so the field itself takes the press.
    QCoreApplication::sendEvent(field(), &pressEvent);
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(field()->hasFocus());
    field()->clearFocus();
    settle();
    const QRectF capsule = find("todo.input").frame;
    // Four points inside the capsule's left edge, on its padding, where the page handles the press
    // instead of the widget.
    click({capsule.left() + 4, capsule.center().y()});
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(field()->hasFocus());
}

TEST_F(TodoPanelTest, ClearDoneShowsOnlyWhileATaskIsDone) {
    todos->add("first");
    todos->add("second");
    settle();
    EXPECT_FALSE(find("Clear done"));
    // The first tick found belongs to the first row; finish lets the tick's animation end before
    // Clear done is looked for.
    click(centre("tick"));
    finish();
    EXPECT_TRUE(find("Clear done"));
    EXPECT_EQ(todos->remaining(), 1);
    click(centre("Clear done"));
    finish();
    EXPECT_FALSE(find("Clear done"));
    EXPECT_EQ(texts(), std::vector<std::string>{"first"});
}

TEST_F(TodoPanelTest, TickingAnimatesTheMoveAndDeletingIsImmediate) {
    // Added in reverse, the rows read a, b, c from the top; ticking a moves it to the end, below
    // c.
    for (const char* t : {"c", "b", "a"})
        todos->add(t);
    settle();
    const double top = find("a").frame.top();
    const double bottom = find("c").frame.top();
    EXPECT_EQ(find("a").frame.height(), find("c").frame.height());
    click(centre("tick"));
    queue->advance(0.1);
    settle();
    const double halfway = find("a").frame.top();
    EXPECT_GT(halfway, top + 1);
    // 0.1 s into the 0.2 s move, the row must lie between its old and new tops, more than a point
    // from each.
    EXPECT_LT(halfway, bottom - 1) << "on its way down after 0.1 of 0.2 s";
    finish();
    EXPECT_NEAR(find("a").frame.top(), bottom, 0.5);
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "c", "a"}));

    // With the pointer below the rows, no row is hovered.
    hover({500, 185}); // below the rows
    EXPECT_FALSE(find("xmark")) << "the delete button shows on hover only";
    hover(centre("b"));
    ASSERT_TRUE(find("xmark"));
    click(centre("xmark"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(find("b")) << "gone at once, without animation";
}

TEST_F(TodoPanelTest, ALongTaskStaysOnOneLineCutAtItsEnd) {
    const std::string longText(400, 'w');
    todos->add(longText);
    todos->add("short");
    settle();
    auto shortRow = find("short");
    auto longRow = find(QString::fromStdString(longText));
    ASSERT_TRUE(longRow);
    EXPECT_EQ(longRow.frame.height(), shortRow.frame.height());
    // The row ends inside the 508-point page at the height of a short row, so the 400-character
    // text is cut, not wrapped.
    EXPECT_LT(longRow.frame.right(), 508);
}

TEST_F(TodoPanelTest, TasksAreDrawnAsTyped) {
    todos->add("cut 2x4 boards");
    settle();
    EXPECT_TRUE(drawnAsTyped(find("cut 2x4 boards"), true));
}
