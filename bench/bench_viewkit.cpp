// Rebuild, layout and paint of an open notch page, and what an idle panel draws.
#include "core/ManualQueue.h"
#include "interface/IconButton.h"
#include "interface/NotchShape.h"
#include "interface/PillButton.h"
#include "interface/TabButton.h"
#include "platform/QtMainQueue.h"
#include "ui/Qui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace qui;

namespace {

// Each row is {symbol, title}; page() makes one chip per row, in this order, so the grid holds
// seven chips.
const char* const chips[][2] = {{"photo", "JPG"},
                                {"photo.fill", "PNG"},
                                {"photo.on.rectangle", "HEIC"},
                                {"photo.stack", "AVIF"},
                                {"arrow.down.right.and.arrow.up.left", "Shrink"},
                                {"square.split.2x2", "Half size"},
                                {"doc.richtext", "PDF"}};
// Each row is {symbol, title} of a tab: page() puts rows 0 to 4 on the left of the strip and rows
// 5 and 6 on the right, ahead of the settings tab.
const char* const apps[][2] = {
    {"house.fill", "Music & files"}, {"tray.full.fill", "File shelf"}, {"doc.on.clipboard.fill", "Clipboard"},
    {"checklist", "To-do"},          {"note.text", "Quick note"},      {"timer", "Timer"},
    {"calendar", "Next meeting"}};

View chip(const char* symbol, const char* title) {
    // Hover calls the closure with the hover state and rebuilds the chip for each state: the fill
    // goes from white 0.1 to 0.24 and the scale from 1 to 1.04, with a 0.12 s ease-out keyed on
    // hover. The [=] capture copies the two pointers, which point into the static tables above.
    return Hover([=](bool hover) {
        return VStack(4, {Symbol(symbol).font(18).frame(std::nullopt, 22),
                          Text(title).font(11, Weight::semibold).lineLimit(1)})
            .frame({.maxWidth = infinity})
            .frame(std::nullopt, 62)
            .background(RoundedRectangle(14).fill(white(hover ? 0.24 : 0.1)))
            .contentShape(RectShape())
            .scaleEffect(hover ? 1.04 : 1)
            .animation(Animation::easeOut(0.12), hover)
            .onTap([] {});
    });
}

// The open notch on the actions page: tab strip, header and seven chips, about a hundred nodes;
// `island` draws the island presentation (rounded body with a hairline border and the shadow).
View page(const QImage& icon, bool island = false) {
    std::vector<View> left, chipViews;
    // Tab 0 is marked selected; the fourth argument is 4 for tab 1, 2 for tab 3 and 0 for the
    // others (i = 2 gives 0).
    for (int i = 0; i < 5; ++i)
        left.push_back(TabButton(apps[i][0], apps[i][1], i == 0, i == 1 ? 4 : i == 3 ? 2 : 0, [] {}));
    for (auto& c : chips)
        chipViews.push_back(chip(c[0], c[1]));
    // Both side stacks take an infinite maximum width, so they split what the fixed 200-point
    // clear gap leaves between them.
    View strip = HStack(0,
                        {
                            HStack(3, left).frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                            Color(clear).frame(200, std::nullopt),
                            HStack(3, {TabButton(apps[5][0], apps[5][1], false, [] {}),
                                       TabButton(apps[6][0], apps[6][1], false, [] {}),
                                       TabButton("gearshape.fill", "Settings", false, [] {})})
                                .frame({.maxWidth = infinity, .alignment = Alignment::trailing}),
                        })
                     .padding(Edges::horizontal, 16)
                     .frame(std::nullopt, 32);
    View content =
        VStack(Align::leading, 10,
               {
                   HStack(VAlign::center, 10,
                          {
                              Image(icon).resizable().frame(30, 30),
                              VStack(Align::leading, 1,
                                     {Text("Holiday photo from the beach.heic")
                                          .font(14, Weight::semibold)
                                          .lineLimit(1)
                                          .truncation(Truncation::middle),
                                      Text("Convert or shrink").font(11).foregroundColor(white(0.55))}),
                              Spacer(),
                              IconButton("xmark.circle.fill", 17, [] {}).opacity(0.7),
                          }),
                   Grid(6, 10, 8, 8, chipViews),
                   Spacer(0),
               })
            .padding(Insets(2, 26, 16, 26));
    // The notch variant keeps a shadow modifier whose colour is fully transparent, so both trees
    // carry the same kinds of layers and only the island's shadow shows.
    View body = island ? VStack(0, {strip, content})
                             .frame(560, 240)
                             .clipShape(RoundedRectShape(26))
                             .background(RoundedRectangle(26).fill(black()))
                             .overlay(RoundedRectangle(26).stroke(white(0.1), 1))
                             .shadow(black(0.35), 14, 0, 6)
                       : VStack(0, {strip, content})
                             .frame(560, 240)
                             .clipShape(NotchShape(24))
                             .background(ShapeView(NotchShape(24)).fill(black()))
                             .shadow(black(0), 14, 0, 6);
    // Pins the 560 × 240 body to the top of the area the host gives it, which is 608 × 270 in
    // these benchmarks.
    return body.frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}

// Counts n and all of its descendants by recursion; called after the loop, so it measures the tree
// left by the last rebuild.
int countNodes(const Node* n) {
    int c = 1;
    for (auto& k : n->children)
        c += countNodes(k.get());
    return c;
}

QImage fileIcon() {
    // The 30-point size matches the 30 × 30 image frame in page(), and the factor 2 matches the
    // host scale set in RebuildLayoutPaint.
    return fileIconImage("/tmp/photo.heic", 30, 2);
}

void RebuildLayoutPaint(benchmark::State& state) {
    auto queue = std::make_shared<ManualQueue>();
    // The ManualQueue is never advanced here, so whatever the host posts to it stays queued; only
    // the explicit calls in the loop are timed.
    auto host = Host::create({.observeChanges = false, .queue = queue.get()});
    host->setSize({608, 270});
    host->setScale(2);
    QImage icon = fileIcon();
    // range(0) is the benchmark argument: Arg(0) builds the notch variant and Arg(1) the island.
    const bool island = state.range(0) == 1;
    // The host gets a builder closure rather than a fixed view; it captures icon and island by
    // reference.
    host->setRoot([&] { return page(icon, island); });
    // 1216 × 540 is the 608 × 270 host size at scale 2; the device pixel ratio of 2 lets the
    // painter work in the host's point coordinates.
    QImage target(1216, 540, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    for (auto _ : state) {
        host->invalidate();
        host->rebuild();
        // Clearing before every paint gives each iteration a transparent target, as a fresh frame
        // has. The painter lives inside the loop body, so it ends before the next fill.
        target.fill(Qt::transparent);
        QPainter p(&target);
        host->paint(p);
    }
    // With the island variant the count includes the extra overlay and stroke layers, so the two
    // arguments report different counts.
    state.counters["nodes"] = countNodes(host->root());
}
// Argument 0: over a notch; 1: the island with its shadow.
BENCHMARK(RebuildLayoutPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same tree as RebuildLayoutPaint(0), without the host scale and without painting; comparing
// the two separates the paint cost.
void RebuildAndLayoutOnly(benchmark::State& state) {
    auto queue = std::make_shared<ManualQueue>();
    auto host = Host::create({.observeChanges = false, .queue = queue.get()});
    host->setSize({608, 270});
    QImage icon = fileIcon();
    host->setRoot([&] { return page(icon); });
    for (auto _ : state) {
        host->invalidate();
        host->rebuild();
    }
}
BENCHMARK(RebuildAndLayoutOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

void PaintOnly(benchmark::State& state) {
    auto queue = std::make_shared<ManualQueue>();
    auto host = Host::create({.observeChanges = false, .queue = queue.get()});
    host->setSize({608, 270});
    QImage icon = fileIcon();
    host->setRoot([&] { return page(icon); });
    // Rebuilt once before the loop, so every iteration paints the same laid-out tree.
    host->rebuild();
    QImage target(1216, 540, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter p(&target);
        host->paint(p);
    }
}
BENCHMARK(PaintOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

// A shown panel widget left alone for a second on the real event loop: how many times it paints.
void IdlePanelPaints(benchmark::State& state) {
    // Unlike the other benchmarks, this one installs the Qt event queue, so posted work and timers
    // really run while processEvents spins; it is removed again at the end.
    MainQueue::install(std::make_shared<QtMainQueue>());
    QImage icon = fileIcon();
    int idlePaints = 0, idleFrames = 0;
    for (auto _ : state) {
        ViewHost widget;
        widget.resize(608, 270);
        widget.setRoot([&] { return page(icon); });
        widget.show();
        QElapsedTimer t;
        t.start();
        // The first 200 ms let the first show and paint happen; the counts read right after it
        // serve as the baseline.
        while (t.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The host's stats keep growing over the widget's life; subtracting this baseline leaves
        // only what happened in the idle second.
        int paints = widget.host().stats.paints, frames = widget.host().stats.frames;
        t.restart();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        idlePaints += widget.host().stats.paints - paints;
        idleFrames += widget.host().stats.frames - frames;
    }
    // These counters sum over iterations; with Iterations(1) they are the counts for a single idle
    // second.
    state.counters["paints_while_idle"] = idlePaints;
    state.counters["frames_while_idle"] = idleFrames;
    MainQueue::install(nullptr);
}
BENCHMARK(IdlePanelPaints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication is created before benchmark::Initialize, so it takes the Qt options out of argc
    // and argv first; ViewHost and the painting need it to exist.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
