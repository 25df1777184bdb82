#pragma once
#include "AppsStore.h"
#include "calendar/CalendarStore.h"
#include "clipboard/ClipboardStore.h"
#include "color/ColorStore.h"
#include "core/Services.h"
#include "media/MusicWatcher.h"
#include "media/SoundLevels.h"
#include "note/NoteStore.h"
#include "shelf/ShelfStore.h"
#include "system/SystemStore.h"
#include "timer/TimerStore.h"
#include "todo/TodoStore.h"

#include <memory>

// The root of the object graph below the shell: creates every store once, in a fixed order, and
// holds it for the life of the process. Stores are never replaced; views and the shell keep further
// references to them. Main thread only.
//
// `services` are the platform services the stores use, built by the entry point (the Linux ones) or
// by a test (fakes); the hub hands each to its store. `persist` is handed unchanged to the stores
// that save state: true reads their saved state now and saves every change; false (the snapshot
// mode) keeps them in memory only. The root view over the hub is built by the interface layer
// (interface/notch/RootView.h).
class Hub {
public:
    Hub(Services services, bool persist);
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    // Members are declared in creation order, which C++ follows when it initialises them: first the
    // five that keep nothing and take no flag (music, sound levels, countdown, calendars, gauges),
    // then the stores that save state, each reading its saved state as it is made (clipboard, to-dos,
    // the mini-app registry, shelf, note, colours). A new store takes its place in that order. The
    // hub starts no watcher, poll or sampling: the shell starts the music watcher at launch and
    // polls the clipboard from its tick; the countdown ticks once started, the gauges sample while
    // shown. Only the note schedules something: the text it read is written back once, 0.6 s later,
    // as every change of the note is.
    const std::shared_ptr<MusicWatcher> music;
    const std::shared_ptr<SoundLevels> sound;
    const std::shared_ptr<TimerStore> timer;
    const std::shared_ptr<CalendarStore> calendar;
    const std::shared_ptr<SystemStore> system;
    const std::shared_ptr<ClipboardStore> clips;
    const std::shared_ptr<TodoStore> todos;
    const std::shared_ptr<AppsStore> apps;
    const std::shared_ptr<ShelfStore> shelf;
    const std::shared_ptr<NoteStore> note;
    const std::shared_ptr<ColorStore> colors;

    // Not a store: the login item the settings page switches.
    const std::shared_ptr<LoginItem> loginItem;
};
