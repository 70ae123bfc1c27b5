/*
 * Checks the Windows-1252 conversions and the general-date helpers: text formatting, counting
 * clock boundaries between two times, and rejecting a date written in another style.
 */
#include "AnsiText.h"
#include "GeneralDate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AnsiText, LettersWithoutAWindows1252ByteBecomeAQuestionMark)
{
    EXPECT_EQ(ToAnsi(u"\u20AC caf\u00E9 \u2019 \u4E2D"_s), "\x80 caf\xE9 \x92 ?"_ba);
    // The literal is split after "\xB0" because a hex escape would otherwise take the following C
    // as a digit; the result shows the text padded with a space to width 3.
    EXPECT_EQ(FixedAnsi(u"\u00B0C"_s, 3), "\xB0"
                                          "C "_ba);
}

// Midnight prints the date alone even with leftover milliseconds, other times drop milliseconds,
// years below 1000 are padded to four digits, and a null moment gives a null string.
TEST(GeneralDate, TextIsZeroPaddedAndMidnightIsTheDateAlone)
{
    const struct {
        QDateTime moment;
        QString text;
    } rows[] = {
        {QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)), u"2026-03-01 09:05:07"_s},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), u"2026-12-31 23:59:59"_s},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), u"2026-03-01"_s},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0, 1)), u"2026-03-01 00:00:01"_s},
        {QDateTime(QDate(2028, 3, 1), QTime(0, 0, 0, 250)), u"2028-03-01"_s},
        {QDateTime(QDate(2028, 3, 1), QTime(0, 0, 0, 999)), u"2028-03-01"_s},
        {QDateTime(QDate(2028, 3, 1), QTime(0, 0, 1, 0)), u"2028-03-01 00:00:01"_s},
        {QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59, 999)), u"2028-02-29 23:59:59"_s},
        {QDateTime(QDate(1999, 10, 10), QTime(10, 10, 10)), u"1999-10-10 10:10:10"_s},
        {QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)), u"0999-01-02 03:04:05"_s},
        {QDateTime(QDate(10000, 1, 2), QTime(0, 0)), u"10000-01-02"_s},
        {QDateTime(), QString()},
    };
    // Streaming the expected text names the failing row.
    for (const auto &row : rows)
        EXPECT_EQ(GeneralDateText(row.moment), row.text) << row.text.toStdString();
}

// Boundaries of the clock face crossed between two times, not elapsed hours or days.
TEST(GeneralDate, BoundariesCountWallClockValues)
{
    const QDate d(2026, 1, 31);
    // Times are offsets from 31 January, so day 1 also crosses a month end.
    const auto at = [&](int day, int h, int m, int s = 0) {
        return QDateTime(d.addDays(day), QTime(h, m, s));
    };
    // One second across 11:00 counts as one hour boundary.
    EXPECT_EQ(HourBoundariesBetween(at(0, 10, 59, 59), at(0, 11, 0)), 1);
    EXPECT_EQ(HourBoundariesBetween(at(0, 10, 5), at(0, 10, 59)), 0);
    // 23:30 to 00:10 next day crosses only the midnight hour mark.
    EXPECT_EQ(HourBoundariesBetween(at(0, 23, 30), at(1, 0, 10)), 1);
    // 10:59:59 to 12:00:00 crosses 11:00 through 12:00, which is 61 minute marks.
    EXPECT_EQ(MinuteBoundariesBetween(at(0, 10, 59, 59), at(0, 12, 0)), 61);
    EXPECT_EQ(DayBoundariesBetween(at(0, 23, 59), at(1, 0, 0)), 1);
    // A month/day/year time with AM/PM is rejected.
    EXPECT_FALSE(ParseGeneralDate(u"3/1/26 2:05:09 PM"_s));
}
