/** @file CVar.cpp The variable registry, value parsing and configuration texts. */
#include "core/config/CVar.h"

#include "core/io/FileWriter.h"
#include "core/config/Lexer.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace {

// Keeps named configuration variables in one registry, parses text into them according to their
// type, and loads and saves them as configuration text. CVar_Register creates a record and places
// it in a name-sorted index, which the lookups search by halving. The loader takes a name from the
// lexer, finds its variable and passes scalar and string values to setFromText, which stores the
// value and runs the callback. Variables must be registered before a configuration is loaded,
// because the loader skips names it does not know. Saving walks the index, so the text comes out
// in name order.
struct Registry {
    std::deque<CVar> records;   // stable addresses; owners keep pointers
    std::vector<CVar*> index;   // sorted by strcmp of the names
};

Registry& registry()
{
    static Registry r;  // built on first use: registration order of initialisers does not matter
    return r;
}

// Gives the first entry whose name is not less than the given one, which is both the place of a
// match and the place to insert. The order is that of strcmp, so case counts; the index must stay
// sorted this way for the search to work.
std::vector<CVar*>::iterator lowerBound(Registry& r, const char* name)
{
    return std::lower_bound(r.index.begin(), r.index.end(), name,
                            [](const CVar* v, const char* n) { return std::strcmp(v->name, n) < 0; });
}

// Locale-independent scanning with the leniency of sscanf: leading blanks and a '+' are allowed.
const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    return p;
}

// Moves p past the number and sets out only on success, so a caller can read a row of numbers by
// calling again and keeps its old value on failure.
bool scanFloat(const char*& p, float& out)
{
    const char* q = skipBlanks(p);
    // from_chars does not accept a leading '+', so it is stepped over. Before a '-' it is left in
    // place, which makes "+-5" fail instead of reading as -5.
    if (*q == '+' && q[1] != '-') ++q;
    const char* end = q + std::strlen(q);
    float v;
    auto r = std::from_chars(q, end, v, std::chars_format::general);
    if (r.ec != std::errc()) return false;
    out = v;
    p = r.ptr;
    return true;
}

// Reading stops at the first character that does not belong to an integer, so "12.7" gives 12. A
// number outside the int range fails and leaves out alone.
bool scanInt(const char* p, int& out)
{
    const char* q = skipBlanks(p);
    if (*q == '+' && q[1] != '-') ++q;
    int v;
    auto r = std::from_chars(q, q + std::strlen(q), v);
    if (r.ec != std::errc()) return false;
    out = v;
    return true;
}

bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    // At least one text has ended here; they are equal only if both have, so "yes" does not match
    // "yesterday".
    return *a == *b;
}

void logWarning(idLexer& lexer, const std::string& what)
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "CVar_LoadFromLexer: \"" << lexer.GetFileName() << "\" line " << lexer.GetLineNum() << ": " << what;
    OCC::LogStream::endl(log);
}

} // namespace

// Registering a known name returns the existing record with its current value, flags and
// description; the new default is not applied. Null name, default and description are treated as
// empty texts.
CVar* CVar_Register(const char* name, int type, const char* defaultText, uint32_t flags, const char* description)
{
    Registry& r = registry();
    if (!name) name = "";
    auto at = lowerBound(r, name);
    if (at != r.index.end() && std::strcmp((*at)->name, name) == 0) {
        if ((*at)->type != type) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "CVar_Register: \"" << name << "\" registered again with type " << type << " (it has type "
                << (*at)->type << "); the first registration stays";
            OCC::LogStream::endl(log);
        }
        return *at;
    }
    CVar& v = r.records.emplace_back();
    v.ownName = name;
    v.ownDescription = description ? description : "";
    // name and description point into the record's own strings, so a record must not be moved or
    // copied as it is, nor ownName changed later. The deque keeps its elements in place when more
    // are added at the end.
    v.name = v.ownName.c_str();
    v.description = v.ownDescription.c_str();
    v.type = type;
    v.flags = flags;
    v.setFromText(defaultText ? defaultText : "");
    // The position found above still holds, as the index has not changed since. Inserting there
    // keeps the order: "b" goes before "c" in a list of "a" and "c".
    r.index.insert(at, &v);
    return &v;
}

