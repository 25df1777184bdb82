#pragma once
#include "PageFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

// A mini-app page in a real view widget (its text fields are real Qt widgets) the size of the open
// notch's page area, on virtual time, with a fake workspace and in-memory defaults.
class WidgetPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        Defaults::install(defaults);
        Workspace::install(workspace);
        widget = std::make_unique<qui::ViewHost>();
        widget->resize(508, 190);
        widget->host().dragStarter = [this](const qui::FileDrag& d) { drags.push_back(d); };
    }
    void TearDown() override {
        widget.reset();
        pump();
        Workspace::install(nullptr);
        MainQueue::install(nullptr);
    }
    void show(std::function<qui::View()> root) {
        widget->setRoot(std::move(root));
        widget->show();
        widget->activateWindow();
        settle();
    }
    // Runs what is due now, the widgets' own events and the rebuilds they cause.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            queue->drain();
            pump();
        }
    }
    // Lets animations finish.
    void finish() {
        queue->advance(1);
        settle();
    }
    static void pump() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    qui::Layout::Found find(const QString& key) { return widget->host().layout().find(key); }
    QPointF centre(const QString& key) { return find(key).frame.center(); }
    void hover(QPointF p) {
        widget->host().pointerMoved(p);
        settle();
    }
    void click(QPointF p, int clicks = 1) {
        widget->host().pressed(p, clicks);
        widget->host().released(p);
        settle();
    }
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    static void press(QWidget* w, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    template <class W> W* only() {
        auto found = widget->findChildren<W*>();
        return found.size() == 1 ? found[0] : nullptr;
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::unique_ptr<qui::ViewHost> widget;
    std::vector<qui::FileDrag> drags;
};
