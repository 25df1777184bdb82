#pragma once
#include "core/CameraAccess.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace qui {
class CameraSurface;
}
class Hub;
class NotchModel;
struct Clip;

// What the shell lends the pages: paste a clip into the front application, pick a colour from the
// screen, hand text capture over. Each does nothing unless the shell supplies it (the snapshot mode
// and tests leave them).
struct Handoffs {
    std::function<void(const Clip&)> paste = [](const Clip&) {};
    // Whether `paste` reaches the front application, or only puts the clip back on the clipboard.
    std::function<bool()> canPaste = [] { return false; };
    std::function<void()> pickColor = [] {};
    std::function<void()> capture = [] {};
    // The mirror's camera: its permission (none: authorised, as a desktop without camera permissions
    // has it) and how a preview is opened each time the page shows (none: a black surface with no
    // camera behind it, as the snapshot mode draws it).
    std::shared_ptr<CameraAccess> cameraAccess;
    std::function<qui::CameraSurface*()> openCamera;
};

// The root view of the notch over `model` and the hub's stores (NotchView), built afresh on every
// rebuild. The application calls it with its hand-offs; the snapshot mode and tests without.
qui::View rootView(const std::shared_ptr<NotchModel>& model, Hub& hub, const Handoffs& handoffs = {});
