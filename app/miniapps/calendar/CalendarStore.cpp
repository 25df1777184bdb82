#include "CalendarStore.h"

#include "core/MainQueue.h"

#include <algorithm>
#include <ctime>

std::shared_ptr<CalendarStore> CalendarStore::create(std::shared_ptr<Calendars> calendars) {
    return std::shared_ptr<CalendarStore>(new CalendarStore(std::move(calendars)));
}

CalendarStore::CalendarStore(std::shared_ptr<Calendars> calendars) : calendars_(std::move(calendars)) {}

double CalendarStore::endOfTomorrow(double now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return now;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_mday += 2;
    local.tm_isdst = -1; // the day after tomorrow may be on the other side of a clock change
    const std::time_t end = std::mktime(&local);
    return end == static_cast<std::time_t>(-1) ? now : static_cast<double>(end);
}

std::vector<Meeting> CalendarStore::coming(std::vector<Calendars::Event> events, double now) {
    // The calendars may hand over more than the window (an event that starts right at its end, or
    // all-day dates they place in another zone): only what has not ended and starts before
    // midnight after tomorrow is coming.
    const double until = endOfTomorrow(now);
    std::erase_if(events,
                  [now, until](const Calendars::Event& e) { return !(e.end > now) || !(e.start < until); });
    std::stable_sort(events.begin(), events.end(),
                     [](const Calendars::Event& a, const Calendars::Event& b) { return a.start < b.start; });
    if (events.size() > limit) events.resize(limit);
    std::vector<Meeting> list;
    list.reserve(events.size());
    for (const auto& e : events)
        list.push_back(Meeting::from(e));
    return list;
}

void CalendarStore::refresh() {
    if (!calendars_) return; // a hub made without calendars reads none
    const double now = MainQueue::shared().wallClock();
    std::weak_ptr<CalendarStore> weak = weak_from_this();
    calendars_->read(now - lookBack, endOfTomorrow(now),
                     [weak, now](Calendars::Status status, std::vector<Calendars::Event> events) {
                         auto self = weak.lock();
                         if (!self) return;
                         CalendarStore& store = *self;
                         switch (status) {
                         case Calendars::Status::authorised:
                             store.access.set(Access::granted);
                             store.meetings.set(coming(std::move(events), now));
                             break;
                         case Calendars::Status::notDetermined:
                             store.access.set(Access::unknown);
                             break;
                         case Calendars::Status::denied:
                             store.access.set(Access::denied);
                             break;
                         }
                     });
}

void CalendarStore::request() {
    if (!calendars_) return;
    std::weak_ptr<CalendarStore> weak = weak_from_this();
    calendars_->request([weak] {
        if (auto self = weak.lock()) self->refresh();
    });
}
