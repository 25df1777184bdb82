#include "ArtworkView.h"

using namespace qui;

View ArtworkView(const std::optional<QImage>& image, double size, double corner) {
    View picture = image ? View(Image(*image).resizable().scaledToFill())
                         : ZStack({Rectangle().fill(white(0.12)),
                                   Symbol("music.note").font(0.42 * size).foregroundColor(white(0.6))});
    return picture.frame(size, size).clipShape(RoundedRectShape(corner, CornerStyle::continuous));
}
