#pragma once
#include <functional>

// The mute switch of the default audio output. Both operations return at once and answer later, on a
// thread of the implementation's choosing, in the order they were asked.
class OutputMute {
public:
    using Answer = std::function<void(bool)>;

    virtual ~OutputMute() = default;
    // Answers whether the default output is muted; false when that cannot be read.
    virtual void read(Answer muted) = 0;
    // Mutes or unmutes the default output; answers true when the change was made.
    virtual void set(bool muted, Answer done) = 0;
};
