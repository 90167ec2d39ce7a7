/** @file StringUtils.cpp Text helpers. */
#include "core/text/StringUtils.h"

#include "platform/CrtNumbers.h"
#include "platform/Text.h"

#include <atomic>
#include <cstdlib>
#include <sstream>

// Converts between UTF-8 and wide text, formats numbers, and changes, splits and fills texts. Both
// conversions go through c_str() and so stop at the first zero character. FormatWithArguments()
// chains the later helpers: ParseArgumentMap() cuts the argument list with SplitString(), then
// ReplacePlaceholders() puts the values in, working on wide text even for the 8-bit overload. The
// only state that changes between calls is the counter of MakeUniqueName().
std::wstring StringToWString(const std::string& text)
{
    return plat::utf8ToWide(std::string_view(text.c_str()));
}

std::string WStringToString(const std::wstring& text)
{
    return plat::wideToUtf8(std::wstring_view(text.c_str()));
}

std::string WideToNarrow(const std::wstring& text) { return WStringToString(text); }

std::string IntToString(int value) { return crt::itoa(value, 10); }
std::string LongToString(long value) { return std::to_string(value); }
std::wstring IntToWString(int value) { return std::to_wstring(value); }
std::wstring LongToWString(long value) { return std::to_wstring(value); }
std::string DoubleToString(double value) { return crt::gcvt(value, 15); }
// Widening to double exposes the float's rounding: 0.1f prints as 0.100000001490116, not 0.1.
std::string FloatToString(float value) { return DoubleToString(double(value)); }

std::string FloatToStringFixed(double value, uint8_t decimals)
{
    int decpt = 0, sign = 0;
    // The bias nudges values like 0.125 that sit just below a tie upwards.
    std::string digits = crt::fcvt(value + 1e-8, decimals, &decpt, &sign);
    std::string out = sign ? "-" : "";
    if (decpt <= 0) {
        out += "0.";
        // A position at or below zero means zeros between the point and the first digit: 0.05 with
        // 2 decimals gives "5" and -1, so one zero goes in front and the result is "0.05".
        std::string frac = std::string(size_t(-decpt), '0') + digits;
        out += frac.substr(0, decimals);
    } else {
        out += digits.substr(0, size_t(decpt));
        out += '.';
        if (size_t(decpt) < digits.size()) out += digits.substr(size_t(decpt), decimals);
    }
    return out;
}

std::wstring FloatToWStringFixed(double value, uint8_t decimals)
{
    return StringToWString(FloatToStringFixed(value, decimals));
}

// Reads the leading number only: "12abc" gives 12, and a text without a number gives 0.
int StringToInt(const std::string& text) { return std::atoi(text.c_str()); }

std::string StreamIntToString(int value)
{
    std::ostringstream s;
    // The stream takes the global C++ locale, so digit grouping set there shows up here, unlike in
    // IntToString().
    s << value;
    return s.str();
}

std::string FormatToString(int value) { return StreamIntToString(value); }

void StringToLowerCopy(const std::string& source, std::string& destination)
{
    destination.resize(source.size());
    // Source and destination may be the same string, as StringToLower() relies on: the resize then
    // changes nothing and each character is read before its own place is written.
    for (size_t i = 0; i < source.size(); ++i) destination[i] = CharToLower(source[i]);
}

std::string& StringToLower(std::string& text)
{
    StringToLowerCopy(text, text);
    return text;
}

