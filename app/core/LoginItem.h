#pragma once

// Whether the application starts when the user logs in. Every call returns at once and never throws;
// the state is the system's, so a caller reads it again after a change to see what really happened.
// Main thread only.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    // The application is registered to start at login and the registration is in force.
    virtual bool enabled() const = 0;
    // Registers the application; false when the system refused or could not record it.
    virtual bool enable() = 0;
    // Removes the registration; false when it could not be removed.
    virtual bool disable() = 0;
};
