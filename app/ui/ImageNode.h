#pragma once
#include "Node.h"

#include <QImage>

namespace qui {

enum class ContentMode { stretch, fit, fill };

// A picture: its own size in points unless resizable; resizable, it takes the proposal, keeping the
// picture's aspect ratio when fitting or filling.
class ImageNode : public NodeImpl<ImageNode> {
public:
    explicit ImageNode(QImage image) : image(std::move(image)) {}
    const char* kindName() const override { return "Image"; }

    QImage image;
    bool resizable = false;
    ContentMode mode = ContentMode::stretch;

    QSizeF measure(const Proposal& p) override;
    std::size_t contentHash() const override { return std::size_t(image.cacheKey()) ^ (resizable ? 1 : 0); }
    bool drawsItself() const override { return !image.isNull(); }
    void draw(DrawContext& ctx) override;

private:
    QSizeF natural() const;
};

} // namespace qui
