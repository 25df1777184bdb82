#include "TextNode.h"

namespace qui {

TextRequest TextNode::request(const Proposal& p) const {
    TextRequest r;
    r.text = text;
    r.font = env->font;
    r.width = p.width;
    r.height = p.height;
    r.lineLimit = env->lineLimit;
    r.truncation = env->truncation;
    r.minimumScaleFactor = env->minimumScaleFactor;
    r.literal = env->literalGlyphs;
    return r;
}

QSizeF TextNode::measure(const Proposal& p) {
    return layoutText(request(p))->size;
}

void TextNode::placeChildren() {
    laidOut = layoutText(request(placementProposal()));
}

std::size_t TextNode::contentHash() const {
    // Once laid out, the lines are what is drawn: a text of megabytes is not read again for them.
    std::size_t h = 0;
    if (laidOut)
        for (auto& l : laidOut->lines)
            h = mixHash(h, qHash(l.text));
    else
        h = qHash(text);
    return mixHash(h, std::size_t(env->font.size * 64) ^ std::size_t(env->font.weight) << 3 ^
                          std::size_t(env->multilineAlignment) << 1 ^ std::size_t(env->strikethrough) ^
                          std::size_t(env->literalGlyphs) << 2);
}

void TextNode::draw(DrawContext& ctx) {
    if (!laidOut || ctx.opacity <= 0) return;
    applyOpacity(ctx);
    laidOut->draw(*ctx.painter, shown, env->multilineAlignment, color, env->strikethrough);
}

} // namespace qui
