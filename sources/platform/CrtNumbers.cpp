/** @file CrtNumbers.cpp The Windows runtime's digit generation and layouts. */
#include "platform/CrtNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace crt {

namespace {

// The runtime first takes 17 significant digits of the value, then rounds that
// digit string (half up) to the requested length. The double rounding is part of
// its texts, so it is reproduced here rather than rounding once.
struct Decimal {
    std::string mantissa;  ///< significant digits, trailing zeros removed; "0" for zero
    int decpt = 0;         ///< position of the point relative to the first digit
    bool negative = false;
};

Decimal decompose(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    double a = std::fabs(value);
    if (a == 0.0) {
        d.mantissa = "0";
        d.decpt = 0;
        return d;
    }
    char buf[64];
    // "%.16e" is exact for doubles and does not depend on the locale's point
    // except for the separator, which we skip by position.
    std::snprintf(buf, sizeof buf, "%.16e", a);
    d.mantissa += buf[0];
    const char* p = buf + 2;
    while (*p >= '0' && *p <= '9') d.mantissa += *p++;
    const char* e = std::strchr(buf, 'e');
    d.decpt = std::atoi(e + 1) + 1;
    while (d.mantissa.size() > 1 && d.mantissa.back() == '0') d.mantissa.pop_back();
    return d;
}

// Rounds the mantissa to `digits` digits, padding with zeros. On a carry out of the
// first digit the result has digits+1 characters and decpt grows by one.
std::string roundDigits(const std::string& mantissa, int digits, int& decpt)
{
    digits = std::min(digits, 347);
    std::string buf = "0";
    size_t m = 0;
    for (int k = 0; k < digits; ++k) buf += m < mantissa.size() ? mantissa[m++] : '0';
    if (digits >= 0 && m < mantissa.size() && mantissa[m] >= '5') {
        size_t p = buf.size() - 1;
        while (buf[p] == '9') buf[p--] = '0';
        buf[p] = char(buf[p] + 1);
    }
    if (buf[0] == '1')
        ++decpt;
    else
        buf.erase(0, 1);
    return buf;
}

std::string special(double value)
{
    if (std::isinf(value)) return value < 0 ? "-1.#INF" : "1.#INF";
    return std::signbit(value) ? "-1.#IND" : "1.#QNAN";
}

} // namespace

std::string gcvt(double value, int digits)
{
    if (!std::isfinite(value)) return special(value);
    if (digits < 1) digits = 1;
    Decimal d = decompose(value);
    int magnitude = d.decpt - 1;  // decided before rounding, as the runtime does
    std::string out = d.negative ? "-" : "";
    if (magnitude < -1 || magnitude > digits - 1) {
        int decpt = d.decpt;
        std::string s = roundDigits(d.mantissa, digits, decpt);
        out += s[0];
        if (digits > 1) {
            std::string frac = s.substr(1, size_t(digits - 1));
            while (!frac.empty() && frac.back() == '0') frac.pop_back();
            out += '.';
            out += frac;
        }
        int exponent = d.mantissa == "0" ? 0 : decpt - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += buf;
        return out;
    }
    int decimals = digits - d.decpt;
    int decpt = d.decpt;
    std::string s = roundDigits(d.mantissa, d.decpt + decimals, decpt);
    std::string intPart = decpt > 0 ? s.substr(0, size_t(decpt)) : "0";
    out += intPart;
    if (decimals > 0) {
        std::string frac;
        if (decpt < 0) frac.assign(size_t(std::min(-decpt, decimals)), '0');
        frac += decpt > 0 ? s.substr(std::min(s.size(), size_t(decpt))) : s;
        frac.resize(size_t(decimals), '0');
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        out += '.';
        out += frac;
    }
    return out;
}

std::string fcvt(double value, int decimals, int* decpt, int* sign)
{
    int dp = 0;
    int sg = 0;
    std::string s;
    if (!std::isfinite(value)) {
        s = std::isinf(value) ? "1#INF" : "1#QNAN";
        dp = 1;
        sg = std::signbit(value) ? 1 : 0;
    } else {
        Decimal d = decompose(value);
        dp = d.decpt;
        sg = d.negative ? 1 : 0;
        s = roundDigits(d.mantissa, d.decpt + decimals, dp);
    }
    if (decpt) *decpt = dp;
    if (sign) *sign = sg;
    return s;
}

std::string itoa(int value, int radix)
{
    if (radix < 2 || radix > 36) return std::string();
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    bool negative = radix == 10 && value < 0;
    unsigned u = negative ? 0u - unsigned(value) : unsigned(value);
    char buf[40];
    int n = 0;
    do {
        buf[n++] = digits[u % unsigned(radix)];
        u /= unsigned(radix);
    } while (u);
    std::string out = negative ? "-" : "";
    while (n) out += buf[--n];
    return out;
}

} // namespace crt
