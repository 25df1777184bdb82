#include "RelativeDate.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

struct RelativeDateFormatter::Parts {
    std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    std::unique_ptr<icu::Calendar> calendar;
};

RelativeDateFormatter::RelativeDateFormatter() : parts_(std::make_unique<Parts>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getDefault();
    parts_->formatter = std::make_unique<icu::RelativeDateTimeFormatter>(
        locale, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) parts_->formatter.reset();
    status = U_ZERO_ERROR;
    parts_->calendar.reset(icu::Calendar::createInstance(locale, status));
    if (U_FAILURE(status)) parts_->calendar.reset();
}

RelativeDateFormatter::~RelativeDateFormatter() = default;

QString RelativeDateFormatter::string(Date date, Date now) const {
    if (!parts_->formatter || !parts_->calendar) return {};
    struct Step {
        UCalendarDateFields field;
        URelativeDateTimeUnit unit;
    };
    static const Step steps[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},          {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_MONTH, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},   {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    // Each unit counts what the larger units left over, along the calendar (so months and years
    // have their real lengths); the first that is not zero is the one said.
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& calendar = *parts_->calendar;
    calendar.setTime(now.unix() * 1000.0, status);
    const UDate target = date.unix() * 1000.0;
    int32_t amount = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Step& s : steps) {
        amount = calendar.fieldDifference(target, s.field, status);
        unit = s.unit;
        if (U_FAILURE(status)) return {};
        if (amount != 0) break;
    }
    icu::UnicodeString text;
    parts_->formatter->formatNumeric(double(amount), unit, text, status);
    if (U_FAILURE(status)) return {};
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const RelativeDateFormatter& RelativeDateFormatter::shared() {
    static const auto* formatter = new RelativeDateFormatter();
    return *formatter;
}
