#pragma once
#include "BehaviourNodes.h"
#include "Environment.h"
#include "Geometry.h"
#include "ImageNode.h"
#include "LayoutNodes.h"
#include "Node.h"
#include "ShapeNode.h"
#include "Shapes.h"
#include "Transition.h"
#include "core/Animation.h"
#include "core/Published.h"

#include <QImage>
#include <QString>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qui {

// A view value: a node of the tree and the modifiers stacked on it. Modifiers return new views and
// never change the one they are called on, so a view can be kept and used again.
class View {
public:
    View(); // the empty view
    explicit View(NodePtr node) : node_(std::move(node)) {}
    const NodePtr& node() const { return node_; }

    // Layout.
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center) const;
    View frame(const FlexFrame& f) const;
    View padding(double all) const { return padding(Insets(all)); }
    View padding(Edges edges, double length) const { return padding(Insets(edges, length)); }
    View padding(const Insets& insets) const;
    View background(const View& v, Alignment alignment = Alignment::center) const;
    View background(const QColor& c) const;
    View overlay(const View& v, Alignment alignment = Alignment::center) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;

    // Effects.
    View opacity(double value) const;
    View scaleEffect(double s, UnitPoint anchor = UnitPoint::center) const {
        return scaleEffect(s, s, anchor);
    }
    View scaleEffect(double sx, double sy, UnitPoint anchor = UnitPoint::center) const;
    View rotationEffect(double degrees, UnitPoint anchor = UnitPoint::center) const;
    View offset(double x, double y) const;
    View shadow(const QColor& color, double radius, double x = 0, double y = 0) const;
    View clipShape(const CustomShape& shape) const;

    // Inherited values.
    View font(double size, Weight weight = Weight::regular, Design design = Design::standard) const {
        return font(Font{size, weight, design, false});
    }
    View font(const Font& f) const;
    View monospacedDigit() const;
    View foregroundColor(const QColor& c) const;
    View lineLimit(std::optional<int> lines) const;
    View truncation(Truncation t) const;
    View multilineTextAlignment(TextAlign a) const;
    View minimumScaleFactor(double f) const;
    View strikethrough(bool on = true) const;
    // Texts below draw every character as typed: for file names, paths and codes.
    View literalGlyphs() const;
    View tint(const QColor& c) const;

    // Pointer and lifecycle.
    View contentShape(const CustomShape& shape) const;
    View allowsHitTesting(bool enabled) const;
    View onHover(std::function<void(bool)> handler) const;
    View onTap(std::function<void()> action) const { return onTap(1, std::move(action)); }
    View onTap(int count, std::function<void()> action) const;
    View help(const QString& tooltip) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    View capturesPointer(std::shared_ptr<PointerCapture> capture) const;

    // Identity and animation.
    View id(const std::string& key) const;
    View id(const QString& key) const { return id(key.toStdString()); }
    View id(const char* key) const { return id(std::string(key)); }
    template <std::integral I> View id(I key) const { return id(std::to_string(key)); }
    View transition(const Transition& t) const;
    template <class T> View animation(std::optional<Animation> a, const T& value) const {
        return animationKeyed(a, keyOf(value));
    }

private:
    template <class T> static std::size_t keyOf(const T& v) {
        if constexpr (std::is_same_v<T, QString>)
            return qHash(v);
        else
            return std::hash<T>{}(v);
    }
    View animationKeyed(std::optional<Animation> a, std::size_t key) const;
    View withEnv(const EnvPatch& p) const;
    View withInteraction(const std::function<void(InteractNode&)>& change) const;
    View wrap(NodePtr modifier) const;

    NodePtr node_;
};

