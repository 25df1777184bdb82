#include "TextCapture.h"

#include "NotchModel.h"
#include "core/MainQueue.h"
#include "miniapps/capture/Scrivlet.h"

TextCapture::TextCapture(std::weak_ptr<NotchModel> model, std::shared_ptr<Applications> applications,
                         std::shared_ptr<Keyboard> keyboard,
                         std::shared_ptr<DistributedNotifications> notifications)
    : model_(std::move(model)), applications_(std::move(applications)), keyboard_(std::move(keyboard)),
      notifications_(std::move(notifications)) {}

void TextCapture::capture() {
    const auto app = applications_->pathForApplication(scrivlet::id);
    if (!app) return;
    const auto version = scrivlet::bundleVersion(applications_->value(*app, scrivlet::versionKey));
    if (auto model = model_.lock()) model->collapse();

    if (version && *version > scrivlet::notificationVersion) {
        double delay = runningDelay;
        if (!applications_->isRunning(*app)) {
            applications_->open(*app);
            delay = launchDelay;
        }
        std::weak_ptr<DistributedNotifications> notifications = notifications_;
        MainQueue::shared().after(delay, [notifications] {
            if (auto n = notifications.lock()) n->post(scrivlet::captureNotification);
        });
        return;
    }
    if (!keyboard_->canPost()) return;
    std::weak_ptr<Keyboard> keyboard = keyboard_;
    MainQueue::shared().after(shortcutDelay, [keyboard] {
        if (auto k = keyboard.lock()) k->post(scrivlet::shortcut());
    });
}
