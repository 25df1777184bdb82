#pragma once
#include "core/Applications.h"
#include "core/DistributedNotifications.h"
#include "core/Keyboard.h"

#include <memory>

class NotchModel;

// The text-capture hand-off to the sibling application Scrivlet. A Scrivlet newer than bundle version
// 8 is asked through a notification (started first when it does not run); an older one, or one
// without a readable version, through its keyboard shortcut. Main thread only; the delayed steps go
// through the main queue and keep nothing alive.
class TextCapture {
public:
    static constexpr double runningDelay = 0.35;  // before the notification to a running Scrivlet
    static constexpr double launchDelay = 2.0;    // before the notification to a Scrivlet just started
    static constexpr double shortcutDelay = 0.35; // before the shortcut

    TextCapture(std::weak_ptr<NotchModel> model, std::shared_ptr<Applications> applications,
                std::shared_ptr<Keyboard> keyboard, std::shared_ptr<DistributedNotifications> notifications);

    // Nothing happens (and the notch stays open) when Scrivlet is not known under its id; otherwise
    // the notch closes and Scrivlet is asked. Without leave to type into other applications the
    // shortcut is not posted: this desktop has no prompt that could grant it.
    void capture();

private:
    std::weak_ptr<NotchModel> model_;
    std::shared_ptr<Applications> applications_;
    std::shared_ptr<Keyboard> keyboard_;
    std::shared_ptr<DistributedNotifications> notifications_;
};
