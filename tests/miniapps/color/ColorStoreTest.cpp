/*
 * Tests ColorStore with a fake sampler that records each answer callback, a manual main queue
 * whose clock the test moves forward, in-memory defaults, and a pasteboard lambda that appends
 * every copied code. The pick helper starts a pick, answers the sampler's newest callback with a
 * colour or none, then drains the queue so posted work and the continuation have run before
 * anything is checked. The tests cover turning colours into hex codes and back, the recent list
 * kept under the key pickedColors and capped at fourteen, the timed copied marker, stale answers,
 * and stores built without persistence.
 */
#include "miniapps/color/ColorStore.h"
#include "core/Defaults.h"
#include "core/ManualQueue.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A sampler the test answers for the user.
class FakeSampler : public ColorSampler {
public:
    // Each show call appends its callback here. Tests answer the newest with back(), or keep an
    // earlier one to answer out of order.
    std::vector<std::function<void(std::optional<RGBColor>)>> answers;
    void show(std::function<void(std::optional<RGBColor>)> answer) override {
        answers.push_back(std::move(answer));
    }
};

class ColorStoreTest : public ::testing::Test {
protected:
    // Both globals are installed before each test body runs, so every store made by make() uses
    // this test's queue and defaults.
    void SetUp() override {
        MainQueue::install(queue);
        Defaults::install(defaults);
    }
    // Only the queue is uninstalled here. The defaults stay installed until the next SetUp
    // replaces them.
    void TearDown() override { MainQueue::install(nullptr); }
    // make hands the sampler to the store but keeps a raw pointer to it, so pick can still reach
    // its callbacks. Each call overwrites sampler, so only the latest store's sampler can be
    // reached.
    std::shared_ptr<ColorStore> make(bool persist = true) {
        auto s = std::make_unique<FakeSampler>();
        sampler = s.get();
        return std::make_shared<ColorStore>(persist, std::move(s),
                                            [this](const std::string& text) { pasteboard.push_back(text); });
    }
    // Picks `color` (none: the user cancels) and answers whether the continuation ran.
    bool pick(ColorStore& store, std::optional<RGBColor> color) {
        bool reopened = false;
        store.pick([&] { reopened = true; });
        // back() is the callback registered by the store.pick call just above.
        sampler->answers.back()(color);
        // Draining runs whatever the answer posted to the queue. Without it, the continuation and
        // the store's updates might not have run yet when the caller checks them.
        queue->drain();
        return reopened;
    }
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    FakeSampler* sampler = nullptr;
    std::vector<std::string> pasteboard;
};

// Formats n as '#' and six upper-case hex digits. The 8-byte buffer fits '#', six digits and the
// terminator; hex(19) gives "#000013".
std::string hex(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", n);
    return text;
}
} // namespace

// The marker is still set at 1.49 s and cleared by 1.51 s, so it lasts about one and a half
// seconds.
TEST_F(ColorStoreTest, PickingPureRedStoresCopiesAndShowsItForOneAndAHalfSeconds) {
    auto store = make();
    EXPECT_TRUE(pick(*store, RGBColor{1, 0, 0}));
    EXPECT_EQ(store->colors(), std::vector<std::string>{"#FF0000"});
    EXPECT_EQ(pasteboard, std::vector<std::string>{"#FF0000"});
    EXPECT_EQ(defaults->object("pickedColors"), Value(Array{"#FF0000"}));
    EXPECT_EQ(store->copied(), "#FF0000");
    queue->advance(1.49);
    EXPECT_EQ(store->copied(), "#FF0000");
    queue->advance(0.02);
    EXPECT_EQ(store->copied(), std::nullopt);
}

