/** @file TextLineFile.cpp Reading and writing the 16-bit line files. */
#include "core/TextLineFile.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <vector>

namespace core {

TextLineReader::Status TextLineReader::open(const std::string& path)
{
    m_units.clear();
    m_pos = 0;
    m_line = 0;
    m_problem.clear();
    std::vector<uint8_t> bytes;
    if (!plat::readFile(path, bytes)) return Status::Missing;
    if (bytes.size() % 2 != 0) {
        m_problem = "odd length of " + std::to_string(bytes.size()) + " bytes, not 16-bit text";
        return Status::Damaged;
    }
    m_units = plat::utf16FromLEBytes(bytes.data(), bytes.size());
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

std::string encodeTextLines(const std::vector<std::wstring>& lines)
{
    std::u16string units = u"\xFEFF\r\n";
    for (const std::wstring& l : lines) {
        units += plat::wideToUtf16(l);
        units += u"\r\n";
    }
    return plat::utf16ToLEBytes(units);
}

bool fitsOnOneLine(const std::wstring& text)
{
    return text.find_first_of(L"\r\n") == std::wstring::npos;
}

}  // namespace core
