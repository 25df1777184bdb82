#pragma once
#include "core/Subscription.h"
#include "shell/NotchModel.h"

#include <QWidget>
#include <memory>

// The notch's black body at the model's size: the open shape while open, the collapsed strip (or
// island tag) at the top centre while closed. It stands in for the root view until that is written;
// it redraws only when the open state or the presentation changes, or the panel is resized.
class NotchBody : public QWidget {
public:
    explicit NotchBody(std::shared_ptr<NotchModel> model, QWidget* parent = nullptr);

    // The body's rectangle in this widget, for the model's current state.
    QRectF bodyRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<NotchModel> model_;
    Subscription expanded_;
    Subscription island_;
};
