#include "View.h"

#include "EffectNodes.h"
#include "GridNode.h"
#include "ProgressNode.h"
#include "ScrollNode.h"
#include "StackNodes.h"
#include "SymbolNode.h"
#include "TextNode.h"

namespace qui {

View::View() : node_(std::make_shared<EmptyNode>()) {}

View View::wrap(NodePtr modifier) const {
    modifier->children = {node_};
    return View(std::move(modifier));
}

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    return wrap(std::make_shared<FrameNode>(width, height, alignment));
}

View View::frame(const FlexFrame& f) const {
    return wrap(std::make_shared<FlexFrameNode>(f));
}

View View::padding(const Insets& insets) const {
    return wrap(std::make_shared<PaddingNode>(insets));
}

View View::background(const View& v, Alignment alignment) const {
    auto n = std::make_shared<DecorationNode>(false, alignment);
    n->children = {v.node(), node_};
    return View(n);
}

View View::background(const QColor& c) const {
    return background(Color(c));
}

View View::overlay(const View& v, Alignment alignment) const {
    auto n = std::make_shared<DecorationNode>(true, alignment);
    n->children = {node_, v.node()};
    return View(n);
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return wrap(std::make_shared<FixedSizeNode>(horizontal, vertical));
}

View View::layoutPriority(double priority) const {
    return wrap(std::make_shared<PriorityNode>(priority));
}

View View::opacity(double value) const {
    return wrap(std::make_shared<OpacityNode>(value));
}

View View::scaleEffect(double sx, double sy, UnitPoint anchor) const {
    auto n = std::make_shared<TransformNode>();
    n->sx = sx;
    n->sy = sy;
    n->anchor = anchor;
    return wrap(n);
}

View View::rotationEffect(double degrees, UnitPoint anchor) const {
    auto n = std::make_shared<TransformNode>();
    n->degrees = degrees;
    n->anchor = anchor;
    return wrap(n);
}

View View::offset(double x, double y) const {
    auto n = std::make_shared<TransformNode>();
    n->dx = x;
    n->dy = y;
    return wrap(n);
}

View View::shadow(const QColor& color, double radius, double x, double y) const {
    return wrap(std::make_shared<ShadowNode>(color, radius, x, y));
}

View View::clipShape(const CustomShape& shape) const {
    return wrap(std::make_shared<ClipNode>(shape.clone()));
}

View View::withEnv(const EnvPatch& p) const {
    if (auto* e = dynamic_cast<EnvNode*>(node_.get()); e && e->generation == 0) {
        auto copy = std::static_pointer_cast<EnvNode>(e->copy());
        copy->patch.addOuter(p);
        return View(copy);
    }
    return wrap(std::make_shared<EnvNode>(p));
}

View View::font(const Font& f) const {
    return withEnv({.font = f});
}
View View::literalGlyphs() const {
    return withEnv({.literalGlyphs = true});
}
View View::monospacedDigit() const {
    return withEnv({.monospacedDigit = true});
}
View View::foregroundColor(const QColor& c) const {
    return withEnv({.foreground = c});
}
View View::lineLimit(std::optional<int> lines) const {
    return withEnv({.lineLimit = lines});
}
View View::truncation(Truncation t) const {
    return withEnv({.truncation = t});
}
View View::multilineTextAlignment(TextAlign a) const {
    return withEnv({.multilineAlignment = a});
}
View View::minimumScaleFactor(double f) const {
    return withEnv({.minimumScaleFactor = f});
}
View View::strikethrough(bool on) const {
    return withEnv({.strikethrough = on});
}
View View::tint(const QColor& c) const {
    return withEnv({.tint = c});
}

View View::withInteraction(const std::function<void(InteractNode&)>& change) const {
    if (auto* i = dynamic_cast<InteractNode*>(node_.get()); i && i->generation == 0) {
        auto copy = std::static_pointer_cast<InteractNode>(i->copy());
        change(*copy);
        return View(copy);
    }
    auto n = std::make_shared<InteractNode>();
    change(*n);
    return wrap(n);
}

