#include "NotchBody.h"

#include "shell/NotchFrames.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

NotchBody::NotchBody(std::shared_ptr<NotchModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setAttribute(Qt::WA_TranslucentBackground);
    expanded_ = model_->expanded.subscribe([this](bool, const Transaction&) { update(); });
    island_ = model_->island.subscribe([this](bool, const Transaction&) { update(); });
}

QRectF NotchBody::bodyRect() const {
    const auto notch = model_->notch;
    if (model_->expanded()) {
        // The panel's open frame keeps side and bottom margins around the open shape.
        const double h = NotchModel::expandedSize.height + model_->stripHeight();
        return {notchframes::panelSideMargin, 0, NotchModel::expandedSize.width, h};
    }
    // Closed: the panel shrinks to the collapsed frame shortly after the close, and the body fills
    // it; until then it sits at the top centre of the open frame.
    double w = NotchModel::collapsedWidth(notch.width, false, false);
    double h = notch.height;
    if (model_->island()) {
        const auto tag = NotchModel::islandSize(notch, false, false);
        w = tag.width;
        h = tag.height;
    }
    if (width() <= w + 2 * notchframes::panelSideMargin) {
        w = width();
        h = std::min<double>(h, height());
    }
    return {(width() - w) / 2, 0, w, h};
}

void NotchBody::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();
    QPainterPath path;
    if (model_->island()) {
        // The island floats below the top edge: rounded all round.
        const double radius = model_->expanded() ? 28 : body.height() / 2;
        path.addRoundedRect(body, radius, radius);
    } else {
        // Flush with the top edge: square on top, rounded below.
        const double radius = std::min(model_->expanded() ? 24.0 : 10.0, body.height() / 2);
        path.moveTo(body.topLeft());
        path.lineTo(body.topRight());
        path.lineTo(body.right(), body.bottom() - radius);
        path.quadTo(body.bottomRight(), QPointF(body.right() - radius, body.bottom()));
        path.lineTo(body.left() + radius, body.bottom());
        path.quadTo(body.bottomLeft(), QPointF(body.left(), body.bottom() - radius));
        path.closeSubpath();
    }
    painter.fillPath(path, Qt::black);
}
