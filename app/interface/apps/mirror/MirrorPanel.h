#pragma once
#include "core/CameraAccess.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace qui {
class CameraSurface;
}

// The camera mirror's page. The camera permission is read when the page appears: authorised shows
// the camera from `makeCamera` (a new one each time the page is shown, stopped when it goes) in a
// rounded frame 296 points wide; not yet decided invites the user to allow it; refused says where it
// is turned on. The page asks for the permission only when the user presses its button. Without an
// `access` the camera counts as authorised.
qui::View MirrorPanel(const std::shared_ptr<CameraAccess>& access,
                      std::function<qui::CameraSurface*()> makeCamera);
