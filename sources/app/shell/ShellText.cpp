/** @file ShellText.cpp Number lists and names as text, path pieces, the clipboard and the memory report. */
#include "app/shell/ShellText.h"

#include "core/text/StringUtils.h"
#include "platform/Clipboard.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>

namespace shelltext {

// Turns numbers, names and paths into text and back, and lays out a memory report from the
// system's figures. No function keeps state between calls, but those with an output parameter
// differ in whether they replace it, append to it or leave it alone. The list parsers split the
// text and hand each token to a lenient helper that reads a leading number and ignores what
// follows. For the report, byte counts are collected first, then formatted line by line with
// grouped digits. Float formatting writes a dot whatever the locale.
std::string FormatFloat(float value)
{
    // The longest float needs a sign, 39 digits, the dot and 6 decimals, 47 characters in all, so
    // it fits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    return std::string(buffer, result.ptr);
}

std::wstring FormatFloatW(float value)
{
    const std::string text = FormatFloat(value);
    // Widening character by character is enough because the formatted number is plain ASCII.
    return std::wstring(text.begin(), text.end());
}

std::string JoinFloats(const std::vector<float>& values, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += FormatFloat(values[i]);
    }
    return out;
}

std::string IntsToString(const std::vector<int>& values, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(values[i]);
    }
    return out;
}

namespace {

// The start of a token's number as the C runtime reads it: leading blanks and one '+' are skipped.
const char* numberStart(const std::string& token)
{
    const char* p = token.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    // std::from_chars accepts a leading '-' but neither blanks nor '+', so these must be skipped
    // beforehand.
    if (*p == '+') ++p;
    return p;
}

// Reads the longest number at the start of the token: "12.5px" gives 12.5 and "abc" gives 0.
float leadingFloat(const std::string& token)
{
    const char* start = numberStart(token);
    const char* end = token.c_str() + token.size();
    double value = 0.0;
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0f;
    return float(value);
}

int leadingInt(const std::string& token)
{
    const char* start = numberStart(token);
    const char* end = token.c_str() + token.size();
    long long value = 0;
    const auto result = std::from_chars(start, end, value);
    if (result.ec == std::errc::invalid_argument) return 0;
    // On overflow from_chars leaves `value` untouched, so the sign has to be read from the text.
    // Numbers that fit long long but not int, such as 3000000000, are clamped by the two tests
    // below.
    if (result.ec == std::errc::result_out_of_range) return *start == '-' ? INT_MIN : INT_MAX;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

// An unknown name gives 0, the same answer as "none" in both tables that use this.
int lookUpName(const std::string& name, const char* const* names, const int* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (EqualsIgnoreCase(name, names[i])) return values[i];
    return 0;
}

} // namespace

void ParseFloats(const std::string& text, std::vector<float>& out, const std::string& delimiters)
{
    // An empty text keeps the previous contents of `out`; any other text replaces them.
    if (text.empty()) return;
    out.clear();
    for (const std::string& token : SplitString(text, delimiters)) out.push_back(leadingFloat(token));
}

void ParseInts(const std::string& text, std::vector<int>& out, const std::string& delimiters)
{
    if (text.empty()) return;
    // Values are appended to what `out` already holds; unlike ParseFloats, this does not clear it
    // first.
    for (const std::string& token : SplitString(text, delimiters)) out.push_back(leadingInt(token));
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
    // Equal sizes are also what makes indexing `b` with a's positions valid below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CharToLower(a[i]) != CharToLower(b[i])) return false;
    return true;
}

int TextureFilterFromName(const std::string& name)
{
    static const char* const names[] = {"none", "point", "linear", "anisotropic", "pyramidalquad", "gaussianquad"};
    // The values are not consecutive, so a position cannot stand in for them: "pyramidalquad" is
    // at position 4 but means 6.
    static const int values[] = {0, 1, 2, 3, 6, 7};
    return lookUpName(name, names, values, 6);
}

int FogModeFromName(const std::string& name)
{
    static const char* const names[] = {"none", "exp", "exp2", "linear"};
    static const int values[] = {0, 1, 2, 3};
    return lookUpName(name, names, values, 4);
}

// Lists the names for levels 1 to `count`, each followed by a space, including the last. A
// non-empty `directory` replaces the path's folder and is joined without a separator, so it must
// bring its own: "lods/" and base name "tree" give "lods/tree_lod1" plus the extension. A count of
// 0 or less gives an empty string.
std::string LodFileNames(const std::string& path, int count, const std::string& directory)
{
    std::string folder, base, extension;
    SplitPath(path, &folder, &base, &extension);
    if (!directory.empty()) folder = directory;
    std::string out;
    for (int i = 1; i <= count; ++i) out += folder + base + "_lod" + std::to_string(i) + extension + " ";
    return out;
}

// Shortens `path` in place to base name plus suffix, dropping its folder, and returns the
// extension so the caller can still use it.
std::string ReplaceWithBaseName(std::string& path, const std::string& suffix)
{
    std::string base, extension;
    SplitPath(path, nullptr, &base, &extension);
    path = base + suffix;
    return extension;
}

bool CopyToClipboard(const std::string& text) { return plat::setClipboardText(text); }

void PasteFromClipboard(std::string& out)
{
    std::string text = plat::getClipboardText();
    // An empty clipboard leaves the caller's text as it was.
    if (!text.empty()) out = std::move(text);
}

// Accepts only a bare file name, so the result always lies directly in the output folder; `path`
// is written only on success. A zero byte is refused because C file functions would cut the name
// there.
bool DebugOutputPath(const std::string& name, std::string& path)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    path = std::string(kDebugOutputFolder) + "/" + name;
    return true;
}

