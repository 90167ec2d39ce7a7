/** @file StringTable.cpp String tables, text records and the global text look-ups. */
#include "core/text/StringTable.h"

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "core/io/TextLineFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <cstring>
#include <vector>

namespace {

// Loads line files into maps from key to text and answers look-ups in them. Both table classes
// work alike: a load clears the old content, opens a line reader on a file or on bytes in memory
// and hands it to the private read(). CStringTable takes the lines in pairs and folds its keys to
// lower case, while TextRecordTable follows marker lines and keeps keys as spelled. The free
// functions at the end query three global tables, which stay empty until loadGlobalStringTables()
// has run; until then GetString() answers with the key itself.
void logDamaged(const char* where, const std::string& path, const std::string& problem)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << where << ": \"" << path << "\": " << problem;
    OCC::LogStream::endl(log);
}

// Keys are stored as 8-bit (UTF-8) text.
std::string narrowKey(const std::wstring& line)
{
    return WideToNarrow(line);
}

}  // namespace

// --- CStringTable

CStringTable::CStringTable(bool locking) : m_locking(locking)
{
    if (locking) m_lock = std::make_unique<std::mutex>();
}

CStringTable::CStringTable(const char* path, bool locking) : CStringTable(locking)
{
    load(path);
}

// Callers keep the result in a local variable, so the mutex is held until they return. The mutex
// is not recursive: a method holding this lock must not call another one that takes it, which is
// why read() takes none. Without locking, the result is an empty lock that owns nothing.
std::unique_lock<std::mutex> CStringTable::guard() const
{
    return m_lock ? std::unique_lock<std::mutex>(*m_lock) : std::unique_lock<std::mutex>();
}

std::string CStringTable::foldKey(const std::string& key)
{
    std::string folded;
    StringToLowerCopy(key, folded);
    return folded;
}

bool CStringTable::load(const char* path)
{
    auto lock = guard();
    // The old entries go before the file is opened, so a failed load leaves an empty table and not
    // the previous texts.
    m_entries.clear();
    m_path = path ? path : "";
    core::TextLineReader reader;
    if (!core::openLineFile(reader, "CStringTable::load", path)) return false;
    read(reader);
    return true;
}

bool CStringTable::loadBytes(const void* data, size_t size, const char* name)
{
    auto lock = guard();
    m_entries.clear();
    m_path = name ? name : "";
    core::TextLineReader reader;
    if (!core::openLineBytes(reader, "CStringTable::load", m_path.c_str(), data, size)) return false;
    read(reader);
    return true;
}

void CStringTable::read(core::TextLineReader& reader)
{
    std::wstring key, text;
    reader.readLine(key, MAX_LINE + 1);  // the header line
    while (reader.readLine(key, MAX_LINE + 1)) {
        reader.readLine(text, MAX_LINE + 1);
        std::string k = foldKey(narrowKey(key));
        if (k.size() > MAX_LINE) k.resize(MAX_LINE);  // a wide character may take several bytes
        m_entries.emplace(k, Entry{k, text});      // the first of two equal keys stays
    }
    m_modified = false;
}

std::wstring CStringTable::getText(const std::string& key) const
{
    auto lock = guard();
    auto it = m_entries.find(foldKey(key));
    return it == m_entries.end() ? std::wstring() : it->second.text;
}

// An entry whose text is empty gives 0, so callers must test for >= 0, not > 0, to learn whether
// the key exists.
int CStringTable::findText(const std::string& key, std::wstring& out) const
{
    auto lock = guard();
    auto it = m_entries.find(foldKey(key));
    if (it == m_entries.end()) return -2;
    out = it->second.text;
    return static_cast<int>(out.size());
}

int CStringTable::copyText(const std::string& key, wchar_t* buffer, int capacity) const
{
    auto lock = guard();
    auto it = m_entries.find(foldKey(key));
    if (it == m_entries.end()) return -2;
    const std::wstring& t = it->second.text;
    // The terminating zero needs room too: a text of 5 characters fits a capacity of 6, while 5
    // gives -3 and leaves the buffer untouched. The negative test comes before the cast, which
    // would turn -1 into a huge size.
    if (!buffer || capacity < 0 || t.size() + 1 > static_cast<size_t>(capacity)) return -3;
    std::memcpy(buffer, t.data(), t.size() * sizeof(wchar_t));
    buffer[t.size()] = 0;
    return static_cast<int>(t.size());
}

