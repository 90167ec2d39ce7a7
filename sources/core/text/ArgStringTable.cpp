/** @file ArgStringTable.cpp Argument string records: loading, markup and attribute parsing, hyper-text filling. */
#include "core/text/ArgStringTable.h"

#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "core/io/TextLineFile.h"
#include "core/config/ValueText.h"
#include "core/attr/XmlValues.h"

namespace {

// Reads argument string records from tagged lines and turns them into hyper-text elements. load
// and loadBytes clear the table and pass an opened reader to read, which gathers a key, text and
// attributes for addRecord. There the text is split into tokens and tags, and the attributes into
// sections of keys and values. FillHyperTextFromRecord joins the two again: a token that is a tag
// takes its settings from the section of the same name.
constexpr size_t AST_LINE_LIMIT = 16384;

std::string narrow(const std::wstring& text)
{
    return WideToNarrow(text);
}

}  // namespace

// --- HyperTextMarkup

void HyperTextMarkup::parse(const std::wstring& text)
{
    clear();
    std::wstring run;
    auto flush = [&] {
        if (!run.empty()) m_tokens.push_back(run);
        run.clear();
    };
    // "Hello {name}!" gives the tokens "Hello ", "name" and "!", with the tag "name" pointing at
    // index 1.
    for (wchar_t c : text) {
        if (c == L'{') {
            flush();
        } else if (c == L'}') {
            if (!run.empty()) {
                m_tokens.push_back(run);
                // A repeated tag name ends up at its last token, so setTagText changes just that
                // one.
                m_tags[run] = static_cast<uint32_t>(m_tokens.size() - 1);
                run.clear();
            } else if (!m_tokens.empty()) {
                // Empty braces name the token before them.
                m_tags[std::wstring()] = static_cast<uint32_t>(m_tokens.size() - 1);
            }
        } else if (c == L'\n') {
            // Text before the break is stored first, so that the "nl" token lands after it.
            flush();
            m_tokens.push_back(L"nl");
            m_tags[L"nl"] = static_cast<uint32_t>(m_tokens.size() - 1);
        } else {
            run += c;
        }
    }
    // Text after the last brace or line break is still waiting in run.
    flush();
    rebuildText();
}

void HyperTextMarkup::rebuildText()
{
    m_text.clear();
    for (const std::wstring& t : m_tokens) m_text += t;
}

std::wstring HyperTextMarkup::tagText(const std::wstring& name) const
{
    auto it = m_tags.find(name);
    return it != m_tags.end() && it->second < m_tokens.size() ? m_tokens[it->second] : std::wstring();
}

void HyperTextMarkup::setTagText(const std::wstring& name, const std::wstring& text)
{
    auto it = m_tags.find(name);
    if (it == m_tags.end() || it->second >= m_tokens.size()) return;
    // The tag still maps to this index, so the same name can be set again later.
    m_tokens[it->second] = text;
    rebuildText();
}

void HyperTextMarkup::clear()
{
    m_tokens.clear();
    m_tags.clear();
    m_text.clear();
}

// --- HyperTextAttributes

void HyperTextAttributes::parse(const std::wstring& text)
{
    m_sections.clear();
    // "def%color=[red]" stores "red" under section "def", key "color". After the closing bracket
    // the state returns to NAME, so the next pair has to name its section again.
    enum { NAME, KEY, VALUE } state = NAME;
    std::wstring collected, section, key;
    for (wchar_t c : text) {
        switch (state) {
        case NAME:
        case KEY:
            if (state == NAME && c == L'%') {
                section = collected;
                collected.clear();
                state = KEY;
            } else if (state == KEY && c == L'=') {
                key = collected;
                collected.clear();
                state = VALUE;
            } else if (c >= L'0') {
                // Characters that sort before '0' are dropped, so '-' and '.' vanish from section
                // and key names, while letters and '_' stay.
                collected += c;
            }  // blanks, line ends and most punctuation are skipped
            break;
        case VALUE:
            // Inside a value only the brackets are special: '[' is dropped and blanks are kept.
            if (c == L'[') break;
            if (c == L']') {
                // A later pair with the same section and key replaces the earlier value. A value
                // whose closing bracket never comes is not stored.
                m_sections[section][key] = collected;
                collected.clear();
                state = NAME;
            } else {
                collected += c;
            }
            break;
        }
    }
}

