/** @file TextLineFile.cpp Reading and writing the 16-bit line files. */
#include "core/io/TextLineFile.h"

#include "core/diag/LogStream.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <vector>

namespace core {

TextLineReader::Status TextLineReader::open(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!plat::readFile(path, bytes)) {
        *this = TextLineReader();
        return Status::Missing;
    }
    return openBytes(bytes.data(), bytes.size());
}

namespace {

/// Why bytes cannot be a UTF-16LE line file, or null when they can be. A file
/// saved by an editor as UTF-16BE or UTF-8 would otherwise read as one long
/// header line and load as an empty table without a word.
const char* notUtf16LE(const unsigned char* b, size_t size)
{
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) return "it starts with the byte-order mark of UTF-16BE";
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return "it starts with the byte-order mark of UTF-8";
    bool breaksLE = false, breaksBE = false, breaksBytes = false;
    for (size_t i = 0; i < size; ++i) {
        const bool isBreak = b[i] == '\n' || b[i] == '\r';
        breaksBytes |= isBreak;
        if (isBreak && i % 2 == 0 && i + 1 < size && b[i + 1] == 0) breaksLE = true;
        if (isBreak && i % 2 == 1 && b[i - 1] == 0) breaksBE = true;
    }
    if (breaksLE || !breaksBytes) return nullptr;  // a file of one line has no breaks in any form
    return breaksBE ? "its line breaks are those of UTF-16BE" : "its line breaks are 8-bit ones, as in UTF-8";
}

}  // namespace

TextLineReader::Status TextLineReader::openBytes(const void* data, size_t size)
{
    *this = TextLineReader();
    const char* why = notUtf16LE(static_cast<const unsigned char*>(data), size);
    if (!why && size % 2 != 0) {
        m_problem = "the file is not UTF-16LE text: odd length of " + std::to_string(size) + " bytes";
        return Status::Damaged;
    }
    if (why) {
        m_problem = std::string("the file is not UTF-16LE text: ") + why;
        return Status::Damaged;
    }
    m_units = plat::utf16FromLEBytes(data, size);
    return Status::Ok;
}

bool TextLineReader::readLine(std::wstring& line, size_t limit)
{
    line.clear();
    if (atEnd()) return false;
    const size_t start = m_pos;
    size_t end = start;
    while (end < m_units.size() && m_units[end] != u'\r' && m_units[end] != u'\n') ++end;
    m_pos = end;
    if (m_pos < m_units.size()) {
        // Only the LF of a CR LF pair goes with the CR; a lone CR keeps what follows.
        if (m_units[m_pos] == u'\r' && m_pos + 1 < m_units.size() && m_units[m_pos + 1] == u'\n') ++m_pos;
        ++m_pos;
    }
    ++m_line;
    size_t n = end - start;
    const size_t keep = limit ? limit - 1 : 0;
    if (n > keep) {
        n = keep;
        // Never cut between the two halves of a surrogate pair.
        if (n && (m_units[start + n - 1] & 0xFC00) == 0xD800) --n;
    }
    line = plat::utf16ToWide(std::u16string_view(m_units).substr(start, n));
    return true;
}

namespace {
bool opened(TextLineReader::Status status, const TextLineReader& reader, const char* who, const char* name)
{
    if (status == TextLineReader::Status::Damaged) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << who << ": \"" << name << "\": " << reader.problem();
        OCC::LogStream::endl(log);
    }
    return status == TextLineReader::Status::Ok;
}
}  // namespace

bool openLineFile(TextLineReader& reader, const char* who, const char* path)
{
    return path && opened(reader.open(path), reader, who, path);
}

bool openLineBytes(TextLineReader& reader, const char* who, const char* name, const void* data, size_t size)
{
    return opened(reader.openBytes(data, size), reader, who, name);
}

std::string encodeTextLines(const std::vector<std::wstring>& lines)
{
    std::u16string units = u"\xFEFF\r\n";
    for (const std::wstring& l : lines) {
        units += plat::wideToUtf16(l);
        units += u"\r\n";
    }
    return plat::utf16ToLEBytes(units);
}

std::string encodeTextSource(const std::string& utf8)
{
    std::u16string units = u"\xFEFF";
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        size_t stop = end;
        if (stop > start && utf8[stop - 1] == '\r') --stop;
        units += plat::utf8ToUtf16(std::string_view(utf8).substr(start, stop - start));
        units += u"\r\n";
        start = end + 1;
    }
    return plat::utf16ToLEBytes(units);
}

bool fitsOnOneLine(const std::wstring& text)
{
    return text.find_first_of(L"\r\n") == std::wstring::npos;
}

}  // namespace core
