/** @file ValueText.cpp Locale-free number texts and readers. */
#include "core/config/ValueText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace core {

std::string streamText(int value)
{
    return std::to_string(value);
}

std::string streamText(long value)
{
    return std::to_string(value);
}

std::string streamText(double value)
{
    // Stream default: "%g" with precision 6, spelled the way iostreams do.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips blanks and a '+' (from_chars accepts only '-'); keeps a '-'.
std::string_view numberStart(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    t.remove_prefix(i);
    if (!t.empty() && t[0] == '+' && t.size() > 1 && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
    return t;
}

// Only decimal digits, a point and an exponent may follow; "inf", "nan" and
// hex forms are not numbers to a stream.
bool startsLikeDecimal(std::string_view t)
{
    size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (i >= t.size()) return false;
    if (t[i] >= '0' && t[i] <= '9') return true;
    return t[i] == '.' && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9';
}

template <class F>
bool readFloating(std::string_view text, F& value)
{
    std::string_view t = numberStart(text);
    if (!startsLikeDecimal(t)) return false;
    F v{};
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // Out of range fails, as it does for a stream.
    if (r.ec != std::errc()) return false;
    value = v;
    return true;
}

}  // namespace

bool readLeadingInt(std::string_view text, int& value)
{
    std::string_view t = numberStart(text);
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (r.ec != std::errc()) return false;
    value = v;
    return true;
}

bool readLeadingFloat(std::string_view text, float& value)
{
    return readFloating(text, value);
}

bool readLeadingDouble(std::string_view text, double& value)
{
    return readFloating(text, value);
}

double textToDouble(std::string_view text)
{
    double v = 0;
    return readLeadingDouble(text, v) ? v : 0.0;
}

long textToLong(std::string_view text)
{
    std::string_view t = numberStart(text);
    long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (r.ec == std::errc::result_out_of_range) return (!t.empty() && t[0] == '-') ? LONG_MIN : LONG_MAX;
    return r.ec == std::errc() ? v : 0;
}

}  // namespace core