std::wstring HyperTextAttributes::get(const std::wstring& section, const std::wstring& key) const
{
    auto s = m_sections.find(section);
    if (s == m_sections.end()) return std::wstring();
    auto k = s->second.find(key);
    return k == s->second.end() ? std::wstring() : k->second;
}

// Tells a missing key from one stored with an empty value; get returns an empty string for both.
bool HyperTextAttributes::has(const std::wstring& section, const std::wstring& key) const
{
    auto s = m_sections.find(section);
    return s != m_sections.end() && s->second.count(key) != 0;
}

void HyperTextAttributes::set(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    m_sections[section][key] = value;
}

// --- ArgStringTable

ArgStringTable::ArgStringTable() : ArgStringTable("Data\\Texts\\argstrings.ast") {}

ArgStringTable::ArgStringTable(const char* path)
{
    load(path);
}

bool ArgStringTable::load(const char* path)
{
    // Cleared before opening, so a failed load leaves an empty table and not the previous records.
    m_records.clear();
    core::TextLineReader reader;
    if (!core::openLineFile(reader, "ArgStringTable::load", path)) return false;
    read(reader, path);
    return true;
}

bool ArgStringTable::loadBytes(const void* data, size_t size, const char* name)
{
    m_records.clear();
    core::TextLineReader reader;
    if (!core::openLineBytes(reader, "ArgStringTable::load", name, data, size)) return false;
    read(reader, name);
    return true;
}

void ArgStringTable::read(core::TextLineReader& reader, const char* path)
{
    std::wstring current, line, text, attributes;
    std::string key;
    size_t strayLines = 0, strayLine = 0;
    reader.readLine(line, AST_LINE_LIMIT);  // the header line
    // current holds the tag that selects the branch. It stays on a begin tag while each pass
    // consumes one line of that block, and moves on at the end tag.
    while (!reader.atEnd()) {
        if (current.empty()) {
            // Blank lines between the parts of a record are skipped; a record's
            // text and attributes are reset only where a new record starts.
            reader.readLine(current, AST_LINE_LIMIT);
        } else if (current == L"##NEW_REC##") {
            reader.readLine(line, AST_LINE_LIMIT);
            std::string k = narrow(line);
            key = StringToLower(k);
            text.clear();
            attributes.clear();
            reader.readLine(current, AST_LINE_LIMIT);
        } else if (current == L"##TEXT_BEGIN##") {
            reader.readLine(line, AST_LINE_LIMIT);
            if (line == L"##TEXT_END##") {
                reader.readLine(current, AST_LINE_LIMIT);
            } else {
                // Lines "a" and "b" become "a\nb", and the markup parser later turns that break
                // into an "nl" token. Empty lines before the first text add nothing, since text is
                // still empty.
                if (!text.empty()) text += L'\n';
                text += line;
            }
        } else if (current == L"##ATTRIBUTES_BEGIN##") {
            reader.readLine(line, AST_LINE_LIMIT);
            if (line == L"##ATTRIBUTES_END##") {
                // A record is stored only here, at the end of its attribute block; one without
                // such a block is discarded when the next record starts.
                addRecord(key, text, attributes);
                text.clear();
                attributes.clear();
                // An empty current sends the next pass to the branch that fetches a new line.
                current.clear();
            } else {
                // Lines are joined with nothing between them, so a value split over two lines runs
                // together.
                attributes += line;
            }
        } else {
            // A line that is none of the tags where one is expected.
            if (!strayLines++) strayLine = reader.lineNumber();
            reader.readLine(current, AST_LINE_LIMIT);
        }
    }
    if (strayLines) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "ArgStringTable::load: \"" << path << "\": skipped " << strayLines
            << " line(s) where a tag line was expected, the first at line " << strayLine;
        OCC::LogStream::endl(log);
    }
}

