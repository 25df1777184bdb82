#include "NotchView.h"
#include "miniapps/Hub.h"
#include "ui/View.h"

qui::View Hub::view(const std::shared_ptr<NotchModel>& model, std::function<void(const Clip&)> paste,
                    std::function<void()> pickColor, std::function<void()> capture) {
    return NotchView(model, music, sound, apps, *this, std::move(paste), std::move(pickColor),
                     std::move(capture))
        .body();
}
