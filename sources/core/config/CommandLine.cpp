/** @file CommandLine.cpp Tokenising, value reading and usage text of the command-line parser. */
#include "core/config/CommandLine.h"

#include <algorithm>

namespace CLI {

namespace {

// Reads one command-line text in a single left-to-right pass and answers which entries it named.
// Parser::parse keeps a cursor and chooses an entry by the character it stands on: a dash leads to
// a lookup in the short or long name map, other text goes to the next positional slot. The chosen
// entry's parseValues then moves that same cursor past its values, and the loop goes on from
// there. Entries have to be declared before parse runs; isSet and the error getters describe the
// latest parse.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// ASCII letters and digits only, so a hyphen, an underscore or an equals sign ends an option name.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void skipSpace(const char*& cursor)
{
    while (isSpace(*cursor)) ++cursor;
}

}  // namespace

Result Entry::parseValues(const char*&) { return {}; }

std::string NamedEntry::getUsage() const
{
    return isMandatory() ? " --" + longName : " [--" + longName + "]";
}

template <class V, int N>
Result Parameter<V, N>::parseValues(const char*& cursor)
{
    while (*cursor) {
        // Blanks are skipped before the check for a full slot, so after the last value the cursor
        // already stands on the next token or the end. Option::parseValues relies on this when it
        // looks for a dash.
        skipSpace(cursor);
        if (*cursor == '\0' || *cursor == '-' || values.size() >= static_cast<size_t>(N)) break;
        std::string value;
        // Only a quote at the start of a value groups words: "a b" is one value, but a"b c"
        // becomes two. An unclosed quote runs to the end of the text, and an empty pair of quotes
        // still counts as a value.
        if (*cursor == '"') {
            ++cursor;
            while (*cursor && *cursor != '"') value += *cursor++;
            if (*cursor == '"') ++cursor;
        } else {
            while (*cursor && !isSpace(*cursor)) value += *cursor++;
        }
        values.push_back(std::move(value));
    }
    if (!values.empty()) return {};
    return {isMandatory() ? RESULT_MANDATORY_PARAMETER_OMITTED : RESULT_NO_VALUE, {}};
}

// The body of parseValues is visible in this source file only, so each further combination of V
// and N needs its own instantiation here to link.
template class Parameter<std::string, 1>;

OCC::SmartPtr<StringParameter> Option::addParameter(const std::string& name, int flags)
{
    OCC::SmartPtr<StringParameter> p(new StringParameter(name, flags));
    parameters.push_back(p);
    return p;
}

// An optional option "map" with an optional parameter "file" gives " [--map [file]]"; with both
// mandatory it gives " --map file".
std::string Option::getUsage() const
{
    std::string usage = " ";
    if (!isMandatory()) usage += "[";
    usage += "--" + longName;
    for (const auto& p : parameters) usage += p->getUsage();
    if (!isMandatory()) usage += "]";
    return usage;
}

Result Option::parseValues(const char*& cursor)
{
    givenParameters.clear();
    for (const auto& p : parameters) {
        const Result r = p->parseValues(cursor);
        if (r.code == RESULT_OK)
            givenParameters.push_back(p);
        else if (r.code != RESULT_NO_VALUE)
            return r;
        // Stops before the remaining slots are asked. With two mandatory slots, "--size 10 -x"
        // fills the first and breaks at the dash, so the loop below has to find the second one
        // missing and report its name.
        if (*cursor == '\0' || *cursor == '-') break;
    }
    for (const auto& p : parameters) {
        if (p->isMandatory() && std::find(givenParameters.begin(), givenParameters.end(), p) == givenParameters.end())
            return {RESULT_MANDATORY_PARAMETER_OMITTED, p->text};
    }
    return {};
}

OCC::SmartPtr<Switch> Parser::addSwitch(const std::string& shortName, const std::string& longName,
                                        const std::string& description, int flags)
{
    OCC::SmartPtr<Switch> s(new Switch(shortName, longName, description, flags));
    addEntry(s);
    return s;
}

OCC::SmartPtr<Option> Parser::addOption(const std::string& shortName, const std::string& longName,
                                        const std::string& description, int flags)
{
    OCC::SmartPtr<Option> o(new Option(shortName, longName, description, flags));
    addEntry(o);
    return o;
}

void Parser::addEntry(const EntryPtr& entry)
{
    if (!entry) return;
    if (!entry->isNamed()) {
        positional.push_back(entry);
        return;
    }
    const auto* named = static_cast<const NamedEntry*>(entry.get());
    // Both maps hold the same entry, so either spelling reaches it. Parser::parse takes a single
    // character as the short name, so a longer one is not matched.
    if (!named->shortName.empty()) shortNames["-" + named->shortName] = entry;
    if (!named->longName.empty()) longNames["--" + named->longName] = entry;
}

// Forgets which entries were given, but leaves the values already stored in their parameters.
void Parser::resetGiven()
{
    given.clear();
    givenPositional.clear();
}

// Records the error and returns false so that callers can return its result directly. Without
// reset, isSet still answers for the entries read before the failure.
bool Parser::fail(int code, std::string text, bool reset)
{
    if (reset) resetGiven();
    errorCode = code;
    errorText = std::move(text);
    return false;
}

bool Parser::parse(const char* text)
{
    resetGiven();
    errorCode = RESULT_OK;
    errorText.clear();
    if (!text) text = "";
    size_t nextPositional = 0;
    const char* cursor = text;

    while (*cursor) {
        skipSpace(cursor);
        if (*cursor == '\0') break;
        if (*cursor != '-') {
            if (nextPositional >= positional.size()) return fail(RESULT_TOO_MANY_PARAMETERS, {}, true);
            const EntryPtr& p = positional[nextPositional];
            const Result r = p->parseValues(cursor);
            if (r.code != RESULT_OK) return fail(r.code, r.text, true);
            givenPositional.push_back(p);
            ++nextPositional;
            continue;
        }
        std::string token;
        const std::map<std::string, EntryPtr>* names;
        // Looking ahead stays inside the text: the terminating zero fails the dash or alphanumeric
        // test before a later character is read.
        if (cursor[1] == '-') {
            if (!isAlnum(cursor[2])) return fail(RESULT_INCOMPLETE_OPTION, {}, true);
            const char* end = cursor + 2;
            while (isAlnum(*end)) ++end;
            token.assign(cursor, end);
            cursor = end;
            names = &longNames;
        } else {
            if (!isAlnum(cursor[1])) return fail(RESULT_INCOMPLETE_OPTION, {}, true);
            // A short token is exactly two characters, so "-mfoo" is "-m" followed by foo, which
            // an option can take as its value and a switch leaves for the next positional slot.
            token.assign(cursor, 2);
            cursor += 2;
            names = &shortNames;
        }
        const auto found = names->find(token);
        if (found == names->end()) return fail(RESULT_UNKNOWN_OPTION, token, true);
        const Result r = found->second->parseValues(cursor);
        if (r.code != RESULT_OK) return fail(r.code, r.text, true);
        // The key is the spelling that was typed, which is why isSet tries both names.
        given[token] = found->second;
    }

    // Mandatory entries may stand anywhere in the text, so they are checked only after all of it
    // is read.
    for (const auto* names : {&shortNames, &longNames}) {
        for (const auto& [key, entry] : *names) {
            if (entry->isMandatory() && !isSet(entry))
                return fail(RESULT_MANDATORY_OPTION_OMITTED, static_cast<const NamedEntry*>(entry.get())->longName,
                            false);
        }
    }
    for (const auto& p : positional)
        if (p->isMandatory() && !isSet(p)) return fail(RESULT_MANDATORY_PARAMETER_OMITTED, p->text, false);
    return true;
}

bool Parser::isSet(const EntryPtr& entry) const
{
    if (!entry) return false;
    if (!entry->isNamed())
        return std::find(givenPositional.begin(), givenPositional.end(), entry) != givenPositional.end();
    const auto* named = static_cast<const NamedEntry*>(entry.get());
    return (!named->shortName.empty() && given.count("-" + named->shortName)) ||
           (!named->longName.empty() && given.count("--" + named->longName));
}

std::string Parser::getUsage() const
{
    std::string usage;
    for (const auto& [key, entry] : longNames) usage += entry->getUsage();
    for (const auto& p : positional) usage += p->getUsage();
    usage += "\n\n";

    std::vector<std::pair<std::string, const Entry*>> rows;
    size_t width = 0;
    for (const auto& [key, entry] : longNames) {
        const auto* named = static_cast<const NamedEntry*>(entry.get());
        std::string label = named->shortName.empty() ? std::string() : "-" + named->shortName + ", ";
        label += key;
        width = std::max(width, label.size());
        rows.emplace_back(std::move(label), entry.get());
    }
    for (auto& [label, entry] : rows) {
        // The widest label plus three spaces sets the column: "-m, --map" has 9 characters and
        // "--window" has 8, so both are padded to 12.
        label.resize(width + 3, ' ');
        usage += label + entry->text + "\n";
    }
    return usage;
}

std::string Parser::getErrorMessage() const
{
    switch (errorCode) {
    case RESULT_MANDATORY_OPTION_OMITTED: return "Mandatory option omitted: " + errorText;
    case RESULT_MANDATORY_PARAMETER_OMITTED: return "Mandatory parameter omitted";
    case RESULT_INCOMPLETE_OPTION: return "Incomplete option";
    case RESULT_UNKNOWN_OPTION: return "Unknown option: " + errorText;
    case RESULT_TOO_MANY_PARAMETERS: return "Too many parameters";
    default: return {};
    }
}

}  // namespace CLI
