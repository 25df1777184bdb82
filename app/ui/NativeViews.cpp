#include "NativeViews.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace qui {
namespace {

void style(QWidget* w, const Env& env, bool placeholderSupport) {
    w->setFont(qtFont(env.font));
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, env.foreground);
    pal.setColor(QPalette::WindowText, env.foreground);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    QColor dim = env.foreground;
    dim.setAlphaF(0.35f);
    if (placeholderSupport) pal.setColor(QPalette::PlaceholderText, dim);
    QColor selection = env.foreground;
    selection.setAlphaF(0.3f);
    pal.setColor(QPalette::Highlight, selection);
    pal.setColor(QPalette::HighlightedText, env.foreground);
    w->setPalette(pal);
}

void noteFocus(const TextInputOptions& o, bool focused) {
    if (o.focused && o.focused->get() != focused) o.focused->set(focused);
}

} // namespace

FieldWidget::FieldWidget() {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (edited) edited(t);
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (options.onSubmit) options.onSubmit();
    });
}

void FieldWidget::mousePressEvent(QMouseEvent* e) {
    if (options.onPress) options.onPress();
    QLineEdit::mousePressEvent(e);
}
void FieldWidget::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    noteFocus(options, true);
}
void FieldWidget::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    noteFocus(options, false);
}

EditorWidget::EditorWidget() {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (edited) edited(toPlainText());
    });
}

bool EditorWidget::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && options.onPress) options.onPress();
    return QPlainTextEdit::viewportEvent(e);
}
void EditorWidget::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    noteFocus(options, true);
}
void EditorWidget::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    noteFocus(options, false);
}

View TextField(Binding<QString> text, const QString& placeholder, TextInputOptions options) {
    NativeRecipe recipe;
    recipe.make = [] { return new FieldWidget; };
    recipe.update = [text, placeholder, options](QWidget* w, const Env& env) {
        auto* f = static_cast<FieldWidget*>(w);
        style(f, env, true);
        f->edited = [text](QString t) { text.set(std::move(t)); };
        f->options = options;
        f->setPlaceholderText(placeholder);
        if (f->text() != text()) f->setText(text());
        if (options.focused && options.focused->get() && !f->hasFocus()) f->setFocus(Qt::OtherFocusReason);
    };
    recipe.size = [](const Proposal& p, const Env& env) {
        double h = std::ceil(QFontMetricsF(qtFont(env.font)).height());
        double w = p.width && std::isfinite(*p.width) ? *p.width : 100;
        return QSizeF(w, h);
    };
    return View(std::make_shared<NativeNode>(recipe));
}

View TextEditor(Binding<QString> text, TextInputOptions options) {
    NativeRecipe recipe;
    recipe.make = [] { return new EditorWidget; };
    recipe.update = [text, options](QWidget* w, const Env& env) {
        auto* e = static_cast<EditorWidget*>(w);
        style(e, env, false);
        e->options = options;
        e->edited = nullptr; // setting the text below is not an edit
        if (e->toPlainText() != text()) e->setPlainText(text());
        e->edited = [text](QString t) { text.set(std::move(t)); };
        if (options.focused && options.focused->get() && !e->hasFocus()) e->setFocus(Qt::OtherFocusReason);
    };
    return View(std::make_shared<NativeNode>(recipe));
}

CameraSurface::CameraSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

View CameraView(std::function<CameraSurface*()> make) {
    NativeRecipe recipe;
    recipe.make = [make]() -> QWidget* { return make ? make() : new CameraSurface; };
    recipe.dismantle = [](QWidget* w) {
        if (auto* c = dynamic_cast<CameraSurface*>(w)) c->stop();
    };
    return View(std::make_shared<NativeNode>(recipe));
}

View Native(NativeRecipe recipe) {
    return View(std::make_shared<NativeNode>(std::move(recipe)));
}

} // namespace qui
