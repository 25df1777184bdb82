#include "ColorPickHandOff.h"

#include "NotchModel.h"
#include "miniapps/color/ColorStore.h"

ColorPickHandOff::ColorPickHandOff(std::weak_ptr<NotchModel> model, std::weak_ptr<ColorStore> colors)
    : model_(std::move(model)), colors_(std::move(colors)) {}

void ColorPickHandOff::pickColor() {
    auto model = model_.lock();
    auto colors = colors_.lock();
    if (!model || !colors) return;
    model->collapse();
    std::weak_ptr<NotchModel> weak = model;
    colors->pick([weak] {
        if (auto m = weak.lock()) m->expand(NotchMode::app(AppID::color));
    });
}
