#pragma once
// The view kit: declarative views on QPainter, written the way the layout reads.
//
//     using namespace qui;
//     View page(NotchModel* m, const QString& title, std::vector<View> chips) {
//         return VStack(Align::leading, 10, {
//             HStack(VAlign::center, 10, {
//                 Text(title).font(14, Weight::semibold).lineLimit(1).truncation(Truncation::middle),
//                 Spacer(),
//                 IconButton("xmark.circle.fill", 17, [m] { m->collapse(); }).opacity(0.7),
//             }),
//             Grid(/*columns*/ 6, /*min*/ 10, /*spacing*/ 8, /*rowSpacing*/ 8, chips),
//             Spacer(0),
//         });
//     }
//
// A View is a value: builders (Text, Symbol, Image, Rectangle, HStack, …) make one and modifiers
// (.frame, .padding, .background, .opacity, .onTap, …) wrap it, in the order written, with the
// layout rules of declarative frameworks (see VIEWKIT.md). Conditional content is If(cond, view),
// lists are ForEach(items, key, body); view-local state is WithState/Hover; inherited values (font,
// foreground colour, line limit, …) flow down the tree.
//
// View-local state and hover:
//     Hover([=](bool hover) {
//         return Text(title).padding(8).background(Capsule().fill(white(hover ? 0.28 : 0.14)));
//     })
//     WithState<bool>(false, [](State<bool> open) {
//         return Text(open() ? "Less" : "More").onTap([open] { open.set(!open()); });
//     })
//
// Hosting in the panel:
//     auto* view = new qui::ViewHost(panel);            // a QWidget; native fields become its children
//     view->setRoot([=] { return rootView(model); });   // called again after any published change
//
// Hosting: a ViewHost widget (or a Host offscreen) calls the root builder again on the next turn of
// the main loop after any published change, keeps state and animations by identity, and repaints only
// when something visible changed. Changes made inside withAnimation(...) animate; .animation(curve,
// value) animates a subtree when the value changes; .transition(...) says how inserted and removed
// views come and go.
//
// Tests lay a view out and query it:
//     Layout l = layout(view, {560, 240});
//     l.find("Done").frame;          // by id, text or symbol name
//     QImage img = render(view, {560, 240}, 2);

#include "Environment.h"
#include "FileDrag.h"
#include "Geometry.h"
#include "Host.h"
#include "Layout.h"
#include "NativeViews.h"
#include "Shapes.h"
#include "State.h"
#include "Symbols.h"
#include "Transition.h"
#include "View.h"
#include "ViewHost.h"
#include "core/Animation.h"
