#pragma once
#include "Node.h"
#include "TextLayout.h"

namespace qui {

class TextNode : public NodeImpl<TextNode> {
public:
    explicit TextNode(QString text) : text(std::move(text)) {}
    const char* kindName() const override { return "Text"; }

    QString text;
    std::shared_ptr<const TextResult> laidOut;
    QColor color; // presented

    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
    void collectTargets(std::vector<double>& out) const override { pushColor(out, env->foreground); }
    void applyPresented(const double* v) override { color = readColor(v); }
    std::size_t contentHash() const override;
    bool drawsItself() const override { return true; }
    void draw(DrawContext& ctx) override;

private:
    TextRequest request(const Proposal& p) const;
};

} // namespace qui
