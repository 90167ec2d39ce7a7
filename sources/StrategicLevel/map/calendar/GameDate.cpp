/** @file GameDate.cpp Civil-date arithmetic, pattern reading and writing, and the save form of GameDate. */
#include "StrategicLevel/map/calendar/GameDate.h"

#include "core/diag/LogStream.h"
#include "core/text/MonthNames.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Days from 1 January 1970 to the given proleptic Gregorian date, for any year (the standard
// days-from-civil algorithm: eras of 400 years, the year counted from 1 March).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Years here begin on 1 March, so January and February count to the year before and a leap day
    // is the last day of its year. For 29 February 2000: y 1999, era 4, yoe 399, doy 365, doe
    // 146096, and the result is 11016.
    y -= m <= 2;
    // The -399 makes the division round down for negative years: year -1 gives era -1, where plain
    // division would give 0 and a negative yoe.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * months since March + 2) / 5 is the number of days before that month: 0 for March, 31
    // for April, 61 for May.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years; 719468 moves day 0 from 1 March of year 0 to 1
    // January 1970.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil; both must keep the same March-based year and the same offset, or a
// date would not survive the way to ticks and back.
void civilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. The last one matters only on
    // the final day of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would
    // already give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

const int64_t kEpochDays = daysFromCivil(1601, 1, 1);  // the tick count starts here
constexpr int64_t kTicksPerSecond = 10000000;

// Division rounded down. An instant one tick before the epoch belongs to day -1, so the rest that
// fromTicks splits into hours stays non-negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string fieldsText(const GameDate& date) { return date.toSaveText(); }

void warnNotADate(const char* operation, const GameDate& date)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "GameDate::" << operation << ": \"" << fieldsText(date) << "\" is not a calendar date; nothing computed";
    OCC::LogStream::endl(log);
}

// Ticks of a and b; false (with a warning) when either is no calendar date.
bool ticksOfBoth(const char* operation, const GameDate& a, const GameDate& b, int64_t& ta, int64_t& tb)
{
    if (!a.toTicks(ta)) {
        warnNotADate(operation, a);
        return false;
    }
    if (!b.toTicks(tb)) {
        warnNotADate(operation, b);
        return false;
    }
    return true;
}

void warnLeavesCalendar(const char* operation, const GameDate& date)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "GameDate::" << operation << ": \"" << fieldsText(date)
        << "\" would leave the calendar; the date stays as it is";
    OCC::LogStream::endl(log);
}

// Shifts the date by a signed number of ticks, all or nothing: on an invalid date, an overflowing
// sum or a result outside the calendar it warns, returns false and leaves every field as it was.
bool addTicks(GameDate& date, int64_t delta, const char* operation)
{
    int64_t ticks = 0;
    if (!date.toTicks(ticks)) {
        warnNotADate(operation, date);
        return false;
    }
    int64_t result = 0;
    if (__builtin_add_overflow(ticks, delta, &result) || !date.fromTicks(result)) {
        warnLeavesCalendar(operation, date);
        return false;
    }
    return true;
}

// Adds or subtracts field by field without carrying. The casts wrap modulo 65536, so month 3 minus
// month 5 is stored as 65534, which normalize then refuses.
GameDate fieldWise(const GameDate& a, const GameDate& b, int sign)
{
    GameDate out;
    out.year = uint16_t(int(a.year) + sign * int(b.year));
    out.month = uint16_t(int(a.month) + sign * int(b.month));
    out.day = uint16_t(int(a.day) + sign * int(b.day));
    out.hour = uint16_t(int(a.hour) + sign * int(b.hour));
    out.minute = uint16_t(int(a.minute) + sign * int(b.minute));
    out.second = uint16_t(int(a.second) + sign * int(b.second));
    out.normalize();  // a result that is no date keeps its raw fields
    return out;
}

// atoi of at most `count` characters of text starting at `position`.
int readPositional(const std::string& text, size_t position, size_t count)
{
    // substr throws when position lies beyond the text, so the caller checks it first. Text
    // without a leading number reads as 0.
    return std::atoi(text.substr(position, count).c_str());
}

}  // namespace