void StringToUpperCopy(const std::string& source, std::string& destination)
{
    destination.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        destination[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
}

std::string& StringToUpper(std::string& text)
{
    StringToUpperCopy(text, text);
    return text;
}

char CharToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string& TrimString(std::string& text)
{
    // A line feed is not among the blanks, so it stays and also shields blanks on its inner side.
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    size_t last = text.find_last_not_of(blanks);
    text = text.substr(first, last - first + 1);
    return text;
}

bool StringEndsWith(const std::string& text, const std::string& suffix)
{
    if (suffix.empty() || suffix.size() > text.size()) return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

namespace {
// Appends to "out" without clearing it. Any character of "delimiters" separates, and runs of them
// yield no empty pieces: "a, b" cut at ", " gives "a" and "b". With maxSplits 1, "a b c" gives "a"
// and "b c"; 0 means no limit.
template <class Str>
void splitInto(std::vector<Str>& out, const Str& text, const Str& delimiters, unsigned maxSplits)
{
    size_t start = 0;
    unsigned i = 0;
    for (;;) {
        size_t c = text.find_first_of(delimiters, start);
        if (c != start) {
            if (c == Str::npos || (maxSplits > 0 && i == maxSplits)) break;
            out.push_back(text.substr(start, c - start));
        }
        start = text.find_first_not_of(delimiters, c);
        // A leading run of delimiters counts as a split too: " a b" with maxSplits 1 stays whole
        // as "a b".
        ++i;
        if (c == Str::npos) return;
        if (start == Str::npos) return;  // only delimiters remain
    }
    if (start < text.size()) out.push_back(text.substr(start));
}
} // namespace

void SplitStringInto(std::vector<std::string>& out, const std::string& text, const std::string& delimiters,
                     unsigned maxSplits)
{
    splitInto(out, text, delimiters, maxSplits);
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters, unsigned maxSplits)
{
    std::vector<std::string> out;
    out.reserve(5);
    SplitStringInto(out, text, delimiters, maxSplits);
    return out;
}

void SplitWStringInto(std::vector<std::wstring>& out, const std::wstring& text, const std::wstring& delimiters,
                      unsigned maxSplits)
{
    splitInto(out, text, delimiters, maxSplits);
}

std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& delimiters,
                                       unsigned maxSplits)
{
    std::vector<std::wstring> out;
    out.reserve(5);
    SplitWStringInto(out, text, delimiters, maxSplits);
    return out;
}

// The folder keeps its last separator and the extension its dot, so the three parts join back into
// the path. Null outputs are skipped. No output may be the path itself, which is read again after
// the first one is written.
void SplitPath(const std::string& path, std::string* folder, std::string* name, std::string* extension)
{
    size_t a = path.rfind('/'), b = path.rfind('\\');
    size_t s = a == std::string::npos ? b : (b == std::string::npos ? a : std::max(a, b));
    size_t baseStart = s == std::string::npos ? 0 : s + 1;
    if (folder) {
        folder->clear();
        if (s != std::string::npos) *folder = path.substr(0, s + 1);
    }
    size_t e = path.rfind('.');
    // A dot inside a folder name is no extension: "Data\Maps.old\readme" has its dot before the
    // base name, so the extension is empty.
    if (e != std::string::npos && e < baseStart) e = std::string::npos;
    if (extension) {
        extension->clear();
        if (e != std::string::npos) *extension = path.substr(e);
    }
    if (name) {
        name->clear();
        *name = path.substr(baseStart, (e == std::string::npos ? path.size() : e) - baseStart);
    }
}

std::wstring ReplacePlaceholders(const std::wstring& text, const PlaceholderMap& values)
{
    std::wstring out = text;
    for (const auto& [key, value] : values) {
        std::wstring pattern = L"%" + key + L"%";
        size_t from = 0;
        for (;;) {
            size_t at = out.find(pattern, from);
            if (at == std::wstring::npos) break;
            out.replace(at, pattern.size(), value);
            // Continues behind the inserted value; a value containing its own pattern would
            // otherwise be replaced for ever.
            from = at + value.size();
        }
    }
    return out;
}

std::string ReplacePlaceholders(const std::string& text, const PlaceholderMap& values)
{
    return WStringToString(ReplacePlaceholders(StringToWString(text), values));
}

void ParseArgumentMap(const std::string& arguments, PlaceholderMap& map)
{
    // An empty list leaves the map as it was; any other list replaces its content.
    if (arguments.empty()) return;
    map.clear();
    std::vector<std::string> tokens = SplitString(arguments, ", ");
    // Tokens pair up as name and value: "a, 1, b, 2" maps a to 1 and b to 2. A last name without a
    // value is dropped. Since a blank also separates, no value can contain one.
    for (size_t k = 0; k + 1 < tokens.size(); k += 2)
        map[StringToWString(tokens[k])] = StringToWString(tokens[k + 1]);
}

std::string FormatWithArguments(const std::string& text, const std::string& arguments)
{
    PlaceholderMap map;
    ParseArgumentMap(arguments, map);
    return ReplacePlaceholders(text, map);
}

std::wstring FormatWithArguments(const std::wstring& text, const std::string& arguments)
{
    PlaceholderMap map;
    ParseArgumentMap(arguments, map);
    return ReplacePlaceholders(text, map);
}

// A number from 0 up only sets the counter and returns the empty text; a negative one asks for a
// name. After MakeUniqueName(36), the call MakeUniqueName(-1) gives "u10", 36 in base 36. The
// atomic increment gives threads asking at once different numbers.
std::string MakeUniqueName(int n)
{
    static std::atomic<int> counter{0};
    if (n >= 0) {
        counter = n;
        return std::string();
    }
    return "u" + crt::itoa(counter++, 36);
}

const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

// Memory from here must go back through RawFree(), not delete; the result is null when the
// allocation fails.
void* RawMalloc(size_t size) { return std::malloc(size); }
void RawFree(void* block) { std::free(block); }
