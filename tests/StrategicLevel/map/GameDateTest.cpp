// The strategic calendar: day arithmetic over month ends and leap years, differences, the text forms and the save form,
// and the days on which a weekly or longer round of work falls due.
#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/calendar/GameDate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

GameDate date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return GameDate(y, m, d, h, mi, s); }

std::string ymd(const GameDate& g)
{
    return std::to_string(g.year) + "-" + std::to_string(g.month) + "-" + std::to_string(g.day);
}

}  // namespace

TEST(GameDate, CountsEveryDayFrom1601To2100WithoutGapsAndKeepsTheWeekdays)
{
    // Stepping the fields by hand, month by month, must agree with the tick count at every day.
    GameDate walker = date(1601, 1, 1);
    int64_t previous = 0;
    ASSERT_TRUE(walker.toTicks(previous));
    EXPECT_EQ(previous, 0);
    int dayOfWeek = 1;  // 1 January 1601 was a Monday
    for (int y = 1601; y <= 2100; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= GameDate::daysInMonth(y, m); ++d) {
                GameDate g = date(y, m, d);
                int64_t ticks = 0;
                ASSERT_TRUE(g.toTicks(ticks)) << ymd(g);
                if (!(y == 1601 && m == 1 && d == 1)) {
                    ASSERT_EQ(ticks - previous, GameDate::kTicksPerDay) << ymd(g);
                }
                previous = ticks;
                GameDate back;
                ASSERT_TRUE(back.fromTicks(ticks));
                ASSERT_EQ(ymd(back), ymd(g));
                ASSERT_EQ(back.dayOfWeek, dayOfWeek) << ymd(g);
                dayOfWeek = (dayOfWeek + 1) % 7;
            }
    GameDate waterloo = date(1805, 6, 15);
    EXPECT_TRUE(waterloo.normalize());
    EXPECT_EQ(waterloo.dayOfWeek, 6);  // a Saturday
}

TEST(GameDate, AddsDaysAcrossMonthEndsAndLeapYears)
{
    const struct {
        GameDate from;
        int64_t days;
        GameDate to;
    } cases[] = {
        {date(1805, 1, 31), 1, date(1805, 2, 1)},
        {date(1804, 3, 1), -1, date(1804, 2, 29)},   // 1804 is a leap year
        {date(1900, 3, 1), -1, date(1900, 2, 28)},   // 1900 is not
        {date(2000, 3, 1), -1, date(2000, 2, 29)},   // 2000 is
        {date(1914, 12, 31), 1, date(1915, 1, 1)},
        {date(1914, 7, 28, 10, 30, 5), 365, date(1915, 7, 28, 10, 30, 5)},  // the time of day stays
        {date(1939, 9, 1), 0, date(1939, 9, 1)},
        {date(1600, 12, 31), 1, date(1601, 1, 1)},   // the calendar runs on below 1601
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ymd(c.from) + " + " + std::to_string(c.days));
        GameDate g = c.from;
        ASSERT_TRUE(g.addDays(c.days));
        EXPECT_EQ(GameDate::compare(g, c.to), 0) << ymd(g);
        GameDate expected = c.to;
        expected.normalize();
        EXPECT_EQ(g.dayOfWeek, expected.dayOfWeek);
        EXPECT_EQ(g.hour, c.to.hour);
    }
    GameDate g = date(1805, 6, 15);
    ASSERT_TRUE(g.addMilliseconds(36LL * 3600 * 1000 + 1500));
    EXPECT_EQ(ymd(g), "1805-6-16");
    EXPECT_EQ(g.hour, 12);
    EXPECT_EQ(g.second, 1);
    EXPECT_EQ(g.milliseconds, 500);
}

