/** @file StringTable.h The player's texts: string tables, the text record file and the global look-ups. */
#pragma once

#include "core/text/StringInterface.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace core {
class TextLineReader;
}

/**
 * Texts by key, loaded from a 16-bit line file: line 1 is a header, then a
 * key line and a text line per entry. Keys are compared after folding A-Z to
 * lower case; the first of two equal keys wins.
 *
 * save() writes the same line form that load() reads, so a saved table
 * loads back unchanged.
 *
 * Owns: its entries. A table made with locking guards every operation with
 * its own mutex for the whole operation; the global tables need none (they
 * are filled at start-up and only read afterwards).
 */
class CStringTable : public gui_types::StringInterface {
public:
    struct Entry {
        std::string key;    ///< lower case
        std::wstring text;
    };
    using EntryMap = std::map<std::string, Entry>;

    /// Lines and keys are cut to this many characters.
    static constexpr size_t MAX_LINE = 999;

    explicit CStringTable(bool locking = false);
    CStringTable(const char* path, bool locking = false);

    /// Replaces every entry by the file's. False (table empty) for a null
    /// path, a missing file or a damaged one; a damaged file is logged.
    bool load(const char* path);
    /// The same for a file's bytes in memory; name is used in messages only.
    bool loadBytes(const void* data, size_t size, const char* name);
    /// The text, or the empty text.
    std::wstring getText(const std::string& key) const;
    /// The text's length with the text in out; -2 when the key is absent (out unchanged).
    int findText(const std::string& key, std::wstring& out) const;
    /// The text and a zero in buffer; -2 absent, -3 when capacity (in characters) is too small.
    int copyText(const std::string& key, wchar_t* buffer, int capacity) const;
    /// 0 when added; -2 when the key was there (replaced only with overwrite).
    int setText(const std::string& key, const std::wstring& text, bool overwrite);
    void remove(const std::string& key);
    /// Every entry in key order. Not for tables other threads change.
    const EntryMap& entries() const { return m_entries; }
    void assign(const CStringTable& other);
    /// Stores the path and, when the table changed since it was loaded or
    /// saved, writes it in the line form. Refuses (false, logged, nothing
    /// written) entries that one line cannot hold. True when nothing needed writing.
    bool save(const char* path);

    const std::string& path() const { return m_path; }
    bool modified() const { return m_modified; }

    /// Lower-cases A-Z, the key form of every look-up.
    static std::string foldKey(const std::string& key);

    // gui_types::StringInterface: always the global "strings.st" table.
    std::wstring getLocalizedText(const std::wstring& key) override;
    std::wstring getLocalizedText(const std::string& key) override;
    std::wstring getLocalizedTooltip(const std::wstring& key) override;
    std::wstring getLocalizedTooltip(const std::string& key) override;

private:
    std::unique_lock<std::mutex> guard() const;
    void read(core::TextLineReader& reader);

    EntryMap m_entries;
    std::string m_path;
    bool m_modified = false;
    bool m_locking = false;
    mutable std::unique_ptr<std::mutex> m_lock;  ///< only with locking
};

/**
 * Records of a title line and a body of several lines, by case-sensitive key:
 * "##NEW_REC##", key, title (or "##TEXT_BEGIN##" when there is none), body
 * lines, "##TEXT_END##". The first of two equal keys wins.
 */
class TextRecordTable {
public:
    /// Replaces the records by the file's; false when it cannot be read.
    bool load(const char* path);
    bool loadBytes(const void* data, size_t size, const char* name);
    void clear();

    bool hasTitle(const std::string& key) const { return m_titles.count(key) != 0; }
    const std::wstring* title(const std::string& key) const;
    const std::wstring* body(const std::string& key) const;
    const std::map<std::string, std::wstring>& bodies() const { return m_bodies; }

private:
    void read(core::TextLineReader& reader, const char* name);
    std::map<std::string, std::wstring> m_titles;
    std::map<std::string, std::wstring> m_bodies;
};

/// The global tables, empty until loadGlobalStringTables() fills them.
CStringTable& globalStrings();      ///< "Data\Texts\strings.st"
CStringTable& globalSpecStrings();  ///< "Data\Texts\SpecStrings.st"
TextRecordTable& globalTextRecords();  ///< "Data\Texts\texts.stt"

/// Loads the three global tables from the game root, in the order strings.st,
/// SpecStrings.st, texts.stt. Called once by start-up, before anything asks
/// for a text; a missing file leaves its table empty (keys show instead).
void loadGlobalStringTables();

/// strings.st: the empty text for an empty key, the key itself when absent.
std::wstring GetString(const std::string& key);
std::wstring GetStringForWideKey(const std::wstring& key);
std::wstring GetStringW(const wchar_t* key);  ///< null gives the empty text
bool HasString(const std::string& key);
/// SpecStrings.st with the first "%arg1%", "%arg2%", "%arg3%" replaced in turn;
/// the empty text for an empty or absent key.
std::wstring GetSpecString(const std::string& key, const std::wstring& first, const std::wstring& second,
                           const std::wstring& third);
/// texts.stt (keys are case-sensitive); the key itself when absent or empty.
std::wstring GetRecordTitle(const std::string& key);
std::wstring GetRecordText(const std::string& key);
bool HasRecordText(const std::string& key);  ///< false for an empty body too