int CStringTable::setText(const std::string& key, const std::wstring& text, bool overwrite)
{
    auto lock = guard();
    const std::string k = foldKey(key);
    auto it = m_entries.find(k);
    if (it == m_entries.end()) {
        m_entries.emplace(k, Entry{k, text});
        m_modified = true;
        return 0;
    }
    // Only a real difference marks the table as modified, so writing the same text again does not
    // make save() rewrite the file. The result is -2 whether or not the text was replaced.
    if (overwrite && it->second.text != text) {
        it->second.text = text;
        m_modified = true;
    }
    return -2;
}

void CStringTable::remove(const std::string& key)
{
    auto lock = guard();
    m_entries.erase(foldKey(key));
    m_modified = true;
}

void CStringTable::assign(const CStringTable& other)
{
    if (&other == this) return;
    EntryMap copy;
    {
        // The other table's lock is released before this table's own is taken. Two threads
        // assigning two tables to each other therefore never hold one lock while waiting for the
        // other.
        auto theirs = other.guard();
        copy = other.m_entries;
    }
    auto lock = guard();
    m_entries = std::move(copy);
}

bool CStringTable::save(const char* path)
{
    if (!path) return false;
    auto lock = guard();
    m_path = path;
    if (!m_modified) return true;
    // All lines are collected and checked in memory first, so an entry refused at the very end
    // still leaves an existing file as it was.
    std::vector<std::wstring> lines;
    lines.reserve(m_entries.size() * 2);
    for (const auto& [k, e] : m_entries) {
        std::wstring key = plat::utf8ToWide(k);
        // load() cuts at MAX_LINE and splits at line breaks: refuse what would not come back.
        if (!core::fitsOnOneLine(key) || !core::fitsOnOneLine(e.text) || key.size() > MAX_LINE ||
            e.text.size() > MAX_LINE || k.empty()) {
            logDamaged("CStringTable::save", path,
                       "entry \"" + k + "\" does not fit on one line of at most " + std::to_string(MAX_LINE) +
                           " characters; nothing written");
            return false;
        }
        lines.push_back(std::move(key));
        lines.push_back(e.text);
    }
    const std::string bytes = core::encodeTextLines(lines);
    if (!plat::writeFile(path, bytes.data(), bytes.size())) {
        logDamaged("CStringTable::save", path, "cannot write the file");
        return false;
    }
    // Cleared only after a successful write; after a failure the table still counts as modified
    // and the next save() tries again.
    m_modified = false;
    return true;
}

std::wstring CStringTable::getLocalizedText(const std::wstring& key)
{
    return GetStringForWideKey(key);
}

std::wstring CStringTable::getLocalizedText(const std::string& key)
{
    return GetString(key);
}

std::wstring CStringTable::getLocalizedTooltip(const std::wstring&)
{
    return std::wstring();
}

std::wstring CStringTable::getLocalizedTooltip(const std::string&)
{
    return std::wstring();
}

// --- TextRecordTable

namespace {
// Markers are compared with the whole line, so one with a trailing blank counts as ordinary text.
const wchar_t* const NEW_REC = L"##NEW_REC##";
const wchar_t* const TEXT_BEGIN = L"##TEXT_BEGIN##";
const wchar_t* const TEXT_END = L"##TEXT_END##";
constexpr size_t RECORD_LINE_LIMIT = 65536;
}  // namespace

void TextRecordTable::clear()
{
    m_titles.clear();
    m_bodies.clear();
}

bool TextRecordTable::load(const char* path)
{
    clear();
    core::TextLineReader reader;
    if (!core::openLineFile(reader, "TextRecordTable::load", path)) return false;
    read(reader, path);
    return true;
}

bool TextRecordTable::loadBytes(const void* data, size_t size, const char* name)
{
    clear();
    core::TextLineReader reader;
    if (!core::openLineBytes(reader, "TextRecordTable::load", name, data, size)) return false;
    read(reader, name);
    return true;
}

