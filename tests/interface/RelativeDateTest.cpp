#include "interface/RelativeDate.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace {
// 2024-03-15 12:00:00 UTC.
const Date now = Date::fromUnix(1710504000);
} // namespace

TEST(RelativeDate, SaysTheLargestUnitThatDiffersInAbbreviatedEnglish) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    RelativeDateFormatter ago;
    const double minute = 60, hour = 3600, day = 86400;
    struct Case {
        double seconds; // from now to the date
        const char* text;
    } cases[] = {
        {0, "in 0 sec."},
        {-1, "1 sec. ago"},
        {-59, "59 sec. ago"},
        {-140, "2 min. ago"},
        {-5 * minute, "5 min. ago"},
        {-59 * minute - 59, "59 min. ago"},
        {-3 * hour - 20 * minute, "3 hr. ago"},
        {-day, "1 day ago"},
        {-6 * day, "6 days ago"},
        {-7 * day, "1 wk. ago"},
        {-20 * day, "2 wk. ago"},
        {-40 * day, "1 mo. ago"},
        {-400 * day, "1 yr. ago"},
        {-3 * 366 * day, "3 yr. ago"},
        {90, "in 1 min."},
        {2 * day, "in 2 days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ago.string(Date{now.sinceReference + c.seconds}, now).toStdString(), c.text) << c.seconds;
}

TEST(RelativeDate, FollowsTheDefaultLocaleItWasMadeFor) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    RelativeDateFormatter german;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const Date fiveMinutesAgo{now.sinceReference - 300};
    EXPECT_EQ(german.string(fiveMinutesAgo, now).toStdString(), "vor 5 Min.");
    EXPECT_EQ(RelativeDateFormatter().string(fiveMinutesAgo, now).toStdString(), "5 min. ago");
}
