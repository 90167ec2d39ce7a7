/** @file CommandLine.h The start-up command-line parser: switches, options with parameters, positional parameters. */
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/memory/SmartPtr.h"

namespace CLI {

/// Error codes of a parse (0 success). Code 1 is internal: an optional parameter found no value.
enum ResultCode {
    RESULT_OK = 0,
    RESULT_NO_VALUE = 1,
    RESULT_MANDATORY_OPTION_OMITTED = 2,
    RESULT_MANDATORY_PARAMETER_OMITTED = 4,
    RESULT_INCOMPLETE_OPTION = 5,
    RESULT_UNKNOWN_OPTION = 6,
    RESULT_TOO_MANY_PARAMETERS = 7,
};

enum EntryFlags { MANDATORY = 1 };

struct Result {
    int code = RESULT_OK;
    std::string text;
};

/// Base of every declared entry: its text (a description, or a parameter's name) and flags.
class Entry {
public:
    Entry(std::string text, int flags) : text(std::move(text)), flags(flags) {}
    virtual ~Entry() = default;
    virtual bool isNamed() const { return false; }
    /// This entry's fragment of the usage line.
    virtual std::string getUsage() const = 0;
    /// Reads the entry's values at cursor and moves it; switches read nothing.
    virtual Result parseValues(const char*& cursor);

    bool isMandatory() const { return (flags & MANDATORY) != 0; }

    std::string text;
    int flags;
};

/// An entry given as "-x" or "--long".
class NamedEntry : public Entry {
public:
    NamedEntry(std::string shortName, std::string longName, std::string description, int flags)
        : Entry(std::move(description), flags), shortName(std::move(shortName)), longName(std::move(longName))
    {
    }
    bool isNamed() const override { return true; }
    std::string getUsage() const override;

    std::string shortName;
    std::string longName;
};

/// A named entry without values.
class Switch : public NamedEntry {
public:
    using NamedEntry::NamedEntry;
};

/**
 * A value slot named by its text. It takes at most N values in its life: once it holds them,
 * later parses leave it as it is. Values may be double-quoted to hold spaces (no escapes);
 * a value cannot start with '-'.
 */
template <class V, int N>
class Parameter : public Entry {
    static_assert(std::is_same_v<V, std::string>, "parameters hold texts");

public:
    using Entry::Entry;
    std::string getUsage() const override { return isMandatory() ? " " + text : " [" + text + "]"; }
    Result parseValues(const char*& cursor) override;
    /// values[index]; the index must be below getValueCount().
    const V& getValue(unsigned index) const { return values[index]; }
    size_t getValueCount() const { return values.size(); }

    std::vector<V> values;
};

using StringParameter = Parameter<std::string, 1>;

/// A named entry followed by its parameters.
class Option : public NamedEntry {
public:
    using NamedEntry::NamedEntry;
    OCC::SmartPtr<StringParameter> addParameter(const std::string& name, int flags);
    std::string getUsage() const override;
    Result parseValues(const char*& cursor) override;

    std::vector<OCC::SmartPtr<StringParameter>> parameters;
    std::vector<OCC::SmartPtr<StringParameter>> givenParameters;
};

using EntryPtr = OCC::SmartPtr<Entry>;

/**
 * Declares entries, parses one command-line text and answers which entries were given.
 * Errors come back as a false result with errorCode and errorText; nothing is thrown or logged.
 */
class Parser {
public:
    OCC::SmartPtr<Switch> addSwitch(const std::string& shortName, const std::string& longName,
                                    const std::string& description, int flags);
    OCC::SmartPtr<Option> addOption(const std::string& shortName, const std::string& longName,
                                    const std::string& description, int flags);
    /// Files a named entry under "-" + short and "--" + long (a later one replaces an earlier);
    /// any other entry becomes the next positional parameter.
    void addEntry(const EntryPtr& entry);

    bool parse(const char* text);
    bool isSet(const EntryPtr& entry) const;
    /// The usage line, two line breaks and a table of the named entries with descriptions.
    std::string getUsage() const;
    /// The start-up message for the last error: "Unknown option: --x" and the like; empty on success.
    std::string getErrorMessage() const;

    int getErrorCode() const { return errorCode; }
    const std::string& getErrorText() const { return errorText; }

private:
    bool fail(int code, std::string text, bool reset);
    void resetGiven();

    std::map<std::string, EntryPtr> shortNames;
    std::map<std::string, EntryPtr> longNames;
    std::map<std::string, EntryPtr> given;
    std::vector<EntryPtr> positional;
    std::vector<EntryPtr> givenPositional;
    int errorCode = RESULT_OK;
    std::string errorText;
};

}  // namespace CLI