View View::contentShape(const CustomShape& shape) const {
    AnyShape s = shape.clone();
    return withInteraction([s](InteractNode& n) { n.contentShape = s; });
}
View View::allowsHitTesting(bool enabled) const {
    return withInteraction([enabled](InteractNode& n) { n.hitTesting = n.hitTesting && enabled; });
}
View View::onHover(std::function<void(bool)> handler) const {
    return withInteraction([&](InteractNode& n) {
        if (!n.onHover) n.onHover = std::move(handler);
    });
}
View View::onTap(int count, std::function<void()> action) const {
    return withInteraction([&](InteractNode& n) {
        auto& slot = count >= 2 ? n.onDoubleTap : n.onTap;
        if (!slot) slot = std::move(action);
    });
}
View View::help(const QString& tooltip) const {
    return withInteraction([&](InteractNode& n) {
        if (n.help.isEmpty()) n.help = tooltip;
    });
}
View View::onAppear(std::function<void()> action) const {
    return withInteraction([&](InteractNode& n) {
        if (!n.onAppear) n.onAppear = std::move(action);
    });
}
View View::onDisappear(std::function<void()> action) const {
    return withInteraction([&](InteractNode& n) {
        if (!n.onDisappear) n.onDisappear = std::move(action);
    });
}
View View::capturesPointer(std::shared_ptr<PointerCapture> capture) const {
    return withInteraction([&](InteractNode& n) { n.capture = std::move(capture); });
}

View View::id(const std::string& key) const {
    NodePtr n = node_->copy();
    n->explicitId = key;
    return View(n);
}

View View::transition(const Transition& t) const {
    return wrap(std::make_shared<TransitionNode>(t));
}

View View::animationKeyed(std::optional<Animation> a, std::size_t key) const {
    return wrap(std::make_shared<ImplicitAnimationNode>(a, key));
}

Shape Shape::changed(const std::function<void(ShapeNode&)>& f) const {
    auto n = std::static_pointer_cast<ShapeNode>(shape_->copy());
    f(*n);
    return Shape(n);
}

Shape Shape::fill(const QColor& c) const {
    return changed([&](ShapeNode& n) {
        n.fill = c;
        n.gradient.reset();
    });
}

Shape Shape::fill(const Gradient& g) const {
    return changed([&](ShapeNode& n) {
        n.gradient = g;
        n.fill.reset();
    });
}

Shape Shape::stroke(const QColor& c, const StrokeStyle& style) const {
    return changed([&](ShapeNode& n) {
        n.stroke = style;
        n.strokeColor = c;
        n.strokeInside = false;
    });
}

Shape Shape::strokeBorder(const QColor& c, double width, std::vector<double> dash) const {
    return changed([&](ShapeNode& n) {
        n.stroke = StrokeStyle{.width = width, .dash = std::move(dash)};
        n.strokeColor = c;
        n.strokeInside = true;
    });
}

Shape Shape::trim(double from, double to) const {
    return changed([&](ShapeNode& n) {
        n.trimFrom = from;
        n.trimTo = to;
    });
}

ImageView ImageView::changed(const std::function<void(ImageNode&)>& f) const {
    auto n = std::static_pointer_cast<ImageNode>(image_->copy());
    f(*n);
    return ImageView(n);
}

ImageView ImageView::resizable() const {
    return changed([](ImageNode& n) { n.resizable = true; });
}
ImageView ImageView::scaledToFit() const {
    return changed([](ImageNode& n) {
        n.resizable = true;
        n.mode = ContentMode::fit;
    });
}
ImageView ImageView::scaledToFill() const {
    return changed([](ImageNode& n) {
        n.resizable = true;
        n.mode = ContentMode::fill;
    });
}

View Text(const QString& text) {
    return View(std::make_shared<TextNode>(text));
}
View Text(const char* text) {
    return Text(QString::fromUtf8(text));
}
View Text(const std::string& text) {
    return Text(QString::fromStdString(text));
}
View Symbol(std::string_view name) {
    return View(std::make_shared<SymbolNode>(std::string(name)));
}
ImageView Image(const QImage& image) {
    return ImageView(std::make_shared<ImageNode>(image));
}
Shape ShapeView(const CustomShape& shape) {
    return Shape(std::make_shared<ShapeNode>(shape.clone()));
}
Shape Rectangle() {
    return ShapeView(RectShape());
}
Shape RoundedRectangle(double radius, CornerStyle style) {
    return ShapeView(RoundedRectShape(radius, style));
}
Shape Capsule(CornerStyle style) {
    return ShapeView(CapsuleShape(style));
}
Shape Circle() {
    return ShapeView(CircleShape());
}
View Color(const QColor& c) {
    return Rectangle().fill(c);
}
View LinearGradient(std::vector<QColor> colors, UnitPoint start, UnitPoint end) {
    return Rectangle().fill(Gradient{std::move(colors), start, end});
}
View EmptyView() {
    return View();
}
View Spacer(double minLength) {
    return View(std::make_shared<SpacerNode>(minLength));
}
View ProgressBar(double value, double total) {
    return View(std::make_shared<ProgressNode>(value, total));
}
View Label(const QString& title, std::string_view symbol) {
    return HStack(VAlign::center, 4, {Symbol(symbol), Text(title)});
}