// Takes the numbers unchecked, cut to 16 bits, and does not work out the weekday; isValid tells
// whether they form a date, and normalize fills the weekday in.
GameDate::GameDate(int y, int m, int d, int h, int mi, int s)
    : year(uint16_t(y)), month(uint16_t(m)), day(uint16_t(d)), hour(uint16_t(h)), minute(uint16_t(mi)), second(uint16_t(s))
{
}

bool GameDate::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int GameDate::daysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 makes each day of such a month invalid, and the check keeps the table index in range.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool GameDate::isValid() const
{
    // The weekday is not looked at, so a date with a stale dayOfWeek is still valid and can be
    // converted.
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour < 24 && minute < 60 && second < 60 && milliseconds < 1000;
}

// Ticks are counted from the start of 1 January 1601; the output is left untouched when the date
// is invalid.
bool GameDate::toTicks(int64_t& ticks) const
{
    if (!isValid()) return false;
    const int64_t days = daysFromCivil(year, month, day) - kEpochDays;
    const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    ticks = days * kTicksPerDay + seconds * kTicksPerSecond + int64_t(milliseconds) * kTicksPerMillisecond;
    return true;
}

// Sets every field, the weekday included (0 for Sunday to 6 for Saturday). The year is checked
// before the first write, and addTicks relies on that to leave a date unchanged on failure.
bool GameDate::fromTicks(int64_t ticks)
{
    const int64_t days = floorDiv(ticks, kTicksPerDay);
    const int64_t rest = ticks - days * kTicksPerDay;
    int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(days + kEpochDays, y, m, d);
    if (y < kFirstYear || y > kLastYear) return false;
    year = uint16_t(y);
    month = uint16_t(m);
    day = uint16_t(d);
    const int64_t seconds = rest / kTicksPerSecond;
    hour = uint16_t(seconds / 3600);
    minute = uint16_t(seconds / 60 % 60);
    second = uint16_t(seconds % 60);
    // Ticks below a whole millisecond are dropped here, so converting back can give a slightly
    // smaller count.
    milliseconds = uint16_t(rest % kTicksPerSecond / kTicksPerMillisecond);
    // 1 January 1601 was a Monday.
    dayOfWeek = uint16_t((days % 7 + 7 + 1) % 7);
    return true;
}

// The round trip through ticks leaves a valid date's calendar and time fields alone and recomputes
// its weekday. An invalid date is not changed.
bool GameDate::normalize()
{
    int64_t ticks = 0;
    return toTicks(ticks) && fromTicks(ticks);
}

// Goes from the most to the least significant field, and the first difference decides. It needs no
// valid dates and ignores the weekday.
int GameDate::compare(const GameDate& a, const GameDate& b)
{
    const uint16_t GameDate::*const order[] = {&GameDate::year,   &GameDate::month,  &GameDate::day,
                                               &GameDate::hour,   &GameDate::minute, &GameDate::second,
                                               &GameDate::milliseconds};
    for (auto field : order) {
        if (a.*field != b.*field) return a.*field < b.*field ? -1 : 1;
    }
    return 0;
}

// Stricter than compare: two dates for the same instant are unequal while their weekdays differ,
// for instance when only one has been normalized.
bool GameDate::operator==(const GameDate& other) const
{
    return compare(*this, other) == 0 && dayOfWeek == other.dayOfWeek;
}

// The distance in either direction in whole 24-hour days, the remainder cut off: 47 hours give 1.
// An invalid date also gives 0, which callers can't tell from the same day.
int64_t GameDate::getDaysBetween(const GameDate& other) const
{
    int64_t a = 0, b = 0;
    if (!ticksOfBoth("getDaysBetween", *this, other, a, b)) return 0;
    return (a > b ? a - b : b - a) / kTicksPerDay;
}

// One-sided, unlike getDaysBetween: 0 when this date is not later than the other. A started first
// day counts as 1, but later parts are cut off: 1 hour gives 1, 30 hours give 1, 48 hours give 2.
int64_t GameDate::getDaysSince(const GameDate& other) const
{
    int64_t a = 0, b = 0;
    if (!ticksOfBoth("getDaysSince", *this, other, a, b)) return 0;
    if (a <= b) return 0;
    return a - b < kTicksPerDay ? 1 : (a - b) / kTicksPerDay;
}

