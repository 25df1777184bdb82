#include "SymbolNode.h"

#include "Symbols.h"

namespace qui {

std::size_t SymbolNode::contentHash() const {
    return mixHash(std::hash<std::string>{}(name),
                   std::size_t(env->font.size * 64) + std::size_t(env->font.weight));
}

void SymbolNode::draw(DrawContext& ctx) {
    if (ctx.opacity <= 0) return;
    applyOpacity(ctx);
    drawSymbol(*ctx.painter, name, shown, env->font.size * shown.height() / std::max(1e-9, frame.height()),
               env->font.weight, color);
}

} // namespace qui
