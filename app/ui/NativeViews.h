#pragma once
#include "NativeNode.h"
#include "State.h"
#include "View.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace qui {

struct TextInputOptions {
    std::function<void()> onSubmit{};       // Return in a single-line field
    std::function<void()> onPress{};        // any press on the widget (the panel may want the keyboard)
    std::optional<Binding<bool>> focused{}; // two-way: the widget has the keyboard focus
};

// A single-line text field, white on transparent, in the inherited font; as wide as proposed and one
// line tall.
View TextField(Binding<QString> text, const QString& placeholder, TextInputOptions options = {});
// A multi-line plain-text editor, white on transparent; it takes the whole proposal.
View TextEditor(Binding<QString> text, TextInputOptions options = {});

// The widget a camera preview draws into: black until frames arrive. A camera implementation derives
// from it; `stop` is called when the view leaves the tree.
class CameraSurface : public QWidget {
public:
    explicit CameraSurface(QWidget* parent = nullptr);
    virtual void stop() {}

protected:
    void paintEvent(QPaintEvent*) override;
};
// A camera preview taking the whole proposal; `make` creates the surface when the view first appears.
View CameraView(std::function<CameraSurface*()> make = {});

// Any native widget.
View Native(NativeRecipe recipe);

// The widgets behind the text inputs (their callbacks follow every rebuild).
class FieldWidget : public QLineEdit {
public:
    FieldWidget();
    std::function<void(QString)> edited;
    TextInputOptions options;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class EditorWidget : public QPlainTextEdit {
public:
    EditorWidget();
    std::function<void(QString)> edited;
    TextInputOptions options;

protected:
    bool viewportEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

} // namespace qui