// A shape view: filled with the foreground colour unless filled or stroked otherwise.
class Shape : public View {
public:
    explicit Shape(std::shared_ptr<ShapeNode> n) : View(n), shape_(std::move(n)) {}
    Shape fill(const QColor& c) const;
    Shape fill(const Gradient& gradient) const;
    Shape stroke(const QColor& c, double width = 1) const { return stroke(c, StrokeStyle{.width = width}); }
    Shape stroke(const QColor& c, const StrokeStyle& style) const;
    // A border inside the edge (the shape inset by half the width), optionally dashed.
    Shape strokeBorder(const QColor& c, double width = 1, std::vector<double> dash = {}) const;
    Shape trim(double from, double to) const;

private:
    Shape changed(const std::function<void(ShapeNode&)>& f) const;
    std::shared_ptr<ShapeNode> shape_;
};

// A picture view.
class ImageView : public View {
public:
    explicit ImageView(std::shared_ptr<ImageNode> n) : View(n), image_(std::move(n)) {}
    ImageView resizable() const;
    ImageView scaledToFit() const;
    ImageView scaledToFill() const;

private:
    ImageView changed(const std::function<void(ImageNode&)>& f) const;
    std::shared_ptr<ImageNode> image_;
};

// Leaves.
View Text(const QString& text);
View Text(const char* text);
View Text(const std::string& text);
View Symbol(std::string_view name);
ImageView Image(const QImage& image);
Shape Rectangle();
Shape RoundedRectangle(double radius, CornerStyle style = CornerStyle::continuous);
Shape Capsule(CornerStyle style = CornerStyle::continuous);
Shape Circle();
Shape ShapeView(const CustomShape& shape);
View Color(const QColor& c);
// A rectangle filling the proposal with `colors` blended from `start` to `end`.
View LinearGradient(std::vector<QColor> colors, UnitPoint start, UnitPoint end);
View EmptyView();
View Spacer(double minLength = 8);
View ProgressBar(double value, double total = 1);
// A symbol followed by its title.
View Label(const QString& title, std::string_view symbol);

// Containers.
inline constexpr double defaultSpacing = 8;
View HStack(VAlign alignment, double spacing, std::vector<View> children);
View HStack(VAlign alignment, std::vector<View> children);
View HStack(double spacing, std::vector<View> children);
View HStack(std::vector<View> children);
View VStack(Align alignment, double spacing, std::vector<View> children);
View VStack(Align alignment, std::vector<View> children);
View VStack(double spacing, std::vector<View> children);
View VStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
View ZStack(std::vector<View> children);
View Grid(int columns, double minColumnWidth, double spacing, double rowSpacing, std::vector<View> children);
View ScrollView(Axis axis, const View& content);
View ScrollView(const View& content);
// Children kept by explicit identity inside a stack or grid.
View Group(std::vector<View> items);

// Conditional content: the branch taken is part of the identity, so switching branches removes one
// subtree and inserts the other (with their transitions).
View If(bool condition, const View& then, const View& otherwise = EmptyView());
View If(bool condition, const std::function<View()>& then, const std::function<View()>& otherwise = {});

// A list item keeps an id of its own: the list's key then goes on a wrapper around it.
View listItem(const View& v);

// One view per item, identified by `key(item)` (a string or an integer).
template <class Range, class KeyFn, class Body> View ForEach(const Range& items, KeyFn key, Body body) {
    std::vector<View> views;
    for (const auto& item : items)
        views.push_back(listItem(View(body(item))).id(key(item)));
    return Group(std::move(views));
}

// Content that shows `source`: built with the rest of the view, and rebuilt alone, in its place, when
// the value changes through setQuietly (so a value that changes at frame rate redraws only this
// content). A change of its size or of its structure rebuilds the whole view instead.
template <class T> View Following(Published<T>& source, std::function<View(const T&)> body) {
    return followingView(
        [&source](std::function<void()> changed) {
            return source.subscribe([changed](const T&, const Transaction&) { changed(); });
        },
        [&source, body] { return body(source()); });
}
View followingView(std::function<Subscription(std::function<void()>)> watch, std::function<View()> body);

// Content rebuilt every `period` seconds while shown; `body` gets the wall-clock time in seconds since
// 1970, from the main queue (so tests set it on virtual time).
View Periodic(double period, std::function<View(double now)> body);

} // namespace qui
