/*
 * Checks the system panel: it samples only while shown, lays out four gauges in order with their
 * titles and details, colours each arc by threshold, trims each arc, and rounds its percentages.
 * SteadyReadings gives SystemStore fixed values and counts the battery reads, so samples shows how
 * often the store polled. Tests that need exact figures call setActive(false) first, then set the
 * store's published values by hand and advance the queue so the panel rebuilds. arc walks a
 * gauge's node tree to find its value stroke.
 */
#include "interface/apps/system/SystemPanel.h"
#include "interface/apps/system/Gauge.h"
#include "miniapps/system/SystemDemonstration.h"
#include "miniapps/system/SystemStore.h"
#include "support/widgets/PageFixture.h"
#include "ui/ShapeNode.h"

using namespace qui;

namespace {
// Fixed readings: 30 % of a battery on mains, a quarter of the processor, half the memory.
struct SteadyReadings : SystemReadings {
    // Battery reads, one per sample the store takes.
    int samples = 0;
    std::optional<Battery> battery() override {
        ++samples;
        return Battery{0.3, true};
    }
    // Each call adds 100 ticks, a quarter of them busy: the first gives (25, 100) and the second
    // (50, 200), so between two samples the share is 25 of 100, the 25% the panel shows.
    std::optional<ProcessorTicks> processorTicks() override {
        ticks += 100;
        return ProcessorTicks{ticks / 4, ticks};
    }
    std::optional<double> memoryInUse() override { return 0.5; }
    // The sampling test expects these figures to read as 2 TB free.
    std::optional<Disk> homeDisk() override { return Disk{2e12, 8e12}; }
    double ticks = 0;
};

class SystemPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // The raw pointer is taken before ownership moves into the store, so tests can still read
        // samples.
        auto r = std::make_unique<SteadyReadings>();
        readings = r.get();
        system = SystemStore::create(std::move(r));
    }
    void TearDown() override {
        // The host is dropped first, then the store, and the base fixture tears down last.
        host.reset();
        system.reset();
        PageTest::TearDown();
    }
    void showPanel() {
        shown = true;
        // shown is read each time the view is built; clearing it and invalidating the host
        // replaces the panel with an EmptyView, which is how the sampling test hides it.
        show([this] { return shown ? SystemPanel(system) : EmptyView(); });
    }
    // The value arc of a gauge, and the text in its ring.
    ShapeNode* arc(const QString& gauge) {
        auto g = find(gauge);
        std::function<ShapeNode*(Node*)> walk = [&](Node* n) -> ShapeNode* {
            // The value arc is the first ShapeNode, depth first, that is stroked, trimmed to at
            // most 1 (with a small tolerance) and not drawn in white(0.12).
            if (auto* s = dynamic_cast<ShapeNode*>(n);
                s && s->trimTo < 1.0001 && s->stroke && s->strokeColor != white(0.12))
                return s;
            for (auto& c : n->children)
                if (auto* hit = walk(c.get())) return hit;
            return nullptr;
        };
        // Returns nullptr when the gauge is not found or holds no such stroke.
        return g ? walk(g.node) : nullptr;
    }
    QColor arcColor(const QString& gauge) {
        auto* a = arc(gauge);
        return a ? a->strokeColor : QColor();
    }

    SteadyReadings* readings = nullptr;
    std::shared_ptr<SystemStore> system;
    bool shown = false;
};
} // namespace

TEST_F(SystemPanelTest, SamplesWhileShownAndStopsWhenHidden) {
    showPanel();
    EXPECT_TRUE(system->active());
    // Showing the panel takes one sample at once; the second comes within two seconds of queue
    // time.
    EXPECT_EQ(readings->samples, 1);
    queue->advance(2);
    EXPECT_EQ(readings->samples, 2);
    EXPECT_TRUE(find("25%")) << "the processor's share since the first sample";
    EXPECT_TRUE(find("Charging"));
    EXPECT_TRUE(find("bolt.fill"));
    EXPECT_TRUE(find("2 TB free"));

    shown = false;
    host->invalidate();
    // A short advance lets the rebuild run without the panel, after which the store is inactive;
    // ten more seconds take no further sample.
    queue->advance(0.1);
    EXPECT_FALSE(system->active());
    queue->advance(10);
    EXPECT_EQ(readings->samples, 2);
}