// Each name is followed by a zero byte and a newline, so {"ab", "c"} gives 7 bytes.
std::string NameListBytes(const std::vector<std::string>& names)
{
    std::string bytes;
    for (const std::string& name : names) {
        bytes += name;
        bytes.push_back('\0');
        bytes.push_back('\n');
    }
    return bytes;
}

// Always writes at least three groups, with the first one unpadded and not split further: 512
// becomes "0.000.512" and 12345678901 becomes "12345.678.901".
std::string GroupedAmount(int64_t bytes)
{
    const bool negative = bytes < 0;
    // Magnitude in unsigned arithmetic, so the most negative amount has one too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(bytes) : uint64_t(bytes);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%03llu.%03llu", negative ? "-" : "",
                  (unsigned long long)(magnitude / 1000000u), (unsigned long long)(magnitude / 1000u % 1000u),
                  (unsigned long long)(magnitude % 1000u));
    return buffer;
}

MemoryStatus ReadMemoryStatus()
{
    MemoryStatus status;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    int64_t kib = 0;
    std::string unit;
    int64_t committed = 0;
    // Reads a key and a number, then discards the rest of the line with its unit. The loop ends at
    // the first line without that shape, and a file that cannot be opened leaves the fields at
    // their initial values.
    while (meminfo >> key >> kib) {
        std::getline(meminfo, unit);
        const int64_t bytes = kib * 1024;
        if (key == "MemTotal:") status.totalPhysical = bytes;
        else if (key == "MemAvailable:") status.availablePhysical = bytes;
        else if (key == "SwapTotal:") status.totalPageFile = bytes;
        else if (key == "SwapFree:") status.availablePageFile = bytes;
        else if (key == "CommitLimit:") status.totalVirtual = bytes;
        else if (key == "Committed_AS:") committed = bytes;
    }
    // Computed after the loop so the order of the lines does not matter. Linux can commit more
    // than the limit, hence the floor of 0.
    status.availableVirtual = status.totalVirtual > committed ? status.totalVirtual - committed : 0;
    return status;
}

// `reference` is an earlier reading and may be null, which omits the two difference lines.
// Differences are earlier minus current, so a positive amount means less is available now: 500
// bytes then and 300 now print as "0.000.200".
std::vector<std::string> MemoryReportLines(const std::string& title, const MemoryStatus& status,
                                           const MemoryStatus* reference)
{
    const std::string dashes(81, '-');
    auto line = [](const char* what, int64_t amount) {
        return std::string("----- ") + what + ": " + GroupedAmount(amount) + " bytes -----";
    };
    std::vector<std::string> lines{dashes};
    if (!title.empty()) lines.push_back("----- " + title + " -----");
    lines.push_back(line("total physical memory", status.totalPhysical));
    lines.push_back(line("available physical memory", status.availablePhysical));
    if (reference)
        lines.push_back(line("different from last physical memory", reference->availablePhysical - status.availablePhysical));
    lines.push_back(line("total virtual memory", status.totalVirtual));
    lines.push_back(line("available virtual memory", status.availableVirtual));
    if (reference)
        lines.push_back(line("different from last virtual memory", reference->availableVirtual - status.availableVirtual));
    lines.push_back(line("total page file", status.totalPageFile));
    lines.push_back(line("available page file", status.availablePageFile));
    lines.push_back(dashes);
    return lines;
}

bool GrassDisabledFor(int64_t totalPhysical, int limitMiB)
{
    // The division drops partial mebibytes before the strict comparison: with a limit of 512,
    // exactly 512 MiB gives false, while one byte less counts as 511 and gives true.
    return totalPhysical / 1048576 < int64_t(limitMiB);
}

} // namespace shelltext
