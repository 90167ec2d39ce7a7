/** @file StringUtils.h Text helpers used everywhere: conversions, number texts, case, splitting, paths. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Narrow text is UTF-8; wide text is std::wstring holding code points.

std::wstring StringToWString(const std::string& text);  ///< ends at the first zero
std::string WStringToString(const std::wstring& text);  ///< ends at the first zero
std::string WideToNarrow(const std::wstring& text);

std::string IntToString(int value);
std::string LongToString(long value);
std::wstring IntToWString(int value);
std::wstring LongToWString(long value);
/** 15 significant digits in the Windows runtime form ("1.", "0.1", "1.e+015"). */
std::string DoubleToString(double value);
std::string FloatToString(float value);
/** `decimals` places after the point, which is always written: 12 with 0 gives "12.". */
std::string FloatToStringFixed(double value, uint8_t decimals);
std::wstring FloatToWStringFixed(double value, uint8_t decimals);
int StringToInt(const std::string& text);
std::string StreamIntToString(int value);
std::string FormatToString(int value);

/**
 * Lower-casing of keys (names, paths): folds A-Z only and leaves every other byte
 * as it is, so names in any script keep their bytes and never collide.
 */
void StringToLowerCopy(const std::string& source, std::string& destination);
std::string& StringToLower(std::string& text);
void StringToUpperCopy(const std::string& source, std::string& destination);
std::string& StringToUpper(std::string& text);
/** One character lower-cased the same way. */
char CharToLower(char c);
/** Removes spaces, tabs and carriage returns at both ends; newlines stay. */
std::string& TrimString(std::string& text);
/** False for an empty suffix or one longer than the text. */
bool StringEndsWith(const std::string& text, const std::string& suffix);

/**
 * Appends the tokens of `text` separated by any character of `delimiters`. Runs of
 * delimiters count as one and no empty token is produced; with maxSplits > 0 the
 * token after the maxSplits-th split is the whole rest of the text (a leading run
 * of delimiters counts as a split).
 */
void SplitStringInto(std::vector<std::string>& out, const std::string& text, const std::string& delimiters,
                     unsigned maxSplits = 0);
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters, unsigned maxSplits = 0);
void SplitWStringInto(std::vector<std::wstring>& out, const std::wstring& text, const std::wstring& delimiters,
                      unsigned maxSplits = 0);
std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& delimiters,
                                       unsigned maxSplits = 0);
/** 'data\fonts\main.font' → folder 'data\fonts\', name 'main', extension '.font'; null outputs are skipped. */
void SplitPath(const std::string& path, std::string* folder, std::string* name, std::string* extension);

using PlaceholderMap = std::map<std::wstring, std::wstring>;
/** Replaces every "%name%" by its value, names in key order; inserted text is not searched again. */
std::wstring ReplacePlaceholders(const std::wstring& text, const PlaceholderMap& values);
std::string ReplacePlaceholders(const std::string& text, const PlaceholderMap& values);
/** "name, value, name2, value2" → map (emptied first when the text is not empty). */
void ParseArgumentMap(const std::string& arguments, PlaceholderMap& map);
std::string FormatWithArguments(const std::string& text, const std::string& arguments);
std::wstring FormatWithArguments(const std::wstring& text, const std::string& arguments);
/** n < 0: "u" + the counter in base 36, counter + 1; n >= 0: counter := n, result empty. */
std::string MakeUniqueName(int n = -1);

const std::string& EmptyString();
/** The C heap, bypassing the memory manager (reference counts and other small blocks). */
void* RawMalloc(size_t size);
void RawFree(void* block);
