#pragma once
#include <memory>

class ColorStore;
class NotchModel;

// The colour page's hand-off: the notch closes, the colour sampler shows, and when it closes the
// notch opens again on the colour page, whether or not a colour was picked. Main thread only; the
// sampler's answer keeps neither the model nor the store alive.
class ColorPickHandOff {
public:
    ColorPickHandOff(std::weak_ptr<NotchModel> model, std::weak_ptr<ColorStore> colors);
    void pickColor();

private:
    std::weak_ptr<NotchModel> model_;
    std::weak_ptr<ColorStore> colors_;
};
