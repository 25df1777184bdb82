#include "DemonstrationData.h"

#include "Hub.h"
#include "calendar/CalendarDemo.h"
#include "clipboard/ClipboardDemo.h"
#include "system/SystemDemonstration.h"

void fillDemonstrationData(Hub& hub, Date now) {
    hub.calendar->access.set(CalendarStore::Access::granted);
    hub.calendar->meetings.set(demonstrationMeetings(now.unix()));
    fillDemonstration(*hub.system);
    hub.clips->items.set(demoClips(now));
}
