/** @file DayPeriod.h The campaign's rounds of work: what falls due once a week, or once every so many days. */
#pragma once

#include <cstdint>

inline constexpr int kDaysInWeek = 7;

/**
 * True on the days a piece of work done every `period` days (above 0) falls due: day + shift a multiple of
 * `period`. The shift (a player's or a city's own: its id, a phase it drew) spreads the owners' work over the
 * period, so not everyone works on the same day. A negative sum falls due the same way (-7 is a week day);
 * the sum is taken wide, so no day and shift overflow it.
 */
constexpr bool IsDueDay(int day, int shift, int period) { return (int64_t(day) + shift) % period == 0; }

/// The owner's weekly day: day + shift a multiple of seven.
constexpr bool IsWeeklyDay(int day, int shift) { return IsDueDay(day, shift, kDaysInWeek); }
