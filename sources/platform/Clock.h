/** @file Clock.h Monotonic counters, the process clock and local calendar time. */
#pragma once

#include <cstdint>

namespace plat {

/** Ticks of a monotonic counter that never jumps with the wall clock. */
int64_t perfCounter();
/** Ticks of perfCounter() per second (nanoseconds, so 1e9). */
int64_t perfFrequency();
/** Milliseconds since the process started, from the monotonic counter. */
uint32_t processMs();
/** Seconds since 1970-01-01 UTC (the calendar clock). */
int64_t calendarSeconds();

/** A broken-down local time. month is 1..12, day 1..31. */
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
/** The local time now. */
LocalTime localTime();
/** The local time of a calendar instant. */
LocalTime localTime(int64_t calendarSeconds);

/** Sleeps the calling thread. */
void sleepMs(unsigned milliseconds);

} // namespace plat