// Each component is scaled to 0…255 and rounded. 0.25 gives 63.75, which becomes 0x40. 1.2 is
// clamped to FF and -0.3 to 00, so the code always has six digits.
TEST_F(ColorStoreTest, ComponentsBecomeTheNearestCodeAndOutOfRangeOnesAreClamped) {
    struct Case {
        RGBColor color;
        const char* code;
    } cases[] = {
        {{0.5, 0.5, 0.5}, "#808080"},   // 127.5 rounds half away from zero
        {{0.498, 0.002, 1}, "#7F01FF"}, // 126.99 and 0.51 round to the nearest
        {{30 / 255.0, 144 / 255.0, 1}, "#1E90FF"},
        {{1.2, -0.3, 0.25}, "#FF0040"}, // a source outside 0…1 cannot make a longer code
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorStore::code(c.color), c.code) << c.code;
}

// Picks of 1/255, 2/255 and 3/255 give a list with the newest first. Picking 1/255 again moves
// #010000 to the front without adding a second copy, so the order is 01, 03, 02.
TEST_F(ColorStoreTest, APickMovesAKnownColourToTheFrontAndTheListKeepsFourteen) {
    auto store = make();
    for (int i = 1; i <= 3; ++i)
        pick(*store, RGBColor{i / 255.0, 0, 0});
    pick(*store, RGBColor{1 / 255.0, 0, 0});
    EXPECT_EQ(store->colors(), (std::vector<std::string>{"#010000", "#030000", "#020000"}));

    // Twelve more codes (04…0F) make fifteen distinct ones. The oldest, #020000, drops out,
    // leaving 0F…04, 01, 03.
    for (int i = 4; i <= 15; ++i)
        pick(*store, RGBColor{i / 255.0, 0, 0});
    ASSERT_EQ(store->colors().size(), 14u) << "the fifteenth distinct colour pushes the oldest out";
    EXPECT_EQ(store->colors().front(), "#0F0000");
    EXPECT_EQ(store->colors().back(), "#030000");
    EXPECT_EQ(std::find(store->colors().begin(), store->colors().end(), "#020000"), store->colors().end());
    // The stored array must also hold fourteen, so the cap applies to what is written as well as
    // to what is kept in memory.
    auto stored = defaults->object("pickedColors");
    ASSERT_TRUE(stored && stored->as<Array>());
    EXPECT_EQ(stored->as<Array>()->size(), 14u);
}

TEST_F(ColorStoreTest, CancellingOrAColourWithoutRealComponentsChangesNothingButStillReopens) {
    defaults->set("pickedColors", Array{"#123456"});
    auto store = make();
    // The write count is taken after make, so anything written at construction is not counted
    // against the two picks.
    const int writes = defaults->writes();
    EXPECT_TRUE(pick(*store, std::nullopt));
    // NaN is not a real component, so it is treated like a cancel. The continuation still runs,
    // but nothing is stored, copied or written.
    EXPECT_TRUE(pick(*store, RGBColor{NAN, 0, 0}));
    EXPECT_EQ(store->colors(), std::vector<std::string>{"#123456"});
    EXPECT_TRUE(pasteboard.empty());
    EXPECT_EQ(store->copied(), std::nullopt);
    EXPECT_EQ(defaults->writes(), writes);
}

// The first copy is made at 0 s and the second at 1 s. At 2 s the first copy's time is over, but
// the second's marker must remain. At 2.51 s, which is 1.51 s after the second copy, the marker is
// cleared.
TEST_F(ColorStoreTest, ANewerCopyKeepsItsOwnFullTime) {
    auto store = make();
    store->copy("#111111");
    queue->advance(1.0);
    store->copy("#222222");
    queue->advance(1.0);
    EXPECT_EQ(store->copied(), "#222222") << "the first copy's clearing must not touch the second";
    queue->advance(0.51);
    EXPECT_EQ(store->copied(), std::nullopt);
    EXPECT_EQ(pasteboard, (std::vector<std::string>{"#111111", "#222222"}));
}

