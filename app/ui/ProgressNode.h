#pragma once
#include "Node.h"

namespace qui {

// A linear progress bar in the tint colour: as wide as proposed, 4 points tall.
class ProgressNode : public NodeImpl<ProgressNode> {
public:
    ProgressNode(double value, double total) : value(value), total(total) {}
    const char* kindName() const override { return "ProgressBar"; }
    double value, total;
    double shownFraction = 0;
    QColor shownTint;

    double fraction() const;
    QSizeF measure(const Proposal& p) override;
    void collectTargets(std::vector<double>& out) const override;
    void applyPresented(const double* v) override;
    bool drawsItself() const override { return true; }
    void draw(DrawContext& ctx) override;
};

} // namespace qui