bool GameDate::isMoreThanDaysAfter(const GameDate& other, int64_t days) const
{
    int64_t a = 0, b = 0;
    if (!ticksOfBoth("isMoreThanDaysAfter", *this, other, a, b)) return false;
    if (a < b) return false;
    // Compared in ticks: two days and one second is more than two days.
    const __int128 limit = __int128(days) * kTicksPerDay;
    // The limit is formed in 128 bits because days is the caller's and its product with the ticks
    // of a day may not fit in 64.
    return __int128(a - b) > limit;
}

// Moves by whole days, backwards when negative, keeping the time of day and updating the weekday.
// 28 February 2023 plus 1 becomes 1 March.
bool GameDate::addDays(int64_t days)
{
    int64_t delta = 0;
    if (__builtin_mul_overflow(days, kTicksPerDay, &delta)) {
        warnLeavesCalendar("addDays", *this);
        return false;
    }
    return addTicks(*this, delta, "addDays");
}

bool GameDate::addMilliseconds(int64_t ms)
{
    int64_t delta = 0;
    if (__builtin_mul_overflow(ms, kTicksPerMillisecond, &delta)) {
        warnLeavesCalendar("addMilliseconds", *this);
        return false;
    }
    return addTicks(*this, delta, "addMilliseconds");
}

GameDate GameDate::addFields(const GameDate& other) const { return fieldWise(*this, other, 1); }

GameDate GameDate::subtractFields(const GameDate& other) const { return fieldWise(*this, other, -1); }

// November to January give 1, May to July 0, and the other months 2, as does a month number
// outside 1 to 12.
int GameDate::getMonthGroup() const
{
    if (month == 11 || month == 12 || month == 1) return 1;
    if (month >= 5 && month <= 7) return 0;
    return 2;
}

// Reads like scanf with %d conversions, filling day, month, year, hour, minute and second in that
// order. A mismatch ends the reading and the rest keep their defaults: "5.3" with "%d.%d.%d" gives
// 5 March 1900. The result is not checked.
GameDate GameDate::parse(const std::string& text, const std::string& pattern)
{
    int values[6] = {1, 1, 1900, 0, 0, 0};  // day, month, year, hour, minute, second
    int assigned = 0;
    size_t t = 0;
    for (size_t p = 0; p < pattern.size() && assigned < 6;) {
        const unsigned char pc = static_cast<unsigned char>(pattern[p]);
        if (std::isspace(pc)) {
            while (t < text.size() && std::isspace(static_cast<unsigned char>(text[t]))) ++t;
            ++p;
            continue;
        }
        if (pc != '%') {
            if (t >= text.size() || text[t] != pattern[p]) break;
            ++t;
            ++p;
            continue;
        }
        ++p;
        if (p < pattern.size() && pattern[p] == '%') {
            if (t >= text.size() || text[t] != '%') break;
            ++t;
            ++p;
            continue;
        }
        // Width 0 means no limit. Widths split numbers that touch: "%2d%2d%4d" reads "05031985" as
        // 5, 3 and 1985.
        size_t width = 0;
        while (p < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[p])))
            width = width * 10 + size_t(pattern[p++] - '0');
        if (p >= pattern.size() || pattern[p] != 'd') break;  // only whole numbers are read
        ++p;
        while (t < text.size() && std::isspace(static_cast<unsigned char>(text[t]))) ++t;
        // A sign counts towards the width, and the limit may lie past the end of the text, so the
        // loops below test both.
        const size_t limit = width ? t + width : text.size();
        size_t i = t;
        bool negative = false;
        if (i < limit && i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        const size_t digitsStart = i;
        long long value = 0;
        while (i < limit && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Further digits of an overlong number are skipped but still consumed, so value can't
            // overflow and the next pattern character meets the text after the number.
            if (value < 1000000000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        if (i == digitsStart) break;  // no number here: the reading ends, as scanf's does
        values[assigned++] = int(negative ? -value : value);
        t = i;
    }
    return GameDate(values[2], values[1], values[0], values[3], values[4], values[5]);
}

// Reads each part at the offset its token has in the pattern: with "dd.mm.yyyy" the month is the
// two characters at offset 3. A part whose token is absent, or starts beyond the text, keeps its
// value. The weekday is not updated.
void GameDate::parseByPattern(const std::string& text, const std::string& pattern)
{
    const struct {
        const char* token;
        uint16_t GameDate::*field;
    } tokens[] = {{"yyyy", &GameDate::year}, {"mm", &GameDate::month}, {"dd", &GameDate::day}};
    for (const auto& entry : tokens) {
        const size_t position = pattern.find(entry.token);
        if (position == std::string::npos || position >= text.size()) continue;
        this->*entry.field = uint16_t(readPositional(text, position, std::char_traits<char>::length(entry.token)));
    }
}

// Conversions take day, month, year, hour, minute and second in turn: "%02d.%02d.%d" gives
// "05.03.1985". A seventh conversion finds no value and stays as text.
std::string GameDate::format(const std::string& pattern) const
{
    static constexpr size_t kLimit = 43;
    const int values[6] = {day, month, year, hour, minute, second};
    int next = 0;
    std::string out;
    for (size_t p = 0; p < pattern.size() && out.size() < kLimit;) {
        if (pattern[p] != '%') {
            out += pattern[p++];
            continue;
        }
        if (p + 1 < pattern.size() && pattern[p + 1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // One integer conversion: flags, width, then d, i or u.
        size_t q = p + 1;
        std::string spec = "%";
        while (q < pattern.size() && std::string("-+ 0").find(pattern[q]) != std::string::npos) spec += pattern[q++];
        int width = 0;
        while (q < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[q])) && width < 100)
            width = width * 10 + (pattern[q] - '0'), spec += pattern[q++];
        if (q < pattern.size() && (pattern[q] == 'd' || pattern[q] == 'i' || pattern[q] == 'u') && next < 6) {
            // The specification is rebuilt from checked flags and digits and ends in d, so
            // snprintf gets exactly the int it expects whatever the pattern holds.
            spec += 'd';
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, spec.c_str(), values[next++]);
            out += buffer;
            p = q + 1;
            continue;
        }
        // Only the percent sign is copied here; the characters after it pass through the loop as
        // ordinary text.
        out += pattern[p++];  // not a conversion this formatter writes: kept as text
    }
    // The loop tests the length only before each piece, so the last number can overshoot the
    // limit.
    if (out.size() > kLimit) out.resize(kLimit);
    return out;
}

