#pragma once
#include "core/ManualQueue.h"
#include "ui/Qui.h"
#include "ui/TextNode.h"

#include <gtest/gtest.h>

// Whether the text found draws its characters as typed; `substituted` also asks that it skips
// the font's substitutions, for a text the font would otherwise change ("9x16").
inline bool drawnAsTyped(const qui::Layout::Found& text, bool substituted) {
    auto* node = dynamic_cast<qui::TextNode*>(text.node);
    return node && node->env->literalGlyphs && (!substituted || (node->laidOut && node->laidOut->unshaped));
}

// A host on virtual time: the main queue is a ManualQueue, so rebuilds and animation frames run only
// when the test advances the clock.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = std::make_shared<ManualQueue>();
        MainQueue::install(queue);
        host = qui::Host::create();
        host->setSize({300, 200});
    }
    void TearDown() override {
        host.reset();
        MainQueue::install(nullptr);
    }
    // Sets the root and runs the first build.
    void show(std::function<qui::View()> root) {
        host->setRoot(std::move(root));
        queue->drain();
    }
    qui::Layout::Found find(const QString& key) { return host->layout().find(key); }
    void click(QPointF p, int clicks = 1) {
        host->pressed(p, clicks);
        host->released(p);
        queue->drain();
    }
    QPointF centre(const QString& key) { return find(key).frame.center(); }
    // The first view of a kind ("Text", "Image", …) at or below `key`'s view (anywhere when `key` is
    // empty), in tree order.
    qui::Layout::Found firstInside(const char* kind, const QString& key = {}) {
        qui::Layout l = host->layout();
        std::function<qui::Node*(qui::Node*)> walk = [&](qui::Node* n) -> qui::Node* {
            if (!n) return nullptr;
            if (n->kindName() == std::string(kind)) return n;
            for (auto& c : n->children)
                if (auto* hit = walk(c.get())) return hit;
            return nullptr;
        };
        qui::Node* found = walk(key.isEmpty() ? l.root() : l.find(key).node);
        return found ? l.describe(found) : qui::Layout::Found{};
    }

    std::shared_ptr<ManualQueue> queue;
    std::shared_ptr<qui::Host> host;
};
