#pragma once
#include "Motion.h"
#include "Transition.h"
#include "core/MainQueue.h"
#include "core/Subscription.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qui {

class Node;
class NativeSlot;

// What the host keeps for one identity while it stays in the tree: its presented (animated) values
// and its view-local state. Dropped when the identity leaves the tree.
struct Record {
    ~Record() { periodic.cancel(); }

    int generation = 0;                     // the last tree generation that held the identity
    Node* node = nullptr;                   // its node in the current tree
    bool fresh = true;                      // not yet through an animation pass
    int appearedIn = 0;                     // the generation whose rebuild announced its appearance
    std::optional<Animation> passAnimation; // the animation its changes took in the last rebuild

    // Presented values: the frame (x, y, width, height), then the node's own animatable values.
    std::vector<double> target;
    std::vector<double> shown;
    std::vector<std::optional<Motion>> motions;

    // The insertion transition while it runs: progress from 0 (active) to 1 (normal).
    std::optional<Transition> entering;
    std::optional<Motion> enterMotion;
    double enterProgress = 1;

    // View-local state.
    std::any local;                         // a WithState value
    double scroll = 0;                      // a scroll view's offset along its axis
    std::optional<std::size_t> implicitKey; // the value an implicit animation watches
    std::shared_ptr<NativeSlot> native;     // a hosted widget
    std::any made;                          // content made once (drag sources)
    Cancellable periodic;                   // a periodic view's timer
    bool periodicRunning = false;
    Subscription following; // a following view's watch of its value
};

} // namespace qui
