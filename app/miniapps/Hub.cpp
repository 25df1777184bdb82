#include "Hub.h"

#include "media/DesktopAppLauncher.h"
#include "media/PulseOutputMute.h"
#include "media/PulseTap.h"

Hub::Hub(bool persist)
    : music(std::make_shared<MusicWatcher>(std::make_unique<PulseOutputMute>(),
                                           std::make_unique<DesktopAppLauncher>())),
      sound(std::make_shared<SoundLevels>(std::make_unique<PulseTap>())),
      apps(std::make_shared<AppsStore>(persist)) {}
