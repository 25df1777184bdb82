#pragma once
#include <string>

// A key press as the user would make it: one key, named by its X keysym name ("v", "n", "2",
// "Return"), held down together with zero or more modifiers.
struct KeyStroke {
    enum Modifier : unsigned { control = 1, shift = 2, alt = 4, super = 8 };
    std::string key;
    unsigned modifiers = 0;
    bool operator==(const KeyStroke&) const = default;
};

// Synthetic key presses into whichever window has the keyboard focus, as if typed. Main thread only;
// posting returns at once and never waits on the receiving application.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Whether this session lets the application type into other applications' windows (the stand-in
    // for being trusted for accessibility).
    virtual bool canPost() = 0;
    // Presses the modifiers, presses and releases the key, then releases the modifiers. Returns false,
    // posting nothing, when the session does not allow it or the keyboard layout has no such key.
    virtual bool post(const KeyStroke& stroke) = 0;
};
