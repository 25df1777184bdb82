#pragma once
#include "Node.h"
#include "Transition.h"

#include <QImage>
#include <functional>

namespace qui {

// An offscreen picture of part of the drawing, at the painter's current transform and device
// scale, composited back when done: group opacity, antialiased clips and shadows go through it.
class Layer {
public:
    // `bounds` is in the outer painter's current coordinates.
    Layer(DrawContext& outer, const QRectF& bounds);
    ~Layer();
    Layer(const Layer&) = delete;

    bool isEmpty() const { return image_.isNull(); }
    DrawContext& context() { return inner_; }
    // Clears everything outside `path` (antialiased), in the layer's drawing coordinates.
    void clipTo(const QPainterPath& path);
    // Draws a blurred copy of the layer's alpha in `color`, shifted by `offset` (drawing coordinates).
    void drawShadow(const QColor& color, double radius, QPointF offset);
    // Draws the layer onto the outer painter at `opacity` (times the outer opacity).
    void composite(double opacity = 1);

private:
    DrawContext& outer_;
    DrawContext inner_;
    QImage image_;
    QPainter painter_;
    QRectF deviceRect_; // in the outer device's logical pixels
    QTransform world_;
    bool finished_ = false;
    void finish();
};

// Draws `body` with the group opacity `f`: directly when the subtree draws one thing, else in a layer.
void drawWithOpacity(const Node& subtree, double f, DrawContext& ctx,
                     const std::function<void(DrawContext&)>& body);
// Draws `node` part way through its transition (0 = active state, 1 = normal).
void drawTransitioned(Node& node, const Transition& t, double progress, DrawContext& ctx);

// Blurs an 8-bit alpha image in place (three box passes approximating a Gaussian of `sigma` pixels).
void blurAlpha(QImage& alpha, double sigma);

} // namespace qui
