#include "PasteHandOff.h"

#include "NotchModel.h"
#include "core/MainQueue.h"
#include "miniapps/clipboard/ClipboardStore.h"

PasteHandOff::PasteHandOff(std::weak_ptr<NotchModel> model, std::weak_ptr<ClipboardStore> clips,
                           std::shared_ptr<Keyboard> keyboard)
    : model_(std::move(model)), clips_(std::move(clips)), keyboard_(std::move(keyboard)) {}

void PasteHandOff::paste(const Clip& clip) {
    if (auto clips = clips_.lock()) clips->copy(clip);
    if (!keyboard_->canPost()) return;
    if (auto model = model_.lock()) model->collapse();
    std::weak_ptr<Keyboard> keyboard = keyboard_;
    MainQueue::shared().after(keyDelay, [keyboard] {
        if (auto k = keyboard.lock()) k->post(shortcut());
    });
}
