#pragma once
#include <functional>
#include <optional>

// An animation curve, as the views interpolate a change made under it.
struct Animation {
    enum class Curve { linear, easeIn, easeOut, easeInOut, spring };
    Curve curve = Curve::linear;
    double duration = 0; // timing curves
    double response = 0; // springs: response in seconds
    double damping = 0;  // springs: damping fraction
    // Frames a second the motion is drawn at; 0 for the frame clock's full rate. Motion that only
    // follows a measurement (the level bars) can ask for fewer, so that it costs fewer wake-ups.
    int frameRate = 0;

    static Animation linear(double d) { return {Curve::linear, d, 0, 0}; }
    static Animation easeIn(double d) { return {Curve::easeIn, d, 0, 0}; }
    static Animation easeOut(double d) { return {Curve::easeOut, d, 0, 0}; }
    static Animation easeInOut(double d) { return {Curve::easeInOut, d, 0, 0}; }
    static Animation spring(double response, double dampingFraction) {
        return {Curve::spring, 0, response, dampingFraction};
    }
    Animation atFrameRate(int rate) const {
        Animation a = *this;
        a.frameRate = rate;
        return a;
    }
    bool operator==(const Animation&) const = default;
};

// The animation a change was made under; none means the change snaps.
struct Transaction {
    std::optional<Animation> animation;
    bool operator==(const Transaction&) const = default;
};

// The transaction of the code running now on this thread.
const Transaction& currentTransaction();

// Runs `body` with `animation` as the current transaction; nested calls restore the outer one.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
