/** @file GameDate.h The strategic calendar date: day arithmetic, comparison, the date texts and the save form. */
#pragma once

#include "core/attr/Attr.h"

#include <cstdint>
#include <string>

/**
 * A date of the strategic campaign: the current game day, persons' birth and death, quest and
 * battle dates. Eight 16-bit fields in the order year, month, day of week, day, hour, minute,
 * second, milliseconds; the game's clock is whole days, and hours to seconds are carried along.
 *
 * The arithmetic is our own proleptic Gregorian calendar (no platform time calls), counted in
 * 100-nanosecond ticks, so day differences round exactly as the campaign data expects. A date is
 * a calendar date when its year lies in kFirstYear .. kLastYear, its month in 1..12, its day in
 * the month and its time of day in range. Arithmetic on anything else changes nothing and says so
 * with a WARNING; comparison works on every date (field by field, which for calendar dates is the
 * order of time). The day of week is 0 for Sunday and is filled in by every operation that
 * passes through the tick count; construction and parsing leave it 0.
 *
 * A plain value: copy it freely. Main thread only (the warnings go to the log).
 */
class GameDate {
public:
    /// Years the calendar computes with; the last keeps the range the campaign saves were made for.
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 30827;
    /// Ticks (100 ns) in a day and a millisecond.
    static constexpr int64_t kTicksPerDay = 864000000000LL;
    static constexpr int64_t kTicksPerMillisecond = 10000;

    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;  ///< 0 Sunday .. 6 Saturday
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    GameDate() = default;
    /// The six fields as given (cut to 16 bits); day of week and milliseconds 0.
    GameDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static bool isLeapYear(int year);
    /// Days of the month in that year; 0 for a month outside 1..12.
    static int daysInMonth(int year, int month);
    /// The fields form a calendar date (see the class comment).
    bool isValid() const;

    /// Fills in the day of week; false (nothing changed) for a date that is not a calendar date.
    bool normalize();

    /// −1 when a is earlier than b, 0 when equal, 1 when later (day of week ignored).
    static int compare(const GameDate& a, const GameDate& b);
    /// a strictly later than b.
    static bool isLater(const GameDate& a, const GameDate& b) { return compare(a, b) > 0; }
    bool operator==(const GameDate& other) const;

    /// Whole days between the two dates, rounded down, in either order; 0 when either is no calendar date.
    int64_t getDaysBetween(const GameDate& other) const;
    /// Days this date lies after other: 0 when not later, 1 when later by less than a day, else whole days.
    int64_t getDaysSince(const GameDate& other) const;
    /// False when this date is earlier; otherwise whether it lies strictly more than `days` whole days after other.
    bool isMoreThanDaysAfter(const GameDate& other, int64_t days) const;

    /// Adds (or, negative, subtracts) whole days; the time of day stays. False, unchanged, when the
    /// date is no calendar date or the result would leave the calendar.
    bool addDays(int64_t days);
    /// The same for milliseconds.
    bool addMilliseconds(int64_t ms);

    /**
     * Field-wise sums (differences) of year, month, day, hour, minute and second, without carries,
     * each cut to 16 bits; a result that is a calendar date gets its day of week, anything else is
     * returned as it came out of the sums (an age in years and months, say, or no date at all).
     */
    GameDate addFields(const GameDate& other) const;
    GameDate subtractFields(const GameDate& other) const;

    /// 1 for November, December and January; 0 for May, June and July; 2 for every other month.
    int getMonthGroup() const;

    /**
     * Reads `text` by a scanf-style pattern whose conversions take, in this order, the day, month,
     * year, hour, minute and second ("%d.%d.%d" reads 15.6.1805). Only "%d" (with an optional
     * width), "%%", literal characters and blanks are understood: any other conversion ends the
     * reading, so a pattern from data can never write anything but these six numbers. Fields not
     * read keep the defaults 1, 1, 1900, 0, 0, 0.
     */
    static GameDate parse(const std::string& text, const std::string& pattern);
    /**
     * Positional reading: where `pattern` holds "yyyy", "mm" or "dd" (first occurrence only), the
     * characters of `text` at that place are read as the year, month or day (leading digits as
     * atoi does). A field whose token is missing, or whose place lies beyond the end of the text,
     * keeps its value. Nothing is validated.
     */
    void parseByPattern(const std::string& text, const std::string& pattern);
    /**
     * A printf-style text of day, month, year, hour, minute and second, in that order, at most 43
     * characters (cut there). Only integer conversions ("%d", "%02d", "%i", "%u" with flags and a
     * width) and "%%" are expanded; any other conversion stays in the text as it is written.
     */
    std::string format(const std::string& pattern) const;
    std::wstring formatWide(const std::string& pattern) const;
    /**
     * The display text "day month-name year", at most 49 characters. The month name is the
     * string-table text of the month key: "IDS_JANUARY" .. "IDS_DECEMBER" (July "IDS_JULE") with
     * useMonthTable, else "IDS_Month_" + the month number.
     */
    std::wstring toWString(bool useMonthTable) const;

    /// The save form: "year month day dayOfWeek hour minute second milliseconds" (day before day of week).
    std::string toSaveText() const;
    /// Reads the save form: exactly eight whole numbers from 0 to 65535 (blanks between); false, unchanged, otherwise.
    bool fromSaveText(const std::string& text);
    /// Writes the save form as the attribute's text; nothing for an empty handle.
    void toString(const Attr::StringPtr& attr) const;
    /// Reads the save form from the attribute; false (unchanged) for an empty handle or a bad text.
    bool fromString(const Attr::StringPtr& attr);

    /// Days since 1 January 1601 and the time of day as ticks (100 ns) since then; false for no calendar date.
    bool toTicks(int64_t& ticks) const;
    /// The date of a tick count; false (unchanged) when it lies outside the calendar.
    bool fromTicks(int64_t ticks);
};