void ArgStringTable::addRecord(const std::string& key, const std::wstring& text, const std::wstring& attributes)
{
    // Stored by the lower-case key, as the file's records: findRecord looks them up that way.
    std::string k;
    StringToLowerCopy(key, k);
    // A repeated key reuses its record, and since both parse calls clear the old contents, the
    // last one read wins.
    ArgStringRecord& r = m_records[k];
    r.markup.parse(text);
    r.attributes.parse(attributes);
}

const ArgStringRecord& ArgStringTable::findRecord(const std::string& key) const
{
    // Static, so the reference returned for an unknown key stays valid after the call.
    static const ArgStringRecord empty;
    std::string k;
    StringToLowerCopy(key, k);
    auto it = m_records.find(k);
    return it == m_records.end() ? empty : it->second;
}

void ArgStringTable::fillHyperText(gui_elements::HyperTextTarget& element, const std::string& key) const
{
    // An unknown key yields a record without tokens, and the element then receives nothing.
    const ArgStringRecord& r = findRecord(key);
    FillHyperTextFromRecord(element, r.markup, r.attributes, false, Colour(1, 1, 1, 1));
}

// --- filling

void FillHyperTextFromRecord(gui_elements::HyperTextTarget& element, const HyperTextMarkup& record,
                             const HyperTextAttributes& attributes, bool useGivenColour, const Colour& colour)
{
    const std::wstring def = L"def";
    Colour recordColour = colour;
    // fillHyperText passes false, so its white is replaced here by the colour in the "def"
    // section.
    if (!useGivenColour) recordColour = StringToColour(narrow(attributes.get(def, L"color")));
    const std::string font = narrow(attributes.get(def, L"font"));
    const int tab = static_cast<int>(core::textToLong(narrow(attributes.get(def, L"tab"))));
    const int indent = static_cast<int>(core::textToLong(narrow(attributes.get(def, L"ind"))));
    const std::string shadow = narrow(attributes.get(def, L"shadow"));
    const std::vector<std::wstring>& tokens = record.tokens();
    if (tab != 0 && !tokens.empty()) element.addTab(tab);
    for (const std::wstring& token : tokens) {
        // The token's text is what is looked up, so a plain run spelled like a tag name is treated
        // as that tag.
        if (!record.hasTag(token)) {
            element.addText(std::string(), token, font, std::string(), recordColour.getAsARGB(), indent, shadow);
            continue;
        }
        if (token == L"nl") {
            element.addLineBreak();
            continue;
        }
        const std::string slot = narrow(token);
        // A picture takes precedence: the text and ids_string of the same section are then not
        // read.
        if (attributes.has(token, L"picture")) {
            gui_elements::ht_elem::HTPicShift* pic = element.addPicture(
                slot, narrow(attributes.get(token, L"picture")), std::string(),
                static_cast<int>(core::textToLong(narrow(attributes.get(token, L"picwidth")))),
                static_cast<int>(core::textToLong(narrow(attributes.get(token, L"picheight")))));
            if (pic) {
                pic->shiftX = static_cast<float>(core::textToDouble(narrow(attributes.get(token, L"shift_x"))));
                pic->shiftY = static_cast<float>(core::textToDouble(narrow(attributes.get(token, L"shift_y"))));
            }
            continue;
        }
        // Font and colour fall back to the "def" values when the tag's own section has none.
        const std::string slotFont = attributes.has(token, L"font") ? narrow(attributes.get(token, L"font")) : font;
        const Colour slotColour = attributes.has(token, L"color")
                                      ? StringToColour(narrow(attributes.get(token, L"color")))
                                      : recordColour;
        // The tag's own text comes first, then the string table entry named by ids_string, then
        // the tag name itself, so "{name}" without attributes shows "name".
        std::wstring text;
        if (attributes.has(token, L"text"))
            text = attributes.get(token, L"text");
        else if (attributes.has(token, L"ids_string"))
            text = GetString(narrow(attributes.get(token, L"ids_string")));
        else
            text = token;
        // The slot carries the tag name, whereas plain runs are added with an empty one. The
        // shadow is read from the tag's section alone.
        element.addText(slot, text, slotFont, std::string(), slotColour.getAsARGB(), indent,
                        narrow(attributes.get(token, L"shadow")));
    }
    if (!tokens.empty()) element.addLineBreak();
}