CVar* CVar_Find(const char* name)
{
    Registry& r = registry();
    if (!name) return nullptr;
    auto at = lowerBound(r, name);
    return (at != r.index.end() && std::strcmp((*at)->name, name) == 0) ? *at : nullptr;
}

// Names sharing a prefix lie side by side in the sorted index, so if there are any, the first is
// the one lowerBound finds. An empty prefix matches the first variable of all.
CVar* CVar_FindByPrefix(const char* prefix)
{
    Registry& r = registry();
    if (!prefix) return nullptr;
    size_t n = std::strlen(prefix);
    auto at = lowerBound(r, prefix);
    return (at != r.index.end() && std::strncmp((*at)->name, prefix, n) == 0) ? *at : nullptr;
}

int CVar_Count() { return int(registry().index.size()); }

// Positions follow name order, so registering another variable can shift them; keep the pointer,
// not the number. A position out of range gives null.
CVar* CVar_At(int i)
{
    Registry& r = registry();
    return (i >= 0 && size_t(i) < r.index.size()) ? r.index[size_t(i)] : nullptr;
}

// Parses by the variable's type. Numbers that cannot be read leave the old value, yet the callback
// at the end runs all the same, so it must not take a call as proof of a change.
void CVar::setFromText(const char* text)
{
    if (!text) text = "";
    switch (type) {
    case CVAR_STRING:
        stringValue = text;
        break;
    case CVAR_BOOL: {
        static const char* const yes[] = {"1", "yes", "yeah", "yep", "true"};
        // False unless one of the words matches in full, ignoring case; unlike the number types,
        // unknown text does not keep the old value.
        value.b = false;
        for (const char* y : yes)
            if (equalsIgnoringCase(text, y)) value.b = true;
        break;
    }
    case CVAR_INT: {
        int v;
        if (scanInt(text, v)) value.i = v;
        break;
    }
    case CVAR_FLOAT: {
        const char* p = text;
        float v;
        if (scanFloat(p, v)) value.f[0] = v;
        break;
    }
    case CVAR_VEC3:
    case CVAR_VEC4: {
        // Like sscanf: the numbers read before the first failure are stored.
        int n = type == CVAR_VEC3 ? 3 : 4;
        const char* p = text;
        // Each successful scan moves p on to the next number. For a three-part vector, "1 2 x"
        // sets the first two components and leaves the third as it was.
        for (int k = 0; k < n; ++k) {
            float v;
            if (!scanFloat(p, v)) break;
            value.f[k] = v;
        }
        break;
    }
    default:
        break;
    }
    if (callback) callback->call(this);
}

// Stores the text without looking at the type or parsing it; setFromText is the way to set a
// variable of another type from text.
void CVar::setString(const std::string& text)
{
    stringValue = text;
    if (callback) callback->call(this);
}

void CVar::setInt(int v)
{
    value.i = v;
    value.b = v != 0;
    if (callback) callback->call(this);
}

void CVar::setCallback(void (*fn)(CVar*), bool callNow)
{
    // callback points at a member of this same record, another reason the record must stay at its
    // address. A null function removes the callback.
    simpleCallback.function = fn;
    callback = fn ? &simpleCallback : nullptr;
    // Calling at once lets an owner take over the present value through the same path as later
    // changes.
    if (callNow && callback) callback->call(this);
}

// Floats are rounded to three decimals, so 0.12345 becomes "0.123" and is loaded back as that. The
// "true" and "false" of a boolean are read back correctly by setFromText.
std::string CVar::getValueText() const
{
    char buf[160];
    switch (type) {
    case CVAR_STRING: return stringValue;
    case CVAR_BOOL: return value.b ? "true" : "false";
    case CVAR_INT: std::snprintf(buf, sizeof buf, "%d", value.i); return buf;
    case CVAR_FLOAT: std::snprintf(buf, sizeof buf, "%.3f", double(value.f[0])); return buf;
    case CVAR_VEC3:
        std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f", double(value.f[0]), double(value.f[1]), double(value.f[2]));
        return buf;
    case CVAR_VEC4:
        std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f", double(value.f[0]), double(value.f[1]),
                      double(value.f[2]), double(value.f[3]));
        return buf;
    default: return std::string();
    }
}

