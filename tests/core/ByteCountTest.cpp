/*
 * Checks formatByteCount against a table. Units are decimal, one byte gets the singular word, and
 * rounding carries into the next unit (999,500 shows as 1 MB). Decimals grow with the unit,
 * trailing zeros are dropped, EB is the top unit, and anything under one byte, negative or NaN
 * shows "Zero KB".
 */
#include "core/ByteCount.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ByteCount, DecimalUnitsWithFewerDecimalsForSmallerUnits) {
    struct Case {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {12'345, "12 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {123'456'789, "123.5 MB"},
        {120'000'000, "120 MB"},
        {999'960'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'500'000'000, "1.5 GB"},
        {131'000'000'000, "131 GB"},
        {131'999'999'999.9, "132 GB"},
        {2'000'000'000'000, "2 TB"},
        {1.5e18, "1.5 EB"},
        {2e21, "2000 EB"},
        {-5, "Zero KB"},
        {std::numeric_limits<double>::quiet_NaN(), "Zero KB"},
        {0.9, "Zero KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatByteCount(c.bytes), c.text) << c.bytes;
}