// On each pass of the outer loop, "line" holds a line already read but not yet handled, and "have"
// tells whether there is one. The inner loop must keep this true however a body ends: by its end
// marker, by the next record's marker or by the end of the file.
void TextRecordTable::read(core::TextLineReader& reader, const char* path)
{
    std::wstring line, key, title;
    reader.readLine(line, RECORD_LINE_LIMIT);  // the header line
    bool have = reader.readLine(line, RECORD_LINE_LIMIT);
    size_t strayLines = 0;
    while (have) {
        if (line != NEW_REC) {
            // Not where a record begins: skip up to the next record.
            ++strayLines;
            have = reader.readLine(line, RECORD_LINE_LIMIT);
            continue;
        }
        reader.readLine(key, RECORD_LINE_LIMIT);
        reader.readLine(title, RECORD_LINE_LIMIT);
        const std::string k = narrowKey(key);
        std::wstring body;
        // Stays false when the file ends inside a body; the unfinished record is still stored
        // below and the outer loop then stops.
        have = false;
        while (reader.readLine(line, RECORD_LINE_LIMIT)) {
            if (line == TEXT_BEGIN) continue;
            // A record without its end marker ends here. The marker stays in "line", so the outer
            // loop begins the next record with it instead of skipping it as stray.
            if (line == NEW_REC) {
                have = true;
                break;
            }
            if (line == TEXT_END) {
                have = reader.readLine(line, RECORD_LINE_LIMIT);
                break;
            }
            // Every body line gets a break, the last one included: lines "a" and "b" become
            // "a\nb\n". A record without body lines has an empty body.
            body += line;
            body += L'\n';
        }
        // When the title line was already the begin marker, no title is stored; title() then gives
        // null and GetRecordTitle() falls back to the key.
        if (title != TEXT_BEGIN) m_titles.emplace(k, title);  // the first of two equal keys stays
        m_bodies.emplace(k, std::move(body));
    }
    if (strayLines) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "TextRecordTable::load: \"" << path << "\": skipped " << strayLines
            << " line(s) outside records (\"##NEW_REC##\" expected)";
        OCC::LogStream::endl(log);
    }
}

// The pointer refers into the map and is valid only until the next clear() or load.
const std::wstring* TextRecordTable::title(const std::string& key) const
{
    auto it = m_titles.find(key);
    return it == m_titles.end() ? nullptr : &it->second;
}

const std::wstring* TextRecordTable::body(const std::string& key) const
{
    auto it = m_bodies.find(key);
    return it == m_bodies.end() ? nullptr : &it->second;
}

// --- globals

CStringTable& globalStrings()
{
    // Built on the first call, so code running during static initialisation can use it regardless
    // of the order of source files.
    static CStringTable table;
    return table;
}

CStringTable& globalSpecStrings()
{
    static CStringTable table;
    return table;
}

TextRecordTable& globalTextRecords()
{
    static TextRecordTable table;
    return table;
}

void loadGlobalStringTables()
{
    globalStrings().load("Data\\Texts\\strings.st");
    globalSpecStrings().load("Data\\Texts\\SpecStrings.st");
    globalTextRecords().load("Data\\Texts\\texts.stt");
}

std::wstring GetString(const std::string& key)
{
    if (key.empty()) return std::wstring();
    std::wstring text;
    // A key present with an empty text gives that empty text, not the key. The record look-ups
    // below differ: there an empty text also falls back to the key.
    if (globalStrings().findText(key, text) >= 0) return text;
    return StringToWString(key);
}

std::wstring GetStringForWideKey(const std::wstring& key)
{
    if (key.empty()) return std::wstring();
    std::wstring text;
    if (globalStrings().findText(narrowKey(key), text) >= 0) return text;
    // Returns the caller's wide key itself, not one converted to 8-bit form and back.
    return key;
}

std::wstring GetStringW(const wchar_t* key)
{
    return key ? GetStringForWideKey(key) : std::wstring();
}

bool HasString(const std::string& key)
{
    std::wstring text;
    return !key.empty() && globalStrings().findText(key, text) >= 0;
}

std::wstring GetSpecString(const std::string& key, const std::wstring& first, const std::wstring& second,
                           const std::wstring& third)
{
    if (key.empty()) return std::wstring();
    std::wstring text = globalSpecStrings().getText(key);
    const std::pair<const wchar_t*, const std::wstring*> args[] = {
        {L"%arg1%", &first}, {L"%arg2%", &second}, {L"%arg3%", &third}};
    // Each placeholder is replaced once, at its first occurrence: "%arg1% of %arg2%" with "3" and
    // "10" gives "3 of 10". Every search starts again at the beginning, so a "%arg2%" brought in
    // by the first value can be found by the second pass.
    for (const auto& [placeholder, value] : args) {
        const size_t at = text.find(placeholder);
        if (at != std::wstring::npos) text.replace(at, std::wcslen(placeholder), *value);
    }
    return text;
}

std::wstring GetRecordTitle(const std::string& key)
{
    const std::wstring* t = globalTextRecords().title(key);
    return t && !t->empty() ? *t : StringToWString(key);
}

std::wstring GetRecordText(const std::string& key)
{
    const std::wstring* t = globalTextRecords().body(key);
    return t && !t->empty() ? *t : StringToWString(key);
}

bool HasRecordText(const std::string& key)
{
    const std::wstring* t = globalTextRecords().body(key);
    return t && !t->empty();
}
