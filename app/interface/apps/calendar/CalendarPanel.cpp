#include "CalendarPanel.h"

#include "core/MainQueue.h"
#include "core/Weakly.h"
#include "core/Workspace.h"
#include "interface/PillButton.h"
#include "ui/Qui.h"

#include <QDateTime>
#include <QLocale>

using namespace qui;

namespace {
View centered(const View& content) {
    return VStack(Align::center, 10, {Spacer(), content, Spacer()}).frame({.maxWidth = infinity});
}

View message(const QString& text, double opacity) {
    return Text(text).font(12).foregroundColor(white(opacity)).multilineTextAlignment(TextAlign::center);
}
} // namespace

QString meetingTime(const Meeting& meeting, double now) {
    if (meeting.allDay) return QStringLiteral("All day");
    if (meeting.start <= now) return QStringLiteral("Now");
    const QDateTime start = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(meeting.start));
    const QDate today = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now)).date();
    // The locale's short time; the C locale's own short form has seconds, which no clock shows here.
    const QLocale locale;
    const QString time = locale.language() == QLocale::C
                             ? start.time().toString(QStringLiteral("HH:mm"))
                             : locale.toString(start.time(), QLocale::ShortFormat);
    return start.date() == today.addDays(1) ? QStringLiteral("Tomorrow ") + time : time;
}

View MeetingRow(const Meeting& meeting) {
    const std::optional<std::string> link = meeting.link;
    return HStack(VAlign::center, 9,
                  {
                      Capsule().fill(QColor(QString::fromStdString(meeting.color))).frame(4, 18),
                      Text(meetingTime(meeting, MainQueue::shared().wallClock()))
                          .font(11, Weight::semibold)
                          .foregroundColor(white(0.7))
                          .frame(96, std::nullopt, Alignment::leading),
                      Text(QString::fromStdString(meeting.title)).font(12, Weight::medium).lineLimit(1),
                      Spacer(6),
                      If(link.has_value(),
                         [&] {
                             return PillButton(meeting.known ? "Join" : "Open",
                                               [url = *link] { Workspace::shared().openURL(url); });
                         }),
                  })
        .padding(Edges::horizontal, 9)
        .frame(std::nullopt, 32)
        .background(RoundedRectangle(9).fill(white(0.05)));
}

View CalendarPanel(const std::shared_ptr<CalendarStore>& calendar) {
    View body;
    switch (calendar->access()) {
    case CalendarStore::Access::unknown:
        body = centered(VStack(
            Align::center, 10,
            {
                message("See your next meetings here and join with one click.", 0.6),
                PillButton("Allow calendar access", weakly(calendar, [](CalendarStore& c) { c.request(); })),
            }));
        break;
    case CalendarStore::Access::granted:
        if (calendar->meetings().empty()) {
            body = centered(message("Nothing in the next two days.", 0.55));
        } else {
            // Occurrences of one repeating event may share an id; with the start they do not.
            auto key = [](const Meeting& m) { return m.id + "@" + std::to_string(m.start); };
            body = ScrollView(VStack(Align::center, 3, {ForEach(calendar->meetings(), key, MeetingRow)}));
        }
        break;
    case CalendarStore::Access::denied:
        body =
            centered(message("Calendar access is off. The desktop's calendar service isn't running.", 0.6));
        break;
    }
    return VStack(Align::leading, 8, {Text("Coming up").font(15, Weight::semibold), body})
        .onAppear(weakly(calendar, [](CalendarStore& c) { c.refresh(); }));
}
