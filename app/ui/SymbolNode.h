#pragma once
#include "Node.h"

#include <string>

namespace qui {

// A symbol image: the glyph's box at the font size of the environment.
class SymbolNode : public NodeImpl<SymbolNode> {
public:
    explicit SymbolNode(std::string name) : name(std::move(name)) {}
    const char* kindName() const override { return "Symbol"; }

    std::string name;
    QColor color; // presented

    QSizeF measure(const Proposal&) override { return {env->font.size, env->font.size}; }
    void collectTargets(std::vector<double>& out) const override { pushColor(out, env->foreground); }
    void applyPresented(const double* v) override { color = readColor(v); }
    std::size_t contentHash() const override;
    bool drawsItself() const override { return true; }
    void draw(DrawContext& ctx) override;
};

} // namespace qui
