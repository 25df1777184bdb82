#pragma once
#include <string>

// Notifications to other programs of the session, by name ("local.scrivlet.capture"), with no object
// and no further information. Fire-and-forget: a notification nobody listens to is lost. Main thread
// only.
class DistributedNotifications {
public:
    virtual ~DistributedNotifications() = default;
    virtual void post(const std::string& name) = 0;
};