TEST(GameDate, MeasuresDifferencesInWholeDays)
{
    const GameDate a = date(1805, 6, 1, 10), b = date(1805, 6, 2, 9), c = date(1805, 6, 3);
    EXPECT_EQ(a.getDaysBetween(b), 0);
    EXPECT_EQ(date(1805, 6, 1).getDaysBetween(c), 2);
    EXPECT_EQ(c.getDaysBetween(date(1805, 6, 1)), 2);
    EXPECT_EQ(a.getDaysBetween(c), 1);  // one day and fourteen hours
    EXPECT_EQ(a.getDaysSince(a), 0);
    EXPECT_EQ(a.getDaysSince(c), 0);
    EXPECT_EQ(date(1805, 6, 1, 11).getDaysSince(a), 1);  // an hour later counts as a day
    EXPECT_EQ(date(1805, 6, 4, 11).getDaysSince(a), 3);
    EXPECT_FALSE(date(1805, 6, 3, 10).isMoreThanDaysAfter(a, 2));  // exactly two days
    EXPECT_TRUE(date(1805, 6, 3, 10, 0, 1).isMoreThanDaysAfter(a, 2));
    EXPECT_FALSE(a.isMoreThanDaysAfter(c, 0));
    EXPECT_EQ(GameDate::compare(a, a), 0);
    EXPECT_EQ(GameDate::compare(date(1805, 6, 1, 10, 0, 1), a), 1);
    EXPECT_EQ(GameDate::compare(a, b), -1);
    EXPECT_TRUE(GameDate::isLater(b, a));
}

TEST(GameDate, RefusesArithmeticOnWhatIsNoCalendarDate)
{
    const GameDate cases[] = {GameDate(), date(1805, 13, 1), date(1805, 2, 29), date(1805, 4, 31), date(1805, 6, 15, 24),
                              date(30828, 1, 1)};
    for (const GameDate& bad : cases) {
        SCOPED_TRACE(bad.toSaveText());
        EXPECT_FALSE(bad.isValid());
        LogCapture log;
        GameDate g = bad;
        EXPECT_FALSE(g.addDays(1));
        EXPECT_EQ(g.toSaveText(), bad.toSaveText());
        EXPECT_EQ(g.getDaysBetween(date(1805, 6, 15)), 0);
        EXPECT_FALSE(g.normalize());
        EXPECT_EQ(log.count("WARNING"), 2u);  // one per arithmetic call; normalize only answers
    }
    LogCapture log;
    GameDate end = date(30827, 12, 31);
    EXPECT_FALSE(end.addDays(1));
    EXPECT_EQ(ymd(end), "30827-12-31");
    EXPECT_FALSE(end.addDays(INT64_MAX));
    EXPECT_EQ(log.count("WARNING"), 2u);
}

TEST(GameDate, SumsFieldsWithoutCarries)
{
    const GameDate age = date(1805, 6, 15).subtractFields(date(1775, 3, 10));
    EXPECT_EQ(ymd(age), "30-3-5");
    EXPECT_TRUE(age.isValid());
    const GameDate later = date(1805, 6, 15).addFields(date(0, 0, 10));
    EXPECT_EQ(ymd(later), "1805-6-25");
    EXPECT_EQ(later.dayOfWeek, 2);  // normalised: 25 June 1805 was a Tuesday
    const GameDate noDate = date(1805, 6, 15).subtractFields(date(1805, 6, 20));
    EXPECT_FALSE(noDate.isValid());  // day −5 wraps: no date, returned as summed
    EXPECT_EQ(noDate.day, uint16_t(-5));
}

TEST(GameDate, GroupsMonthsBySeason)
{
    const int groups[13] = {2, 1, 2, 2, 2, 0, 0, 0, 2, 2, 2, 1, 1};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(date(1900, m, 1).getMonthGroup(), groups[m]) << m;
}