std::wstring GameDate::formatWide(const std::string& pattern) const { return StringToWString(format(pattern)); }

std::wstring GameDate::toWString(bool useMonthTable) const
{
    static constexpr size_t kLimit = 49;
    const std::string key = useMonthTable ? core::MonthNameKey(month) : "IDS_Month_" + std::to_string(month);
    std::wstring out = std::to_wstring(day) + L" " + GetString(key) + L" " + std::to_wstring(year);
    if (out.size() > kLimit) out.resize(kLimit);
    return out;
}

// The weekday stands fourth, between day and hour: 5 March 1985 at midnight is "1985 3 5 2 0 0 0
// 0". Nothing is validated, so the warnings can print a broken date too.
std::string GameDate::toSaveText() const
{
    return std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day) + " " +
           std::to_string(dayOfWeek) + " " + std::to_string(hour) + " " + std::to_string(minute) + " " +
           std::to_string(second) + " " + std::to_string(milliseconds);
}

// Accepts exactly eight unsigned numbers in the order toSaveText writes. They are collected first,
// so a refused text leaves the date unchanged. Whether they form a calendar date is not checked.
bool GameDate::fromSaveText(const std::string& text)
{
    const std::vector<std::string> tokens = SplitString(text, " ");
    if (tokens.size() != 8) return false;
    uint16_t values[8];
    for (size_t i = 0; i < 8; ++i) {
        const std::string& token = tokens[i];
        if (token.empty() || token.size() > 5) return false;
        long value = 0;
        for (char c : token) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            value = value * 10 + (c - '0');
        }
        // Five digits reach up to 99999, so values that would wrap in 16 bits are refused here.
        if (value > 65535) return false;
        values[i] = uint16_t(value);
    }
    year = values[0];
    month = values[1];
    day = values[2];
    dayOfWeek = values[3];
    hour = values[4];
    minute = values[5];
    second = values[6];
    milliseconds = values[7];
    return true;
}

void GameDate::toString(const Attr::StringPtr& attr) const
{
    if (attr) attr->setValue(toSaveText());
}

// A null attribute counts as a failed read and leaves the date as it is.
bool GameDate::fromString(const Attr::StringPtr& attr) { return attr && fromSaveText(attr->getValue()); }
