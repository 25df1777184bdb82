#include "AppPages.h"

#include "NotchPages.h"
#include "RootView.h"
#include "interface/apps/calendar/CalendarPanel.h"
#include "interface/apps/capture/CapturePanel.h"
#include "interface/apps/clipboard/ClipboardPanel.h"
#include "interface/apps/color/ColorPanel.h"
#include "interface/apps/mirror/MirrorPanel.h"
#include "interface/apps/note/NotePanel.h"
#include "interface/apps/recents/RecentsPanel.h"
#include "interface/apps/shelf/ShelfPanel.h"
#include "interface/apps/system/SystemPanel.h"
#include "interface/apps/timer/TimerPanel.h"
#include "interface/apps/todo/TodoPanel.h"
#include "miniapps/Hub.h"

#include <map>

namespace {
const std::map<AppID, AppPage>& table() {
    static const std::map<AppID, AppPage> pages{
        {AppID::home, {.page = [](const PageContext& c) { return HomePanel(c.hub.music, c.hub.sound); }}},
        {AppID::calendar, {.page = [](const PageContext& c) { return CalendarPanel(c.hub.calendar); }}},
        {AppID::clipboard,
         {.page =
              [](const PageContext& c) {
                  return ClipboardPanel(c.hub.clips, c.handoffs.canPaste(), c.handoffs.paste);
              }}},
        {AppID::color,
         {.page = [](const PageContext& c) { return ColorPanel(c.hub.colors, c.handoffs.pickColor); }}},
        {AppID::mirror,
         {.page =
              [](const PageContext& c) {
                  return MirrorPanel(c.handoffs.cameraAccess, c.handoffs.openCamera);
              }}},
        {AppID::capture, {.page = [](const PageContext& c) { return CapturePanel(c.handoffs.capture); }}},
        {AppID::shelf,
         {.page = [](const PageContext& c) { return ShelfPanel(c.hub.shelf); },
          .badge = [](const Hub& hub) { return int(hub.shelf->items().size()); }}},
        {AppID::todo,
         {.page = [](const PageContext& c) { return TodoPanel(c.hub.todos); },
          .badge = [](const Hub& hub) { return hub.todos->remaining(); }}},
        {AppID::note, {.page = [](const PageContext& c) { return NotePanel(c.hub.note); }}},
        {AppID::recents, {.page = [](const PageContext& c) { return RecentsPanel(c.model); }}},
        {AppID::timer,
         {.page = [](const PageContext& c) { return TimerPanel(c.hub.timer); },
          .inEars = [](const Hub& hub) { return hub.timer->running(); }}},
        {AppID::system, {.page = [](const PageContext& c) { return SystemPanel(c.hub.system); }}},
    };
    return pages;
}
} // namespace

const AppPage* appPage(AppID id) {
    auto it = table().find(id);
    return it == table().end() ? nullptr : &it->second;
}
