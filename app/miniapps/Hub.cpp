#include "Hub.h"

Hub::Hub(Services services, bool persist)
    : music(std::make_shared<MusicWatcher>(std::move(services.outputMute), std::move(services.appLauncher))),
      sound(std::make_shared<SoundLevels>(std::move(services.audioTap))),
      calendar(std::make_shared<CalendarStore>(std::move(services.calendars))),
      apps(std::make_shared<AppsStore>(persist)) {}
