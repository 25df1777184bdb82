#include "Hub.h"

Hub::Hub(Services services, bool persist)
    : music(std::make_shared<MusicWatcher>(std::move(services.outputMute), std::move(services.appLauncher))),
      sound(std::make_shared<SoundLevels>(std::move(services.audioTap))),
      timer(std::make_shared<TimerStore>()),
      calendar(std::make_shared<CalendarStore>(std::move(services.calendars))),
      system(std::make_shared<SystemStore>(std::move(services.systemReadings))),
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
