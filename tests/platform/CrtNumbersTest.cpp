/** @file CrtNumbersTest.cpp The Windows runtime number texts, byte for byte. */
#include "platform/CrtNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <clocale>

// Pins the number texts of the crt functions with tables of inputs and exact expected strings. The
// tables cover where gcvt changes from fixed to exponent form, how fcvt reports digits apart from
// point and sign, and how itoa treats negative numbers. A last test repeats two conversions under
// a locale with a decimal comma, then restores the process-wide setting.
TEST(CrtNumbers, GcvtTexts)
{
    // Fixed form holds while the decimal exponent is at least -1 and below the digit count:
    // 1234567 with 15 digits stays fixed, but 1e15 does not. Trailing zeros go, the point stays,
    // and exponents have three digits.
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1.0, 15, "1."},
        {0.0, 15, "0."},
        {100.0, 15, "100."},
        {-1.5, 15, "-1.5"},
        {0.5, 15, "0.5"},
        {0.1, 15, "0.1"},                 // exponent -1 is still fixed
        {0.3, 15, "0.3"},                 // 0.29999999999999998 rounds back up
        {1.0 / 3.0, 15, "0.333333333333333"},
        {2.0 / 3.0, 15, "0.666666666666667"},
        {123.456, 15, "123.456"},
        {1234567.0, 15, "1234567."},
        {0.05, 15, "5.e-002"},            // exponent -2 switches to the exponent form
        {-0.05, 15, "-5.e-002"},
        {1e-5, 15, "1.e-005"},
        {1.5e-10, 15, "1.5e-010"},
        {1e15, 15, "1.e+015"},
        {2.5e20, 15, "2.5e+020"},
        {1e100, 15, "1.e+100"},
        {1.0, 10, "1."},
        {0.05, 10, "5.e-002"},
        {12345.678, 10, "12345.678"},
        {1.23456789e9, 9, "1.23456789e+009"},
        {0.25, 9, "0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(crt::gcvt(c.value, c.digits), c.text);
    }
    EXPECT_EQ(crt::gcvt(INFINITY, 15), "1.#INF");
    EXPECT_EQ(crt::gcvt(-INFINITY, 15), "-1.#INF");
}

TEST(CrtNumbers, FcvtDigitsPointAndSign)
{
    // The value reads as 0.digits times ten to the power decpt. So 3.14159 at two decimals gives
    // "314" with 1, and 0.006 rounds to 0.01, giving "1" with -1.
    const struct {
        double value;
        int decimals;
        const char* digits;
        int decpt, sign;
    } cases[] = {
        {3.14159, 2, "314", 1, 0},
        {0.05, 2, "5", -1, 0},
        {0.001, 2, "", -2, 0},   // rounds to nothing: no digits at all
        {0.006, 2, "1", -1, 0},  // rounding up moves the point
        {99.99, 1, "1000", 3, 0},
        {12.0, 0, "12", 2, 0},
        {-1.5, 1, "15", 1, 1},
        {0.0, 2, "00", 0, 0},
        {1e20, 1, "1000000000000000000000", 21, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        // Starting values that no case expects show whether fcvt really wrote both results.
        int decpt = 99, sign = 99;
        EXPECT_EQ(crt::fcvt(c.value, c.decimals, &decpt, &sign), c.digits);
        EXPECT_EQ(decpt, c.decpt);
        EXPECT_EQ(sign, c.sign);
    }
}

TEST(CrtNumbers, ItoaTexts)
{
    // Only radix 10 prints a minus sign; -1 in radix 16 prints its 32-bit pattern. Radix 1 yields
    // an empty text.
    const struct {
        int value, radix;
        const char* text;
    } cases[] = {
        {0, 10, "0"},      {-42, 10, "-42"},  {INT_MAX, 10, "2147483647"}, {INT_MIN, 10, "-2147483648"},
        {255, 16, "ff"},   {-1, 16, "ffffffff"}, {35, 36, "z"},          {5, 2, "101"},
        {7, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(crt::itoa(c.value, c.radix), c.text);
    }
}

TEST(CrtNumbers, TextsDoNotFollowTheLocale)
{
    // A locale with a decimal comma, when the machine has one; the texts must not change.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the string it returned.
    std::string restore = saved ? saved : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(crt::gcvt(1.5, 15), "1.5");
    int decpt, sign;
    EXPECT_EQ(crt::fcvt(1.5, 1, &decpt, &sign), "15");
    std::setlocale(LC_NUMERIC, restore.c_str());
}
