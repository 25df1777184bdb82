#include "Hub.h"

Hub::Hub(Services services, bool persist)
    : music(MusicWatcher::create(std::move(services.outputMute), std::move(services.appLauncher))),
      sound(SoundLevels::create(std::move(services.audioTap))), timer(TimerStore::create()),
      calendar(CalendarStore::create(std::move(services.calendars))),
      system(SystemStore::create(std::move(services.systemReadings))),
      clips(ClipboardStore::create(persist, services.pasteboard, std::move(services.frontApplication))),
      todos(std::make_shared<TodoStore>(persist)), apps(std::make_shared<AppsStore>(persist)),
      shelf(std::make_shared<ShelfStore>(persist)), note(std::make_shared<NoteStore>(persist)),
      colors(std::make_shared<ColorStore>(persist, std::move(services.colorSampler),
                                          [pasteboard = services.pasteboard](const std::string& code) {
                                              if (!pasteboard) return;
                                              pasteboard->clearContents();
                                              pasteboard->writeString(code);
                                          })),
      loginItem(std::move(services.loginItem)) {}
