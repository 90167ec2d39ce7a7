/** @file Clock.cpp Clocks on clock_gettime and localtime_r. */
#include "platform/Clock.h"

#include <ctime>
#include <thread>
#include <chrono>

namespace plat {

namespace {
int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened to 64 bits before multiplying; 3 s and 500 ns give 3000000500.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
// Taken during static initialisation, so processMs() counts from start-up.
const int64_t g_startNs = monotonicNs();
} // namespace

int64_t perfCounter() { return monotonicNs(); }
int64_t perfFrequency() { return 1000000000; }

uint32_t processMs()
{
    // Wraps to zero after 2^32 ms, about 49.7 days; unsigned subtraction of two readings stays
    // right across one wrap.
    return uint32_t((monotonicNs() - g_startNs) / 1000000);
}

int64_t calendarSeconds() { return int64_t(std::time(nullptr)); }

LocalTime localTime() { return localTime(calendarSeconds()); }

LocalTime localTime(int64_t seconds)
{
    time_t t = time_t(seconds);
    tm parts{};
    // Fills the caller's own buffer, unlike localtime, whose static result is shared between
    // threads.
    localtime_r(&t, &parts);
    LocalTime lt;
    // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    lt.year = parts.tm_year + 1900;
    lt.month = parts.tm_mon + 1;
    lt.day = parts.tm_mday;
    lt.hour = parts.tm_hour;
    lt.minute = parts.tm_min;
    lt.second = parts.tm_sec;
    return lt;
}

void sleepMs(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace plat
