#pragma once
#include "Node.h"
#include "Transition.h"

#include <QImage>
#include <functional>
#include <optional>

namespace qui {

// An offscreen picture of part of the drawing, at the painter's current transform and device
// scale, composited back when done: group opacity, antialiased clips and shadows go through it.
class Layer {
public:
    // `bounds` is in the outer painter's current coordinates; `scale` overrides the device's pixels per
    // point (a shadow's mask needs no more than one).
    Layer(DrawContext& outer, const QRectF& bounds, std::optional<double> scale = std::nullopt);
    ~Layer();
    Layer(const Layer&) = delete;

    bool isEmpty() const { return image_.isNull(); }
    // Where the layer's (0, 0) lies on the outer device, in logical pixels.
    QPointF deviceOrigin() const { return deviceRect_.topLeft(); }
    DrawContext& context() { return inner_; }
    // Clears everything outside `path` (antialiased), in the layer's drawing coordinates.
    void clipTo(const QPainterPath& path);
    // Draws a blurred copy of the layer's alpha in `color`, shifted by `offset` (drawing coordinates).
    // Blurred copies are kept by the alpha's content, so an unchanged outline is not blurred again.
    // `hidden` lists rectangles of the outer device (logical pixels) that opaque content will cover
    // anyway; the shadow is not drawn there.
    void drawShadow(const QColor& color, double radius, QPointF offset,
                    const std::vector<QRectF>& hidden = {});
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
