#pragma once
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <functional>

namespace qui {

// Draws still pictures (a chip's rounded background, a dashed border, the body's hairline) from a
// cache of rasterised copies: Qt fills and strokes antialiased, translucent paths span by span, which
// costs several times more than copying the finished pixels.
//
// `key` identifies the drawing apart from its position; `bounds` is where it draws (painter
// coordinates); `paint` draws it into a painter whose coordinates match the original ones. Answers
// false (and draws nothing) when the painter is transformed beyond a translation or the picture is
// too large to keep, so the caller draws directly.
bool drawCached(QPainter& p, std::uint64_t key, const QRectF& bounds,
                const std::function<void(QPainter&)>& paint);

} // namespace qui
