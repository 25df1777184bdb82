#pragma once
#include "core/Defaults.h"
#include "interface/notch/RootView.h"
#include "miniapps/Hub.h"
#include "shell/NotchModel.h"
#include "support/FakeServices.h"
#include "support/widgets/HostFixture.h"

#include "support/widgets/SameColor.h"
#include <QImage>
#include <memory>

// The root view as the panel hosts it: a hub kept in memory, a fresh model and user defaults, on a
// host the size of the open panel over a 200 × 32 notch (the body hangs from its top centre).
class NotchTest : public HostTest {
protected:
    static constexpr double panelWidth = 608;

    void SetUp() override {
        HostTest::SetUp();
        Defaults::install(defaults);
        model = NotchModel::create();
        hub = std::make_unique<Hub>(fakeServices(), /*persist*/ false);
        host->setSize({panelWidth, 278});
        show([this] { return rootView(model, *hub); });
    }
    void TearDown() override {
        host.reset();
        hub.reset();
        model.reset();
        HostTest::TearDown();
    }

    // Lets every animation and deferred step finish.
    void settle() { queue->advance(2); }
    void open(const NotchModel::Mode& mode) {
        model->expand(mode);
        settle();
    }
    void play(bool playing, std::string artist = "Band") {
        hub->music->now.set(NowPlaying{"Song", std::move(artist), playing, "Player", "org.example.Player"});
        settle();
    }
    QRectF body() { return find("notch").frame; }
    // The first node of a kind at or below `from` (the root when null), in tree order.
    qui::Node* firstOfKind(const char* kind, qui::Node* from = nullptr) {
        if (!from) from = host->layout().root();
        if (std::string(from->kindName()) == kind) return from;
        for (auto& c : from->children)
            if (auto* n = firstOfKind(kind, c.get())) return n;
        return nullptr;
    }
    QImage picture(double scale = 1) {
        host->setScale(scale);
        return host->render();
    }

    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<NotchModel> model;
    std::unique_ptr<Hub> hub;
};
