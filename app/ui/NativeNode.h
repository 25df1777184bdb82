#pragma once
#include "Node.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace qui {

class Host;

// How a native node makes, updates and sizes its Qt widget.
struct NativeRecipe {
    std::function<QWidget*()> make;
    std::function<void(QWidget*, const Env&)> update; // after every rebuild
    std::function<void(QWidget*)> dismantle;          // before the widget is deleted
    // The node's size for a proposal; by default it takes the proposal (100 × 100 when absent).
    std::function<QSizeF(const Proposal&, const Env&)> size;
};

// The widget of a native node, kept with the node's identity.
class NativeSlot {
public:
    ~NativeSlot();
    QPointer<QWidget> widget;
    NativeRecipe recipe;
};

// Hosts a real Qt widget at the node's laid-out frame: a child of the panel widget, shown while the
// node is in the tree, clipped by the scroll views and clips above it.
class NativeNode : public NodeImpl<NativeNode> {
public:
    explicit NativeNode(NativeRecipe s) : recipe(std::move(s)) {}
    const char* kindName() const override { return "Native"; }
    NativeRecipe recipe;

    void mountChildren(MountContext& mc) override;
    QSizeF measure(const Proposal& p) override;
    // Creates or updates the widget and moves it to the presented frame.
    void sync(Host& host);
    // Draws the widget into an offscreen picture (snapshots without a panel widget).
    void renderInto(QImage& image);
    QWidget* widget() const;

private:
    QRectF screenRect(QRectF* visible) const;
};

} // namespace qui