namespace {

/// The whole number an integer variable gets from a number token (a float one is
/// truncated, "1e3" giving 1000), or false when it lies outside the int range.
bool integerOfToken(const LexToken& token, int& out)
{
    double v = 0;
    const char* b = token.text.c_str();
    const char* e = b + token.text.size();
    if (b < e && *b == '+') ++b;
    if (std::from_chars(b, e, v, std::chars_format::general).ec != std::errc()) return false;
    // Truncating before the range check lets 2147483647.9 through as 2147483647; -3.7 becomes -3.
    v = std::trunc(v);
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused too. Converting an out-of-range double to int would be undefined.
    if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max()))) return false;
    out = int(v);
    return true;
}

/// Lets the file's numbers carry exponents ("1e-05", "2E+2") while the loader runs.
struct ExponentsAllowed {
    idLexer& lexer;
    int flags;
    // The old flags are saved before the new ones are set, and the destructor puts them back on
    // each way out of the loader. Copying is deleted because a copy's destructor would restore
    // them too early.
    explicit ExponentsAllowed(idLexer& l) : lexer(l), flags(l.GetFlags()) { lexer.SetFlags(flags | LEXFL_ALLOWEXPONENTS); }
    ~ExponentsAllowed() { lexer.SetFlags(flags); }
    ExponentsAllowed(const ExponentsAllowed&) = delete;
    ExponentsAllowed& operator=(const ExponentsAllowed&) = delete;
};

} // namespace

int CVar_LoadFromLexer(idLexer& lexer)
{
    ExponentsAllowed exponents(lexer);
    LexToken token;
    int warnings = lexer.WarningCount();
    // Comment warnings (nested or unterminated) are reported, the load goes on.
    auto reportWarnings = [&] {
        // Compares counts to see whether the last read added a warning; the count taken at the
        // start keeps older ones from being logged again. Several from one read show up as the
        // latest message alone.
        if (lexer.WarningCount() != warnings) logWarning(lexer, lexer.GetLastMessage());
        warnings = lexer.WarningCount();
    };
    while (lexer.HasMoreText()) {
        // An error may already stand in the lexer, so the state before the read is kept to tell a
        // new failure from plain end of text.
        bool hadError = lexer.HadError();
        bool read = lexer.ReadToken(&token);
        reportWarnings();
        if (!read) {
            if (lexer.HadError() && !hadError)
                logWarning(lexer, lexer.GetLastMessage() + "; the rest of the file is ignored");
            break;  // otherwise only blanks and comments were left
        }
        // After a value the loop expects a name, wherever it stands. In "size 1 2" with an integer
        // variable, the 2 lands here and ends the load.
        if (token.type != TT_NAME) {
            logWarning(lexer, "expected a variable name but found '" + token.text + "'; the rest of the file is ignored");
            break;
        }
        CVar* v = CVar_Find(token.text.c_str());
        if (!v) {
            logWarning(lexer, "unknown variable \"" + token.text + "\"; line skipped");
            if (!lexer.SkipRestOfLine()) break;
            continue;
        }
        if (v->type == CVAR_VEC3 || v->type == CVAR_VEC4) {
            int n = v->type == CVAR_VEC3 ? 3 : 4;
            // Components are gathered aside and stored only when all have been read, so too few
            // numbers leave the vector whole. setFromText, by contrast, keeps the leading ones.
            float f[4] = {0, 0, 0, 0};
            int got = 0;
            for (; got < n; ++got) {
                if (!lexer.ReadToken(&token)) break;
                if (token.type != TT_NUMBER) {
                    lexer.UnreadToken();
                    break;
                }
                // floatvalue is read only after computeNumber has been called on the token.
                token.computeNumber();
                f[got] = token.floatvalue;
            }
            if (got < n) {
                logWarning(lexer, "\"" + std::string(v->name) + "\" needs " + std::to_string(n) +
                                      " numbers; value unchanged, line skipped");
                if (!lexer.SkipRestOfLine()) break;
                continue;
            }
            // Stored without the change callback: owners read vectors when they start.
            for (int k = 0; k < n; ++k) v->value.f[k] = f[k];
            continue;
        }
        // A value must start on the line of its name. A token from a later line is most likely the
        // next variable's name, so it is put back below and read again as such.
        int lineOfName = lexer.GetLineNum();
        bool hadErrorBefore = lexer.HadError();
        read = lexer.ReadToken(&token);
        reportWarnings();
        if (!read && lexer.HadError() && !hadErrorBefore) {
            logWarning(lexer, lexer.GetLastMessage() + "; the rest of the file is ignored");
            break;
        }
        if (!read || lexer.GetLineNum() != lineOfName) {
            if (lexer.GetLineNum() != lineOfName) lexer.UnreadToken();
            logWarning(lexer, "\"" + std::string(v->name) + "\" has no value");
            if (!lexer.HasMoreText() || lexer.HadError()) break;
            continue;
        }
        // Only integers and floats insist on a number token; strings and booleans take the text of
        // whatever token follows.
        if ((v->type == CVAR_INT || v->type == CVAR_FLOAT) && token.type != TT_NUMBER) {
            logWarning(lexer, "\"" + std::string(v->name) + "\" expects a number but found '" + token.text +
                                  "'; value unchanged");
            continue;
        }
        if (v->type == CVAR_INT) {
            int whole = 0;
            if (!integerOfToken(token, whole)) {
                logWarning(lexer, "\"" + std::string(v->name) + "\" value " + token.text +
                                      " is outside the integer range; value unchanged");
                continue;
            }
            // The number goes back through text so that setFromText stores it and runs the
            // callback. Passing the token's own text would stop at the exponent: "1e3" would give
            // 1 where this gives 1000.
            v->setFromText(std::to_string(whole));
            continue;
        }
        v->setFromText(token.text);
    }
    // The result is 1 even when the load stopped early; problems show only in the log.
    return 1;
}