TEST_F(ColorStoreTest, TheStoredListIsReadAsItIsAndAnythingButStringsReadsAsEmpty) {
    // Holds the twenty codes "#000000" to "#000013".
    Array long_;
    for (int i = 0; i < 20; ++i)
        long_.push_back(hex(i));
    struct Case {
        const char* name;
        std::optional<Value> stored;
        size_t expected;
    } cases[] = {
        {"twenty from an older run", Value(long_), 20},
        {"numbers", Value(Array{1, 2}), 0},
        {"strings and a number", Value(Array{"#FF0000", 3}), 0},
        {"a string", Value("#FF0000"), 0},
        {"nothing", std::nullopt, 0},
    };
    // Each case installs fresh defaults before make, so every store reads only that case's stored
    // value.
    for (const auto& c : cases) {
        defaults = std::make_shared<MemoryDefaults>();
        Defaults::install(defaults);
        if (c.stored) defaults->set("pickedColors", *c.stored);
        auto store = make();
        EXPECT_EQ(store->colors().size(), c.expected) << c.name;
    }
    // A long list is cut only by the next pick.
    defaults->set("pickedColors", long_);
    // With twenty stored codes, picking white puts "#FFFFFF" first and then trims the list to
    // fourteen. "#000000" is second, so the stored order is kept and only the tail is cut.
    auto store = make();
    pick(*store, RGBColor{1, 1, 1});
    EXPECT_EQ(store->colors().size(), 14u);
    EXPECT_EQ(store->colors()[1], "#000000");
}

TEST_F(ColorStoreTest, WithoutPersistNothingIsReadOrWritten) {
    defaults->set("pickedColors", Array{"#123456"});
    const int writes = defaults->writes();
    // The write count was taken before make(false), so reading or writing at construction would
    // also show up.
    auto store = make(false);
    EXPECT_TRUE(store->colors().empty());
    pick(*store, RGBColor{0, 1, 0});
    EXPECT_EQ(store->colors(), std::vector<std::string>{"#00FF00"});
    EXPECT_EQ(pasteboard, std::vector<std::string>{"#00FF00"}) << "copying still works";
    EXPECT_EQ(defaults->writes(), writes);
}

// The first answer belongs to a pick that a second pick replaced. It must change nothing, and
// picking() stays true while the second pick is still waiting.
TEST_F(ColorStoreTest, AnAnswerAfterTheStoreIsGoneOrForAnOlderPickIsIgnored) {
    auto store = make();
    int reopened = 0;
    store->pick([&] { ++reopened; });
    // The callback is copied out so it can still be called after the second pick appends its own.
    auto first = sampler->answers.back();
    store->pick([&] { reopened += 10; });
    first(RGBColor{1, 0, 0});
    queue->drain();
    EXPECT_EQ(reopened, 0);
    EXPECT_TRUE(store->colors().empty());
    EXPECT_TRUE(store->picking());

    auto second = sampler->answers.back();
    // The store is released before the second answer arrives. The answer must then neither call
    // the continuation nor copy.
    store.reset();
    second(RGBColor{1, 0, 0});
    queue->drain();
    EXPECT_EQ(reopened, 0) << "a store that is gone reopens nothing";
    EXPECT_TRUE(pasteboard.empty());
}

// The first character is dropped whatever it is, and the rest is read as hex. Above 24 bits only
// the low 24 are kept, so "#FFFFFFFF" gives white. More than 32 bits, a non-hex digit, or no
// digits at all give black. Leading zeros of any length are accepted.
TEST_F(ColorStoreTest, CodesTurnIntoColoursAndAnythingUnreadableIsBlack) {
    struct Case {
        const char* code;
        int r, g, b;
    } cases[] = {
        {"#1E90FF", 30, 144, 255},
        {"", 0, 0, 0},
        {"#", 0, 0, 0},
        {"#XYZ", 0, 0, 0},
        {"#FFFFFFFF", 255, 255, 255}, // the low 24 bits
        {"#1FFFFFFFF", 0, 0, 0},      // more than 32 bits
        {"?ff8000", 255, 128, 0},     // any first character is dropped, lower case reads too
        {"#00000000000000000000ABCDEF", 171, 205, 239},
    };
    for (const auto& c : cases) {
        RGBColor color = ColorStore::color(c.code);
        EXPECT_EQ(color, (RGBColor{c.r / 255.0, c.g / 255.0, c.b / 255.0})) << '"' << c.code << '"';
    }
}
