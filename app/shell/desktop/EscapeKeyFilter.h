#pragma once
#include <QObject>
#include <functional>

class QWidget;

// Escape pressed anywhere in `panel` (its text fields included) runs `onEscape` on the next turn of
// the main queue and goes no further; every other key passes on. Keys of other windows, such as a
// dialog's, are left alone. Install it on the application.
class EscapeKeyFilter : public QObject {
public:
    EscapeKeyFilter(QWidget* panel, std::function<void()> onEscape, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panel_;
    std::function<void()> onEscape_;
};
