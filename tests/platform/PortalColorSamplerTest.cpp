/*
 * Drives PortalColorSampler against FakePortal on a private bus. Each pick makes one portal call,
 * and the Response code and results map to an Outcome and an optional colour. With no portal the
 * outcome is unavailable. A portal that stays silent is timed out on the ManualQueue clock, which
 * the test advances by hand, and its request is then closed. A last test sends the answer through
 * DesktopColorSampler into ColorStore, which turns out-of-range channels into a clamped hex code.
 */
#include "platform/PortalColorSampler.h"
#include "FakePortal.h"
#include "core/ManualQueue.h"
#include "miniapps/color/ColorStore.h"
#include "platform/DesktopColorSampler.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace {
// Builds a D-Bus structure of three doubles, the form the "color" result takes in the portal's
// results map.
QVariant colorValue(double r, double g, double b) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << r << g << b;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// Records what the pick callback received; came tells the spin loop the callback has run.
struct Answer {
    bool came = false;
    PortalColorSampler::Outcome outcome{};
    std::optional<RGBColor> color;
};
} // namespace

class PortalColorSamplerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.started()) << "dbus-daemon is needed";
        MainQueue::install(queue);
        client = std::make_unique<QDBusConnection>(bus.connect("sampler"));
    }
    void TearDown() override { MainQueue::install(nullptr); }
    void startPortal() { ASSERT_TRUE(portal.start(bus)); }

    PrivateBus bus;
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::unique_ptr<QDBusConnection> client;
    FakePortal portal;
};

// Code 0 with a colour is picked, with channels passed on unclamped. Code 1 is cancelled and code
// 2 is unavailable. Code 0 with no colour, or with a colour of the wrong type, counts as
// cancelled.
TEST_F(PortalColorSamplerTest, ThePortalsAnswerBecomesTheOutcome) {
    using O = PortalColorSampler::Outcome;
    struct Case {
        const char* name;
        uint code;
        QVariantMap results;
        O outcome;
        std::optional<RGBColor> color;
    } cases[] = {
        {"a colour", 0, {{"color", colorValue(0.2, 0.4, 0.6)}}, O::picked, RGBColor{0.2, 0.4, 0.6}},
        {"outside 0…1, passed on",
         0,
         {{"color", colorValue(1.5, -0.2, 0.5)}},
         O::picked,
         RGBColor{1.5, -0.2, 0.5}},
        {"the user cancelled", 1, {}, O::cancelled, std::nullopt},
        {"the portal failed", 2, {}, O::unavailable, std::nullopt},
        {"success without a colour", 0, {}, O::cancelled, std::nullopt},
        {"a colour of the wrong type", 0, {{"color", QString("#FF0000")}}, O::cancelled, std::nullopt},
    };
    startPortal();
    PortalColorSampler sampler(*client);
    // One sampler serves every case, so the token checks below cover repeated picks.
    for (const auto& c : cases) {
        portal.code = c.code;
        portal.results = c.results;
        Answer a;
        sampler.pick([&a](O o, std::optional<RGBColor> color) { a = {true, o, color}; });
        ASSERT_TRUE(spinUntil([&] { return a.came; })) << c.name;
        EXPECT_EQ(a.outcome, c.outcome) << c.name;
        EXPECT_EQ(a.color, c.color) << c.name;
    }
    EXPECT_EQ(portal.tokens.size(), 6) << "one call per pick";
    // removeDuplicates returns how many entries it dropped, so 0 means all six tokens differ.
    EXPECT_EQ(portal.tokens.removeDuplicates(), 0) << "every call names a request object of its own";
}

TEST_F(PortalColorSamplerTest, WithoutAPortalTheSamplerIsUnavailable) {
    // startPortal is never called, so no service owns the portal name and the call fails.
    PortalColorSampler sampler(*client);
    Answer a;
    sampler.pick([&a](PortalColorSampler::Outcome o, std::optional<RGBColor> c) { a = {true, o, c}; });
    ASSERT_TRUE(spinUntil([&] { return a.came; }));
    EXPECT_EQ(a.outcome, PortalColorSampler::Outcome::unavailable);
}

TEST_F(PortalColorSamplerTest, APortalThatNeverAnswersCountsAsACancelAndItsDialogIsClosed) {
    startPortal();
    // With silent the call itself gets no reply, so acceptLimit applies. With acceptOnly the call
    // is answered but no Response follows, so choiceLimit applies.
    struct Case {
        FakePortal::Reply reply;
        double limit;
    } cases[] = {
        {FakePortal::Reply::silent, PortalColorSampler::acceptLimit},
        {FakePortal::Reply::acceptOnly, PortalColorSampler::choiceLimit},
    };
    PortalColorSampler sampler(*client);
    for (const auto& c : cases) {
        portal.reply = c.reply;
        // Tokens seen so far, so the spin below knows when this pick's call has reached the
        // portal.
        const int calls = portal.tokens.size();
        Answer a;
        sampler.pick([&a](PortalColorSampler::Outcome o, std::optional<RGBColor> color) {
            a = {true, o, color};
        });
        ASSERT_TRUE(spinUntil([&] { return portal.tokens.size() > calls; }));
        // The accepted call's reply is handled (which starts the wait for the choice) before time runs.
        ASSERT_TRUE(settled(*client));
        // Half a second short of the limit nothing has happened; one more second passes the limit
        // by half a second.
        queue->advance(c.limit - 0.5);
        EXPECT_FALSE(a.came);
        queue->advance(1);
        ASSERT_TRUE(a.came);
        EXPECT_EQ(a.outcome, PortalColorSampler::Outcome::cancelled);
        // The request path FakePortal builds ends in "/" plus the call's token, so a closed path
        // with that ending is this pick's request.
        const QString request = portal.tokens.back();
        EXPECT_TRUE(spinUntil([&] {
            return std::any_of(portal.closed.begin(), portal.closed.end(),
                               [&](const QString& path) { return path.endsWith("/" + request); });
        })) << "the portal is asked to close its dialog";
    }
}

TEST_F(PortalColorSamplerTest, ThroughTheDesktopSamplerTheStoreKeepsTheClampedCode) {
    startPortal();
    // Red 1.5 clamps to 1 (FF), green -0.2 to 0 (00) and blue 0.5 to 127.5, rounded to 128 (80),
    // giving "#FF0080".
    portal.results = {{"color", colorValue(1.5, -0.2, 0.5)}};
    std::vector<std::string> copied;
    auto store = std::make_shared<ColorStore>(
        false, std::make_unique<DesktopColorSampler>(std::make_unique<PortalColorSampler>(*client), nullptr),
        [&](const std::string& text) { copied.push_back(text); });
    bool reopened = false;
    store->pick([&] { reopened = true; });
    ASSERT_TRUE(spinUntil([&] {
        // The store's callbacks arrive through the main queue, which only runs when drained.
        queue->drain();
        return reopened;
    }));
    EXPECT_EQ(store->colors(), std::vector<std::string>{"#FF0080"});
    EXPECT_EQ(copied, std::vector<std::string>{"#FF0080"});
}
