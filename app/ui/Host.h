#pragma once
#include "FileDrag.h"
#include "Node.h"
#include "Record.h"
#include "View.h"
#include "core/Animation.h"
#include "core/FrameClock.h"
#include "core/MainQueue.h"
#include "core/Subscription.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace qui {

class Layout;
class NativeNode;

// Hosts a view tree: rebuilds it from the root builder after changes (once per turn of the main loop),
// keeps the view-local state and presented values by identity, animates, draws, and routes pointer
// events. The panel widget (ViewHost) and snapshots use it; tests drive it directly on virtual time.
class Host : public std::enable_shared_from_this<Host> {
public:
    struct Options {
        bool observeChanges = true; // rebuild after any published change
        MainQueue* queue = nullptr; // the main queue installed when the host is made, when null
    };
    static std::shared_ptr<Host> create() { return create(Options{}); }
    static std::shared_ptr<Host> create(Options options);
    ~Host();
    Host(const Host&) = delete;

    void setRoot(std::function<View()> builder);
    void setSize(QSizeF size);
    QSizeF size() const { return size_; }
    void setScale(double scale);
    double scale() const { return scale_; }
    // The host's origin moved on screen by `moved` (its window was moved): everything presented is
    // moved back by as much, so that nothing jumps on screen; frames still in motion go on from
    // where they are seen, and the next rebuild moves the rest to their places.
    void originMoved(QPointF moved);

    // Schedules one rebuild on the next turn of the main loop; the transaction's animation (the last
    // one given before the rebuild) animates what changes.
    void invalidate(const Transaction& transaction = {});
    // Rebuilds, lays out and animates now.
    void rebuild();
    bool isDirty() const { return dirty_; }
    // Rebuilds the following view of `identity` alone, on the next turn of the main loop (in the next
    // animation frame while frames run), unless the whole view is rebuilt first (FollowNode).
    void refresh(std::uint64_t identity);
    bool isAnimating() const { return !active_.empty() || !ghosts_.empty(); }
    // True while an animation frame (or a following view's refresh) runs: a repaint asked for then
    // can be drawn at once, in the same turn of the main loop.
    bool inFrame() const { return inFrame_; }

    // Draws everything, or only what shows in `area` (points) with the painter clipped to it.
    void paint(QPainter& painter, std::optional<QRectF> area = std::nullopt);
    QImage render();
    // Called when something visible changed and the host should be repainted; while it runs,
    // repaintArea() is where (in points), the whole size or a part of it.
    std::function<void()> onRepaint;
    QRectF repaintArea() const { return repaintArea_; }

    // Pointer events, in points.
    void pointerMoved(QPointF p);
    void pointerLeft();
    void pressed(QPointF p, int clickCount = 1);
    void released(QPointF p);
    // Wheel movement in points; positive y scrolls towards the top (content moves down).
    void wheel(QPointF p, QPointF delta);
    QString tooltipAt(QPointF p) const;
    std::optional<QPointF> pointer() const { return pointer_; }

    // Drags of files out of the views go here (the widget host starts a system drag).
    std::function<void(const FileDrag&)> dragStarter;
    void startFileDrag(const FileDrag& drag);

    // The widget that native nodes place their widgets in (none offscreen).
    void setNativeParent(QWidget* parent);
    QWidget* nativeParent() const { return nativeParent_; }

    Node* root() const { return tree_ ? tree_->root.get() : nullptr; }
    Node* nodeFor(std::uint64_t identity) const;
    Layout layout();

    struct Stats {
        int rebuilds = 0;
        int frames = 0;          // animation frames
        int repaintRequests = 0; // onRepaint calls
        int paints = 0;
        int refreshes = 0;      // following views rebuilt alone
        double paintedArea = 0; // square points drawn: the painter's clip, or the whole size without one
        int layers = 0;         // offscreen pictures drawn through (group opacity, masked edges, shadows)
    };
    Stats stats;

    // For nodes.
    Record& claim(std::uint64_t identity, Node* node);
    Cancellable every(double period);
    void drawGhosts(Node& parent, DrawContext& ctx);
    void registerNative(NativeNode* n) { natives_.push_back(n); }
    double now() const;
    // Seconds since 1970, from the main queue's wall clock (so virtual in tests).
    double wallClock() const;
    MainQueue* queue() const;

private:
    explicit Host(Options options);
    struct Ghost {
        NodePtr node;
        std::shared_ptr<TreeData> tree;
        std::uint64_t parent;
        Transition transition;
        Motion motion;
        double progress = 1;
    };
    struct Press {
        bool active = false;
        QPointF start, last;
        int clicks = 1;
        std::uint64_t capture = 0, tapper = 0, scroller = 0;
        bool scrolling = false;
    };

    void animate(Node* n, std::optional<Animation> anim, bool parentInserted, bool first, double t);
    void present(Node* n, Record& r);
    bool advance(double t);
    // Brings one record's presented values to `t`; answers whether it still moves.
    bool advanceRecord(Record& r, double t);
    void frame();
    void scheduleFrame();
    // The frames a second what moves now asks for (the highest of its motions' rates).
    int frameRate() const;
    void updateHover();
    void syncNatives();
    void requestRepaintIfChanged();
    void requestRepaint(const QRectF& area);
    std::uint64_t signature() const;
    void refreshPending();
    // Rebuilds the following views asked for since the last time, adding where they changed to
    // `area`; false when the whole view has to be rebuilt instead (it is then invalidated).
    bool refreshParts(QRectF& area);
    bool refreshPart(std::uint64_t identity, double t, QRectF& area);
    // Where a node's drawing shows on the host, or the whole size when that cannot be told.
    QRectF areaOf(const Node& n) const;
    bool scrollBy(Node* scroller, double delta);
    void makeGhosts(const std::vector<std::uint64_t>& removed, const std::shared_ptr<TreeData>& old,
                    double t);

    Options options_;
    std::function<View()> builder_;
    QSizeF size_{400, 300};
    double scale_ = 2;
    bool dirty_ = false;
    std::optional<Animation> pendingAnimation_;
    int generation_ = 0;
    std::shared_ptr<TreeData> tree_;
    std::unordered_map<std::uint64_t, Record> records_;
    std::unordered_set<std::uint64_t> active_;
    std::vector<Ghost> ghosts_;
    // This host's place in its queue's frame clock (none without a queue).
    std::shared_ptr<FrameClock::Client> frames_;
    bool frameScheduled_ = false;
    int scheduledRate_ = 0; // the frames a second the scheduled frame was asked at
    bool inFrame_ = false;
    std::set<std::uint64_t> refreshing_;
    bool refreshPosted_ = false;
    std::size_t envsAfterRebuild_ = 0;
    QRectF repaintArea_;
    std::uint64_t lastSignature_ = 0;
    std::optional<QPointF> pointer_;
    std::set<std::uint64_t> hovered_;
    Press press_;
    std::vector<NativeNode*> natives_;
    QPointer<QWidget> nativeParent_;
    Subscription changes_;
    std::vector<double> scratch_;
};

} // namespace qui
