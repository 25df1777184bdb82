#pragma once
#include <functional>
#include <system_error>
#include <thread>

// Runs `work` on a thread of its own that nothing waits for: a launch, a reaping, a slow read whose
// answer comes later. Such work may outlive whatever started it and the main queue too, so it holds
// by value all it uses and reaches the main thread only through a `MainQueue::Poster`. Answers false,
// with the work dropped, when no thread can be started.
inline bool startDetached(std::function<void()> work) {
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
