/** @file ShellText.h Number lists and names as text, path pieces, the clipboard and the memory report of the shell. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shelltext {

/// Fixed notation with six decimals ("0.500000"), whatever the locale.
std::string FormatFloat(float value);
std::wstring FormatFloatW(float value);
/// The values through FormatFloat with the separator between them (none after the last).
std::string JoinFloats(const std::vector<float>& values, const std::string& separator);
std::string IntsToString(const std::vector<int>& values, const std::string& separator);
/// Empties `out` and appends the leading number of each token (0 when a token has none); an empty
/// text changes nothing at all.
void ParseFloats(const std::string& text, std::vector<float>& out, const std::string& delimiters);
/// Appends the leading integer of each token (0 when none; out of range saturates); `out` is not emptied.
void ParseInts(const std::string& text, std::vector<int>& out, const std::string& delimiters);
/// Same length and the same characters with A–Z folded.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
/// Texture filter numbers: "none" 0, "point" 1, "linear" 2, "anisotropic" 3, "pyramidalquad" 6,
/// "gaussianquad" 7, any other name 0. Case is ignored.
int TextureFilterFromName(const std::string& name);
/// Fog modes: "none" 0, "exp" 1, "exp2" 2, "linear" 3, any other name 0.
int FogModeFromName(const std::string& name);
/// "dir/base_lod1.ext dir/base_lod2.ext " for count 2 (each name followed by a blank); the folder
/// is `directory` when given, else the path's own.
std::string LodFileNames(const std::string& path, int count, const std::string& directory);
/// Returns the path's extension (with its dot); the path becomes its base name followed by `suffix`.
std::string ReplaceWithBaseName(std::string& path, const std::string& suffix);

bool CopyToClipboard(const std::string& text);
/// `out` becomes the clipboard's text; unchanged when there is none.
void PasteFromClipboard(std::string& out);

/// The folder under the game root that scripts may write their developer files into.
inline constexpr const char* kDebugOutputFolder = "debug_output";
/**
 * Where a script's file of that name goes: "debug_output/<name>". Scripts come from maps, the
 * console and the pipe, so only a plain file name is taken: empty names, separators, drive
 * letters and "." or ".." give false (nothing may be written).
 */
bool DebugOutputPath(const std::string& name, std::string& path);

/// The names, each followed by one zero byte and a line feed (the developer lists' file format).
std::string NameListBytes(const std::vector<std::string>& names);

/// A byte count grouped by thousands with dots: millions (any digits), then thousands and units of
/// three digits each: 1005003 → "1.005.003", 42 → "0.000.042"; negative amounts get a leading "-".
std::string GroupedAmount(int64_t bytes);

/// The memory figures of one report.
struct MemoryStatus {
    int64_t totalPhysical = 0;
    int64_t availablePhysical = 0;
    int64_t totalVirtual = 0;
    int64_t availableVirtual = 0;
    int64_t totalPageFile = 0;
    int64_t availablePageFile = 0;
};
/// The machine's figures now: physical memory, the commit limit as virtual memory, swap as page file.
MemoryStatus ReadMemoryStatus();
/// The report's log lines; `reference` (the first report) adds the lines of the differences.
std::vector<std::string> MemoryReportLines(const std::string& title, const MemoryStatus& status,
                                           const MemoryStatus* reference);
/// Whether a machine of that much physical memory draws no grass (below `limitMiB` MiB).
bool GrassDisabledFor(int64_t totalPhysical, int limitMiB);

} // namespace shelltext
