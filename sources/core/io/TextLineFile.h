/** @file TextLineFile.h The 16-bit line files of the string tables: reading line by line and writing. */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace core {

/**
 * Reads a line file of 16-bit code units (UTF-16LE), one line at a time.
 *
 * A line ends at CR, LF or CR LF; the end of the file ends the last line.
 * No byte-order mark is recognised: it stands in line 1, which every format
 * skips. Lines are handed out as wide text, cut to limit - 1 characters.
 */
class TextLineReader {
public:
    enum class Status { Ok, Missing, Damaged };

    TextLineReader() = default;
    /// Reads units from memory (tests, and the loaders once the file is read).
    explicit TextLineReader(std::u16string units) : m_units(std::move(units)) {}

    /// Reads the whole file. Missing: no such file. Damaged: it is not UTF-16LE
    /// text (an odd number of bytes, the byte-order mark of UTF-16BE or UTF-8,
    /// or line breaks only in one of those forms); problem() says why.
    Status open(const std::string& path);
    /// The same for a file's bytes already in memory.
    Status openBytes(const void* data, size_t size);
    const std::string& problem() const { return m_problem; }

    /// False when no line is left; otherwise the next line, cut to limit - 1 characters.
    bool readLine(std::wstring& line, size_t limit);
    bool atEnd() const { return m_pos >= m_units.size(); }
    /// Number of the line readLine() handed out last (1-based).
    size_t lineNumber() const { return m_line; }

private:
    std::u16string m_units;
    size_t m_pos = 0;
    size_t m_line = 0;
    std::string m_problem;
};

/// Opens a line file for a loader: false when the file is missing (silently)
/// or damaged (an "ERROR" naming who, the file and the problem).
bool openLineFile(TextLineReader& reader, const char* who, const char* path);
/// The same over bytes in memory; name is what the message calls them.
bool openLineBytes(TextLineReader& reader, const char* who, const char* name, const void* data, size_t size);

/// A line file's bytes: a first line holding only a byte-order mark (the line
/// every reader skips), then the lines, each ended by CR LF, in UTF-16LE.
std::string encodeTextLines(const std::vector<std::wstring>& lines);

/// The 16-bit form of a UTF-8 line file, line for line: a byte-order mark
/// before line 1, each line ended by CR LF (a source may end lines with LF or CR LF).
std::string encodeTextSource(const std::string& utf8);

/// True when the text can stand on one line of a line file.
bool fitsOnOneLine(const std::wstring& text);

}  // namespace core
