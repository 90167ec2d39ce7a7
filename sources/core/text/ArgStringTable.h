/** @file ArgStringTable.h Rich-text records with named slots ("argstrings.ast") and their hyper-text filler. */
#pragma once

#include "core/maths/Colour.h"
#include "core/text/HyperTextTarget.h"
#include "core/memory/Singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core {
class TextLineReader;
}

/**
 * A record's text cut into tokens: plain runs, "{slot}" names and "nl" for
 * each line break, with an index from each slot name to its token.
 */
class HyperTextMarkup {
public:
    HyperTextMarkup() = default;
    explicit HyperTextMarkup(const std::wstring& text) { parse(text); }

    void parse(const std::wstring& text);
    void rebuildText();
    bool hasTag(const std::wstring& name) const { return m_tags.count(name) != 0; }
    /// The token of the tag, or the empty text.
    std::wstring tagText(const std::wstring& name) const;
    /// Replaces the token of an existing tag; nothing for an absent one.
    void setTagText(const std::wstring& name, const std::wstring& text);
    void clear();

    const std::vector<std::wstring>& tokens() const { return m_tokens; }
    const std::map<std::wstring, uint32_t>& tags() const { return m_tags; }
    const std::wstring& text() const { return m_text; }

private:
    std::vector<std::wstring> m_tokens;
    std::map<std::wstring, uint32_t> m_tags;
    std::wstring m_text;  ///< all tokens joined
};

/// Entries "section%key=[value]" of a record's attribute block.
class HyperTextAttributes {
public:
    HyperTextAttributes() = default;
    explicit HyperTextAttributes(const std::wstring& text) { parse(text); }

    void parse(const std::wstring& text);
    std::wstring get(const std::wstring& section, const std::wstring& key) const;  ///< empty when absent
    bool has(const std::wstring& section, const std::wstring& key) const;
    bool hasSection(const std::wstring& section) const { return m_sections.count(section) != 0; }
    void set(const std::wstring& section, const std::wstring& key, const std::wstring& value);

private:
    std::map<std::wstring, std::map<std::wstring, std::wstring>> m_sections;
};

struct ArgStringRecord {
    HyperTextMarkup markup;
    HyperTextAttributes attributes;
};

/**
 * The argument string records by lower-case key; a later record of the same
 * key replaces the earlier one. Created once by start-up, read-only after.
 * Owns: its records. Lifetime: one instance, registered by the singleton base.
 */
class ArgStringTable : public OCC::Singleton<ArgStringTable> {
public:
    /// Becomes the instance and loads "Data\Texts\argstrings.ast".
    ArgStringTable();
    /// Becomes the instance and loads the given file (tests, tools).
    explicit ArgStringTable(const char* path);
    /// False when the file cannot be read (the table stays empty).
    bool load(const char* path);
    bool loadBytes(const void* data, size_t size, const char* name);
    void addRecord(const std::string& key, const std::wstring& text, const std::wstring& attributes);
    /// The record, or a shared empty record for an absent key.
    const ArgStringRecord& findRecord(const std::string& key) const;
    /// Fills the element from the record of the key, in the record's own colour.
    void fillHyperText(gui_elements::HyperTextTarget& element, const std::string& key) const;

    size_t size() const { return m_records.size(); }

private:
    void read(core::TextLineReader& reader, const char* name);
    std::map<std::string, ArgStringRecord> m_records;
};

/// Adds the record's runs, slots, pictures and line breaks to the element.
/// With useGivenColour false the colour is the record's "def"/"color".
void FillHyperTextFromRecord(gui_elements::HyperTextTarget& element, const HyperTextMarkup& record,
                             const HyperTextAttributes& attributes, bool useGivenColour, const Colour& colour);