namespace {
std::vector<NodePtr> nodes(std::vector<View>& views) {
    std::vector<NodePtr> out;
    out.reserve(views.size());
    for (auto& v : views)
        out.push_back(v.node());
    return out;
}
double fraction(VAlign a) {
    return a == VAlign::top ? 0 : a == VAlign::center ? 0.5 : 1;
}
double fraction(Align a) {
    return a == Align::leading ? 0 : a == Align::center ? 0.5 : 1;
}
View stack(Axis axis, double align, double spacing, std::vector<View>& children) {
    auto n = std::make_shared<StackNode>(axis, align, spacing);
    n->children = nodes(children);
    return View(n);
}
} // namespace

View HStack(VAlign a, double spacing, std::vector<View> c) {
    return stack(Axis::horizontal, fraction(a), spacing, c);
}
View HStack(VAlign a, std::vector<View> c) {
    return HStack(a, defaultSpacing, std::move(c));
}
View HStack(double spacing, std::vector<View> c) {
    return HStack(VAlign::center, spacing, std::move(c));
}
View HStack(std::vector<View> c) {
    return HStack(VAlign::center, defaultSpacing, std::move(c));
}
View VStack(Align a, double spacing, std::vector<View> c) {
    return stack(Axis::vertical, fraction(a), spacing, c);
}
View VStack(Align a, std::vector<View> c) {
    return VStack(a, defaultSpacing, std::move(c));
}
View VStack(double spacing, std::vector<View> c) {
    return VStack(Align::center, spacing, std::move(c));
}
View VStack(std::vector<View> c) {
    return VStack(Align::center, defaultSpacing, std::move(c));
}

View ZStack(Alignment a, std::vector<View> c) {
    auto n = std::make_shared<ZStackNode>(a);
    n->children = nodes(c);
    return View(n);
}
View ZStack(std::vector<View> c) {
    return ZStack(Alignment::center, std::move(c));
}

View Grid(int columns, double minColumnWidth, double spacing, double rowSpacing, std::vector<View> c) {
    auto n = std::make_shared<GridNode>(columns, minColumnWidth, spacing, rowSpacing);
    n->children = nodes(c);
    return View(n);
}

View ScrollView(Axis axis, const View& content) {
    auto n = std::make_shared<ScrollNode>(axis);
    n->children = {content.node()};
    return View(n);
}
View ScrollView(const View& content) {
    return ScrollView(Axis::vertical, content);
}

namespace {
class ListItemNode : public NodeImpl<ListItemNode, PassNode> {
public:
    const char* kindName() const override { return "Item"; }
};
} // namespace

View listItem(const View& v) {
    if (!v.node()->explicitId) return v;
    auto n = std::make_shared<ListItemNode>();
    n->children = {v.node()};
    return View(n);
}

View Group(std::vector<View> items) {
    auto n = std::make_shared<GroupNode>();
    n->children = nodes(items);
    return View(n);
}

View If(bool condition, const View& then, const View& otherwise) {
    auto n = std::make_shared<ConditionalNode>(condition ? 0 : 1);
    n->children = {condition ? then.node() : otherwise.node()};
    return View(n);
}

View If(bool condition, const std::function<View()>& then, const std::function<View()>& otherwise) {
    auto n = std::make_shared<ConditionalNode>(condition ? 0 : 1);
    const auto& pick = condition ? then : otherwise;
    n->children = {pick ? pick().node() : EmptyView().node()};
    return View(n);
}

View followingView(std::function<Subscription(std::function<void()>)> watch, std::function<View()> body) {
    return View(std::make_shared<FollowNode>(std::move(watch), [body] { return body().node(); }));
}

View Periodic(double period, std::function<View(double)> body) {
    return View(std::make_shared<PeriodicNode>(period, [body](double now) { return body(now).node(); }));
}

} // namespace qui