int CVar_LoadText(const char* text, size_t length, const char* name)
{
    // The lexer takes an int length, so a longer text is cut at the largest int instead of
    // wrapping to a negative length.
    idLexer lexer(text, int(std::min<size_t>(length, 0x7FFFFFFF)), name);
    return CVar_LoadFromLexer(lexer);
}

// 0 means the file could not be read. Trouble inside the text is logged but still gives 1.
int CVar_LoadFile(const char* fileName)
{
    std::string text;
    if (!plat::readFile(fileName, text)) return 0;
    CVar_LoadText(text.data(), text.size(), fileName);
    return 1;
}

// A variable is written when it shares at least one flag bit with filter. Each line holds name,
// tab, value and the description as a trailing comment; a float of 0.5 appears as 0.500.
std::string CVar_WriteConfigText(uint32_t filter)
{
    std::string out;
    for (CVar* v : registry().index) {
        if (!(v->flags & filter)) continue;
        out += v->name;
        out += '\t';
        // Strings are quoted so that blanks inside them stay part of one token when loaded.
        if (v->type == CVAR_STRING) {
            out += '"';
            out += v->stringValue;
            out += '"';
        } else {
            out += v->getValueText();
        }
        out += "\t\t// ";
        out += v->description;
        out += '\n';
    }
    return out;
}

bool CVar_SaveFile(const char* fileName, uint32_t filter)
{
    std::string text = CVar_WriteConfigText(filter);
    core::FileWriter writer;
    if (!writer.open(fileName)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CVar_SaveFile: cannot create \"" << fileName << "\": " << plat::lastErrorText();
        OCC::LogStream::endl(log);
        return false;
    }
    bool ok = writer.write(text.data(), text.size()) == text.size() && writer.lastError() == 0;
    // close comes first in the expression so that it runs even after a failed write, and its own
    // failure also counts.
    ok = writer.close() && ok;
    if (!ok) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CVar_SaveFile: writing \"" << fileName << "\" failed";
        OCC::LogStream::endl(log);
    }
    return ok;
}

// Saves just the variables flagged with the general group; others are left out of this file.
bool CVar_SaveUserConfig()
{
    return CVar_SaveFile("data\\config.cfg", CVAR_GROUP_GENERAL);
}
