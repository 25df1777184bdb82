/*
 * Tests the note panel on the widget fixture, backed by a NoteStore. The panel keeps its
 * QPlainTextEdit and the store's text in step in both directions. A placeholder shows under the
 * editor while the note is empty. A click on the page or on the editor posts notchWantsKeyboard
 * and gives the editor focus; settle lets the changes arrive.
 */
#include "interface/apps/note/NotePanel.h"
#include "core/NotificationCenter.h"
#include "miniapps/Notifications.h"
#include "miniapps/note/NoteStore.h"
#include "support/widgets/WidgetPageFixture.h"

using namespace qui;

namespace {
const QString placeholder = "Click and type. Your note is saved by itself.";

class NotePanelTest : public WidgetPageTest {
protected:
    void SetUp() override {
        WidgetPageTest::SetUp();
        show([this] { return NotePanel(note); });
    }
    // only returns the page's single QPlainTextEdit, or null when there is none.
    QPlainTextEdit* editor() { return only<QPlainTextEdit>(); }
    std::shared_ptr<NoteStore> note = std::make_shared<NoteStore>(false);
};
} // namespace

TEST_F(NotePanelTest, TheEditorAndTheNoteFollowEachOther) {
    ASSERT_TRUE(editor());
    type(editor(), "Ideas");
    settle();
    EXPECT_EQ(note->text(), "Ideas");
    note->setText("Set elsewhere\nsecond line");
    settle();
    EXPECT_EQ(editor()->toPlainText(), "Set elsewhere\nsecond line");
}

TEST_F(NotePanelTest, ThePlaceholderShowsWhileTheNoteIsEmptyAndLetsClicksThrough) {
    auto shown = find(placeholder);
    ASSERT_TRUE(shown);
    // Drawn under the editor, which covers it and so takes every click on it.
    const QRect editorFrame = editor()->geometry();
    EXPECT_TRUE(editorFrame.contains(shown.frame.center().toPoint()));
    // childAt at the placeholder's centre gives the editor's viewport, so clicks there reach the
    // editor and not the placeholder.
    EXPECT_EQ(widget->childAt(shown.frame.center().toPoint()), editor()->viewport());
    // The placeholder starts 5 points in from the editor's left edge.
    EXPECT_EQ(shown.frame.left() - editorFrame.left(), 5);

    note->setText("x");
    settle();
    EXPECT_FALSE(find(placeholder));
    note->setText("");
    settle();
    EXPECT_TRUE(find(placeholder));
}

TEST_F(NotePanelTest, AClickAsksForTheKeyboardAndFocusesTheEditor) {
    int asked = 0;
    auto sub = NotificationCenter::shared().observe(notchWantsKeyboard, [&] { ++asked; });
    // On the page's padding left of the editor: the page's own tap.
    click({3, 95});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(editor()->hasFocus());

    editor()->clearFocus();
    settle();
    // The press is sent straight to the viewport, so the page's tap is bypassed and the editor's
    // own handling must ask for the keyboard.
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(10, 10), editor()->mapToGlobal(QPointF(10, 10)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor()->viewport(), &pressEvent);
    settle();
    EXPECT_EQ(asked, 2) << "a click on the editor itself asks too";
    EXPECT_TRUE(editor()->hasFocus());
}
