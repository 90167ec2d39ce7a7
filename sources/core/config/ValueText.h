/** @file ValueText.h Locale-free number texts and readers shared by the data-file code. */
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The text a default-formatted output stream writes: decimal for integers,
/// six significant digits for floats (trailing zeros dropped, exponent form
/// when shorter). Never depends on the locale.
std::string streamText(int value);
std::string streamText(long value);
std::string streamText(double value);
inline std::string streamText(float value) { return streamText(static_cast<double>(value)); }

/// Formatted stream extraction: leading white space skipped, optional sign,
/// then as much as continues the number. False when no number starts there
/// (value unchanged) or an integer does not fit.
bool readLeadingInt(std::string_view text, int& value);
bool readLeadingFloat(std::string_view text, float& value);
bool readLeadingDouble(std::string_view text, double& value);

/// The C library's atof/atol, but locale-free: 0 when no number starts the text.
double textToDouble(std::string_view text);
long textToLong(std::string_view text);

}  // namespace core