TEST(GameDate, ReadsAndWritesTexts)
{
    EXPECT_EQ(ymd(GameDate::parse("15.6.1805", "%d.%d.%d")), "1805-6-15");
    EXPECT_EQ(ymd(GameDate::parse("1805", "%d.%d.%d")), "1900-1-1805");  // conversions fill in pattern order
    const GameDate full = GameDate::parse("1.2.1903 4:05:06", "%d.%d.%d %d:%d:%d");
    EXPECT_EQ(full.toSaveText(), "1903 2 1 0 4 5 6 0");
    EXPECT_EQ(ymd(GameDate::parse("x", "%d.%d.%d")), "1900-1-1");
    // A pattern from data can only ever read numbers: other conversions end the reading.
    EXPECT_EQ(ymd(GameDate::parse("12 abcdefghijklmnop 3", "%d %s %d")), "1900-1-12");

    GameDate g = date(1700, 1, 1);
    g.parseByPattern("1805.06.15", "yyyy.mm.dd");
    EXPECT_EQ(ymd(g), "1805-6-15");
    g.parseByPattern("20.11", "dd.mm");
    EXPECT_EQ(ymd(g), "1805-11-20");
    g.parseByPattern("1999", "xxxxx.yyyy");  // the token lies beyond the text: unchanged
    EXPECT_EQ(ymd(g), "1805-11-20");

    const GameDate d = date(1805, 6, 15, 7, 3, 9);
    EXPECT_EQ(d.format("%d.%d.%d"), "15.6.1805");
    EXPECT_EQ(d.format("%02d/%02d/%d %02d:%02d:%02d"), "15/06/1805 07:03:09");
    EXPECT_EQ(d.format("100%% %s %d"), "100% %s 15");  // a text conversion is not expanded
    EXPECT_EQ(d.format(std::string(60, 'x')).size(), 43u);
    EXPECT_EQ(d.formatWide("%d.%d.%d"), L"15.6.1805");
    // With no string table loaded the key itself is the month name.
    EXPECT_EQ(d.toWString(true), L"15 IDS_JUNE 1805");
    EXPECT_EQ(d.toWString(false), L"15 IDS_Month_6 1805");
    EXPECT_EQ(date(1805, 7, 1).toWString(true), L"1 IDS_JULE 1805");
}

TEST(GameDate, SaveFormRoundTripsAndRefusesOtherTexts)
{
    GameDate d = date(1805, 6, 15);
    d.normalize();
    EXPECT_EQ(d.toSaveText(), "1805 6 15 6 0 0 0 0");
    const AttrHolder node = AttrHolder::createObject("node");
    const Attr::StringPtr attr = node.getStringAttribute("Date", true);
    d.toString(attr);
    GameDate back;
    ASSERT_TRUE(back.fromString(attr));
    EXPECT_TRUE(back == d);
    for (const char* text : {"1805 6 15 6 0 0 0", "1805 6 15 6 0 0 0 0 0", "1805 6 15 6 0 0 0 x", "1805 6 15 6 0 0 0 70000",
                             "1805 6 15 6 0 0 0 -1", ""}) {
        SCOPED_TRACE(text);
        GameDate kept = d;
        EXPECT_FALSE(kept.fromSaveText(text));
        EXPECT_TRUE(kept == d);
    }
    // An unknown date (all zeros) is saved and read back as it is.
    GameDate unknown;
    EXPECT_TRUE(unknown.fromSaveText(GameDate().toSaveText()));
    EXPECT_FALSE(back.fromString(Attr::StringPtr()));
}

TEST(DayPeriod, AWorkFallsDueWhenDayAndShiftMakeAMultipleOfItsPeriodBeforeTheStartToo)
{
    const struct {
        int day, shift, period;
        bool due;
    } cases[] = {
        {0, 0, 7, true},     {7, 0, 7, true},      {1, 6, 7, true},    {1, 5, 7, false},
        {-7, 0, 7, true},    {-1, 1, 7, true},     {-3, 0, 7, false},  {-10, 3, 7, true},
        {5, -5, 7, true},    {2, -9, 7, true},     {2, -8, 7, false},  {0, -1, 7, false},
        {299, 1, 300, true}, {-300, 0, 300, true}, {-1, 0, 300, false}, {4, 5, 9, true},
        {INT32_MAX, 1, 2, true}, {INT32_MIN, -1, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + " + " + std::to_string(c.shift) + " every " + std::to_string(c.period));
        EXPECT_EQ(IsDueDay(c.day, c.shift, c.period), c.due);
        if (c.period == kDaysInWeek) EXPECT_EQ(IsWeeklyDay(c.day, c.shift), c.due);
    }
}

TEST(DayPeriod, AnswersAsBothFormsOfTheOldCheckForEveryDayAndShiftAroundTheStart)
{
    // The campaign checked its weeks with a bare remainder in some places and a remainder made
    // non-negative in others; both must keep their days.
    for (int period : {5, 7, 9, 300})
        for (int day = -700; day <= 700; ++day)
            for (int shift : {-365, -13, -1, 0, 1, 6, 13, 364}) {
                const int sum = day + shift;
                ASSERT_EQ(IsDueDay(day, shift, period), sum % period == 0) << day << " " << shift << " " << period;
                ASSERT_EQ(IsDueDay(day, shift, period), (sum % period + period) % period == 0) << day << " " << shift;
            }
}
