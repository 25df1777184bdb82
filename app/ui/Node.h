#pragma once
#include "Environment.h"
#include "Geometry.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qui {

class Node;
class Host;
struct Record;
using NodePtr = std::shared_ptr<Node>;

// The nodes and environments of one mounted tree.
struct TreeData {
    NodePtr root;
    std::deque<Env> envs;
    int generation = 0;
};

struct MountContext {
    Host& host;
    TreeData& tree;
    const Env* env(const Env& e) { return &tree.envs.emplace_back(e); }
};

struct DrawContext {
    QPainter* painter = nullptr;
    double opacity = 1; // multiplied down the tree; leaves apply it
    double dpr = 1;
    Host* host = nullptr;
    // The antialiased clip of the shapes above, in the painter's device coordinates (logical pixels):
    // leaves inside it draw directly, leaves across its edge are masked, leaves outside are skipped.
    std::shared_ptr<const QPainterPath> clip;
    // Set while drawing a shadow's mask: rectangles (device coordinates) already covered by opaque
    // shapes; leaves wholly inside one add nothing to the mask and are skipped.
    std::vector<QRectF>* covered = nullptr;
    // Set for a partial repaint: the area being redrawn, in device coordinates; leaves wholly outside
    // it are skipped.
    std::optional<QRectF> redrawn;
};

// One node of a view tree. A node is made by a builder function, then mounted once into a tree
// (identity, environment, parent), laid out (sizeThatFits, then place) and drawn.
class Node {
public:
    Node() = default;
    Node(const Node&) = default;
    Node& operator=(const Node&) = delete;
    virtual ~Node() = default;

    virtual NodePtr copy() const = 0; // shallow: children shared
    NodePtr deepCopy() const;
    virtual const char* kindName() const = 0;

    // Authored.
    std::vector<NodePtr> children;
    std::optional<std::string> explicitId;

    // Mounted.
    std::uint64_t identity = 0;
    const Env* env = nullptr;
    Node* parent = nullptr;
    Record* record = nullptr;
    int generation = 0;            // the tree it is mounted in; 0 = never mounted
    std::optional<Axis> stackAxis; // set by an enclosing stack on its direct children
    bool hasGhosts = false;

    void mount(MountContext& mc, Node* parent, std::uint64_t parentIdentity, std::uint64_t slot,
               const Env* env);
    virtual void mountChildren(MountContext& mc);
    // Mounts children[i] (copying it first when it was mounted before) at `slot`.
    void mountChild(MountContext& mc, std::size_t i, std::uint64_t slot, const Env* env);

    // Takes no place and no spacing in stacks (an absent conditional, an empty view).
    virtual bool isEmpty() const { return false; }
    // Nodes that lay out exactly as their only child and only add behaviour.
    virtual bool isTransparent() const { return false; }
    virtual double layoutPriority() const;

    // Layout: the size for a proposal (cached), then the rectangle in root coordinates.
    QSizeF sizeThatFits(const Proposal& p);
    virtual QSizeF measure(const Proposal& p) = 0;
    void place(const QRectF& r);
    virtual void placeChildren() {}
    // The proposal this node was last sized with for its current frame size, so that placing
    // follows the same decisions as sizing did.
    Proposal placementProposal() const;

    QRectF frame; // laid out, in root coordinates (before the effects of ancestors)
    QRectF shown; // presented (animated)

    // Animation: the node's own animatable values after its frame.
    virtual void collectTargets(std::vector<double>&) const {}
    virtual void applyPresented(const double*) {}
    // Content that is not animatable but changes the picture (text, symbol, image).
    virtual std::size_t contentHash() const { return 0; }

    // Drawing.
    void render(DrawContext& ctx);
    void renderClipped(DrawContext& ctx);
    virtual void draw(DrawContext& ctx) { drawChildren(ctx); }
    void drawChildren(DrawContext& ctx);
    // The area the subtree draws in, in this node's parent coordinates (presented values).
    virtual QRectF visualBounds() const;
    // Where a change drawn at `r` in this node's children's coordinates shows in its parent's
    // coordinates (what a partial repaint must cover).
    virtual QRectF childArea(const QRectF& r) const;
    // Whether the subtree draws more than one thing (group opacity then needs a layer).
    int drawingLeaves(int cap = 2) const;
    virtual bool drawsItself() const { return false; }

    // Effects: how this node maps its children into its parent's coordinates.
    virtual QTransform effectTransform(bool presented) const {
        (void)presented;
        return {};
    }
    // Hit testing, in this node's parent coordinates, over target values.
    virtual Node* hitTest(const QPointF& p);
    virtual bool hitEnabled() const { return true; }
    virtual bool contains(const QPointF& p) const { return frame.contains(p); }
    // Whether the point lies inside the node's clip (hits outside a clip never reach its children).
    virtual bool clipAllows(const QPointF&) const { return true; }

private:
    struct CacheEntry {
        Proposal p;
        QSizeF s;
    };
    std::array<CacheEntry, 6> cache_{};
    int cacheCount_ = 0;
    int cacheNext_ = 0;
};

template <class Derived, class Base = Node> class NodeImpl : public Base {
public:
    using Base::Base;
    NodePtr copy() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }
};

// A node laid out exactly as its only child.
class PassNode : public Node {
public:
    Node* child() const { return children.empty() ? nullptr : children[0].get(); }
    bool isEmpty() const override { return !child() || child()->isEmpty(); }
    bool isTransparent() const override { return true; }
    double layoutPriority() const override;
    QSizeF measure(const Proposal& p) override;
    void placeChildren() override;
};

// Sets the painter's opacity to the opacity accumulated down the tree.
void applyOpacity(DrawContext& ctx);
// Colours as four animatable values (red, green, blue, alpha in 0…1).
void pushColor(std::vector<double>& out, const QColor& c);
QColor readColor(const double* v);
// Combines hashes.
inline std::uint64_t mixHash(std::uint64_t h, std::uint64_t v) {
    v += 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ULL;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebULL;
    v ^= v >> 31;
    return h ^ v;
}

} // namespace qui
