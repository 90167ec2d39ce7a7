/** @file TextLineFile.cpp Reading and writing the 16-bit line files. */
#include "core/TextLineFile.h"

#include "core/LogStream.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <vector>

namespace core {

// Loads 16-bit little-endian text into memory whole and hands it out line by line, and builds such
// text from wide lines or UTF-8. File and memory input both end in openBytes, which resets the
// reader first, so one reader can be opened again. readLine then moves m_pos through m_units, and
// the helpers at the end turn the open status into a plain yes or no.
TextLineReader::Status TextLineReader::open(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!plat::readFile(path, bytes)) {
        *this = TextLineReader();
        return Status::Missing;
    }
    return openBytes(bytes.data(), bytes.size());
}

TextLineReader::Status TextLineReader::openBytes(const void* data, size_t size)
{
    *this = TextLineReader();
    if (size % 2 != 0) {
        m_problem = "odd length of " + std::to_string(size) + " bytes, not 16-bit text";
        return Status::Damaged;
    }
    m_units = plat::utf16FromLEBytes(data, size);
    return Status::Ok;
}

bool TextLineReader::readLine(std::wstring& line, size_t limit)
{
    line.clear();
    // Only the end of the text gives false; an empty line gives true with line empty.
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
    // The limit counts a terminating zero: 5 keeps at most 4 units, and 0 or 1 keeps none. m_pos
    // is already past the whole line, so the cut part is dropped and not returned by the next
    // call.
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
// A missing file gives false without a log entry; only damaged text is reported.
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
    // The byte-order mark gets a line of its own, so the first entry of lines is the second line
    // of the text.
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
    // A final line break adds no empty line: "a\nb" and "a\r\nb\n" give the same two lines.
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
