/** @file CrtNumbers.h Number texts in the forms of the Windows C runtime, byte for byte. */
#pragma once

#include <string>

// Stored formats and logs of the game carry numbers as the Windows runtime
// wrote them ("1.", "5.e-002", "12."). These routines reproduce those texts on
// any C library and in any locale; nothing else in the game should format them.
namespace crt {

/**
 * `_gcvt`: `digits` significant digits; fixed notation when the decimal exponent
 * lies in -1 .. digits-1, otherwise d.ddd e±DDD (at least three exponent digits).
 * Trailing zeros after the point are removed but the point stays: 1.0 gives "1.",
 * 0.05 gives "5.e-002". Infinities give "1.#INF" / "-1.#INF", NaN "1.#QNAN".
 */
std::string gcvt(double value, int digits);

/**
 * `_fcvt`: the digits of value rounded to `decimals` places after the point,
 * without point or sign and without leading zeros; *decpt receives the position of
 * the point relative to the first digit, *sign 1 for a negative value.
 * fcvt(3.14159, 2) = "314" with decpt 1; fcvt(0.05, 2) = "5" with decpt -1;
 * fcvt(0.001, 2) = "" with decpt -2.
 */
std::string fcvt(double value, int decimals, int* decpt, int* sign);

/** `_itoa`: signed in base 10; in other bases (2..36) the 32 bits as unsigned, lower-case digits. */
std::string itoa(int value, int radix = 10);

} // namespace crt
