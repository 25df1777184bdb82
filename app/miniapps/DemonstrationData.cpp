#include "DemonstrationData.h"

#include "Hub.h"
#include "calendar/CalendarDemo.h"
#include "clipboard/ClipboardDemo.h"
#include "color/ColorDemo.h"
#include "note/NoteDemo.h"
#include "shelf/ShelfDemo.h"
#include "system/SystemDemonstration.h"
#include "todo/TodoDemo.h"

void fillDemonstrationData(Hub& hub, Date now) {
    hub.calendar->access.set(CalendarStore::Access::granted);
    hub.calendar->meetings.set(demonstrationMeetings(now.unix()));
    fillDemonstration(*hub.system);
    hub.clips->items.set(demoClips(now));
    hub.todos->items.set(demonstrationTodos());
    hub.shelf->items.set(demonstrationShelf());
    hub.note->setText(demonstrationNote());
    hub.colors->colors.set(demonstrationColors());
}