TEST_F(SystemPanelTest, FourGaugesInOrderWithTheirTitlesAndDetails) {
    showPanel();
    // With sampling off, the demonstration figures stay as set instead of being replaced by
    // readings.
    system->setActive(false); // keep the figures set below
    fillDemonstration(*system);
    system->charging.set(false);
    queue->advance(1);
    const char* order[] = {"Battery", "Processor", "Memory", "Disk"};
    double left = -1;
    for (const char* title : order) {
        auto t = find(title);
        ASSERT_TRUE(t) << title;
        // The titles must appear left to right in this order; left starts at -1 so that a title at
        // 0 passes.
        EXPECT_GT(t.frame.left(), left) << title;
        left = t.frame.left();
    }
    EXPECT_TRUE(find("On battery"));
    EXPECT_TRUE(find("battery.75percent"));
    EXPECT_TRUE(find("131 GB free"));
    for (const char* p : {"82%", "23%", "61%", "74%"})
        EXPECT_TRUE(find(p)) << p;
    // Each ring is 78 points square.
    auto ring = find("gauge.track");
    EXPECT_EQ(ring.frame.size(), QSizeF(78, 78));

    // Without a battery the other three share the page.
    system->battery.set(std::nullopt);
    // With no battery value the Battery gauge leaves the page.
    queue->advance(1);
    EXPECT_FALSE(find("Battery"));
    EXPECT_TRUE(find("Processor"));
}

TEST_F(SystemPanelTest, ColoursChangeAtTheirThresholdsExactly) {
    showPanel();
    system->setActive(false);
    struct Case {
        const char* gauge;
        Published<double>* value;
        double at;
        QColor colour;
    } cases[] = {
        {"gauge.cpu", &system->cpu, 0.8, blue},          {"gauge.cpu", &system->cpu, 0.8001, orange},
        {"gauge.memory", &system->memory, 0.85, purple}, {"gauge.memory", &system->memory, 0.8501, orange},
        {"gauge.disk", &system->diskUsed, 0.9, teal},    {"gauge.disk", &system->diskUsed, 0.9001, red},
    };
    // Each threshold belongs to the calmer colour: cpu stays blue at 0.8 and turns orange at
    // 0.8001, memory turns at 0.85 and disk at 0.9.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gauge) + " " + std::to_string(c.at));
        c.value->set(c.at);
        queue->advance(1);
        EXPECT_EQ(arcColor(c.gauge), c.colour);
    }
    struct BatteryCase {
        double at;
        QColor colour;
    } batteryCases[] = {{0.19, red}, {0.1999, red}, {0.2, green}};
    // The battery runs the other way: below 0.2 it is red, and 0.2 itself is green.
    for (const auto& c : batteryCases) {
        system->battery.set(c.at);
        queue->advance(1);
        EXPECT_EQ(arcColor("gauge.battery"), c.colour) << c.at;
    }
}

TEST_F(SystemPanelTest, TheArcKeepsADotAndNeverPassesAFullRing) {
    showPanel();
    system->setActive(false);
    struct Case {
        double value, trim;
    } cases[] = {{0, 0.01}, {0.004, 0.01}, {0.125, 0.125}, {0.5, 0.5}, {1.2, 1}};
    // trimTo is the value held between 0.01 and 1, so 0 and 0.004 still draw a 0.01 dot and 1.2
    // stops at a full ring.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        system->memory.set(c.value);
        queue->advance(1); // the arc eases over half a second
        auto* a = arc("gauge.memory");
        ASSERT_TRUE(a);
        EXPECT_DOUBLE_EQ(a->trimTo, c.trim);
        // trimFrom stays 0, so each arc starts at the ring's origin.
        EXPECT_DOUBLE_EQ(a->trimFrom, 0);
    }
}

TEST(GaugePercent, RoundsHalvesAwayFromZeroWithoutClamping) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.125, "13%"}, {0.004, "0%"}, {0.005, "1%"},   {0, "0%"},
        {1, "100%"},    {1.2, "120%"}, {0.999, "100%"}, {std::numeric_limits<double>::quiet_NaN(), "0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(percentText(c.value), c.text) << c.value;
}
