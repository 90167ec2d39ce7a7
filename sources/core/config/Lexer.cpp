/** @file Lexer.cpp The tokeniser. */
#include "core/config/Lexer.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// Each text is a single character, and the entry with a null text ends every scan of the table.
// SkipBracedSection compares against ids 8 and 9 directly, so the braces must keep those numbers.
const punctuation_t kDefaultPunctuations[] = {
    {".", 1}, {",", 2}, {";", 3}, {":", 4}, {"?", 5}, {"(", 6}, {")", 7},
    {"{", 8}, {"}", 9}, {"[", 10}, {"]", 11}, {"\\", 12}, {nullptr, 0},
};

// Chains of table entries by first character, longest text first, so the longest
// punctuation at the read position wins.
void buildIndexes(const punctuation_t* table, int* first, std::vector<int>& next)
{
    int count = 0;
    while (table[count].p) ++count;
    next.assign(size_t(count), -1);
    for (int c = 0; c < 256; ++c) first[c] = -1;
    for (int i = 0; i < count; ++i) {
        // The unsigned cast keeps bytes 128 to 255 from becoming negative indexes into the 256
        // entries.
        unsigned char c = (unsigned char)table[i].p[0];
        size_t len = std::strlen(table[i].p);
        // Walks the chain by its links, so inserting at the head and in the middle is the same
        // step. For a table with "<" at 0 and "<<" at 1, entry 1 stops before entry 0 and the
        // chain becomes 1, 0. Texts of equal length keep their table order.
        int* link = &first[c];
        while (*link >= 0 && std::strlen(table[*link].p) >= len) link = &next[size_t(*link)];
        // The new entry takes over the rest of the chain before the link is pointed at it; the
        // other order would lose the tail.
        next[size_t(i)] = *link;
        *link = i;
    }
}

// Shared by the lexers that use the default table. They hold plain pointers into both members, so
// the vector must not be resized once built.
struct DefaultIndexes {
    int first[256];
    std::vector<int> next;
    DefaultIndexes() { buildIndexes(kDefaultPunctuations, first, next); }
};

// Built on the first call, so a lexer constructed during static initialisation finds it ready.
DefaultIndexes& defaultIndexes()
{
    static DefaultIndexes indexes;  // built once, read only afterwards
    return indexes;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* kindWord(int type)
{
    switch (type) {
    case TT_NAME: return "name";
    case TT_NUMBER: return "number";
    case TT_STRING: return "string";
    case TT_PUNCTUATION: return "punctuation";
    default: return "unknown";
    }
}

// from_chars ignores the locale but rejects a leading '+', hence the skip. When the value does not
// fit a double, v stays 0.0.
double parseDouble(const std::string& text)
{
    const char* b = text.c_str();
    const char* e = b + text.size();
    if (b < e && *b == '+') ++b;
    double v = 0.0;
    std::from_chars(b, e, v, std::chars_format::general);
    return v;
}

} // namespace

// Turns the token's text into both values: "-2.7" gives floatvalue -2.7 and intvalue -2. A number
// with neither kind flag, such as "1.2.3", keeps the zeros ReadToken stored, yet is still marked
// as computed.
void LexToken::computeNumber()
{
    if (type != TT_NUMBER) return;
    if (subtype & TT_FLOAT) {
        double v = parseDouble(text);
        floatvalue = float(v);
        // Truncated toward zero, held inside the int range.
        double t = std::trunc(v);
        // The comparison is negated so that NaN lands here too. The limits matter because
        // converting a double outside the int range is undefined; "3000000000.0" becomes
        // 2147483647.
        if (!(t >= double(std::numeric_limits<int>::min()))) t = std::isnan(t) ? 0.0 : double(std::numeric_limits<int>::min());
        if (t > double(std::numeric_limits<int>::max())) t = double(std::numeric_limits<int>::max());
        intvalue = int(t);
    } else if (subtype & TT_INTEGER) {
        const char* b = text.c_str();
        const char* e = b + text.size();
        if (b < e && *b == '+') ++b;
        long long v = 0;
        auto r = std::from_chars(b, e, v);
        // from_chars leaves v untouched on overflow, so the sign picks the limit, and the two
        // checks below then narrow it to int.
        if (r.ec == std::errc::result_out_of_range) v = (*b == '-') ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
        intvalue = int(v);
        // Taken from the clamped integer, so a huge integer text does not keep its full size as a
        // float either.
        floatvalue = float(intvalue);
    }
    subtype |= TT_VALUESVALID;
}

idLexer::idLexer() { SetPunctuations(nullptr); }

idLexer::idLexer(const char* text, int length, const char* name, int flags) : m_flags(flags)
{
    SetPunctuations(nullptr);
    LoadMemory(text, length, name);
}

// Only indexes built for a custom table are freed; the default ones are shared, and the text
// belongs to the caller.
idLexer::~idLexer()
{
    if (m_ownIndexes) {
        delete[] m_firstIndex;
        delete[] m_nextIndex;
    }
    FreeSource();
}

// Null selects the default table. A custom table is kept by pointer, so it must outlive its use
// here; only its indexes are copied into arrays the lexer owns.
void idLexer::SetPunctuations(const punctuation_t* table)
{
    if (m_ownIndexes) {
        delete[] m_firstIndex;
        delete[] m_nextIndex;
        m_ownIndexes = false;
    }
    if (!table || table == kDefaultPunctuations) {
        DefaultIndexes& d = defaultIndexes();
        m_punctuations = kDefaultPunctuations;
        m_firstIndex = d.first;
        m_nextIndex = d.next.data();
        return;
    }
    std::vector<int> next;
    m_firstIndex = new int[256];
    buildIndexes(table, m_firstIndex, next);
    m_nextIndex = new int[next.size() + 1];
    for (size_t i = 0; i < next.size(); ++i) m_nextIndex[i] = next[i];
    m_punctuations = table;
    m_ownIndexes = true;
}

// Refuses to replace a loaded text, so call FreeSource first. Position and line counters start
// afresh, but the error flag, warning count and last message carry over.
int idLexer::LoadMemory(const char* text, int length, const char* name)
{
    if (m_loaded) {
        Error("idLexer::LoadMemory: another script already loaded");
        return 0;
    }
    m_name = name ? name : "";
    // A null text loads successfully as an empty one; the first ReadToken then returns 0 without
    // an error.
    if (!text || length < 0) length = 0;
    // The text ends at its length or at the first zero byte, whichever comes first.
    const char* zero = text ? static_cast<const char*>(std::memchr(text, 0, size_t(length))) : nullptr;
    if (zero) length = int(zero - text);
    m_begin = m_pos = m_lastPos = text;
    m_end = text ? text + length : nullptr;
    m_length = length;
    m_line = m_lastLine = m_lastEndLine = m_tokenLine = 1;
    m_loaded = true;
    return 1;
}

// Forgets the text without releasing its memory, and makes LoadMemory possible again.
void idLexer::FreeSource()
{
    m_loaded = false;
    m_begin = m_pos = m_end = m_lastPos = nullptr;
    m_length = 0;
}

void idLexer::Error(const char* format, ...)
{
    // Set before the flag test, so HadError reports even failures whose message is suppressed.
    m_hadError = true;
    if (m_flags & LEXFL_NOERRORS) return;
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    m_lastMessage = buf;
}

void idLexer::Warning(const char* format, ...)
{
    ++m_warnings;
    if (m_flags & LEXFL_NOWARNINGS) return;
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    m_lastMessage = buf;
}

// Returns 1 with m_pos on the first character of a token, or 0 when nothing is left. Newlines are
// counted here, including those inside comments, which keeps m_line right.
int idLexer::SkipWhiteSpace()
{
    for (;;) {
        // Every byte below 33 as a signed char is blank: controls, space and 128-255.
        while (m_pos < m_end && static_cast<signed char>(*m_pos) < 33) {
            if (*m_pos == '\n') ++m_line;
            ++m_pos;
        }
        if (m_pos >= m_end) return 0;
        if (*m_pos != '/' || m_pos + 1 >= m_end) return 1;
        if (m_pos[1] == '/') {
            m_pos += 2;
            while (m_pos < m_end && *m_pos != '\n') ++m_pos;
            if (m_pos < m_end) {
                ++m_line;
                ++m_pos;
            }
            continue;
        }
        if (m_pos[1] == '*') {
            // Scanning starts at the opening '*', so "/*/" is a whole comment.
            ++m_pos;
            bool closed = false;
            while (m_pos < m_end) {
                if (*m_pos == '*' && m_pos + 1 < m_end && m_pos[1] == '/') {
                    m_pos += 2;
                    closed = true;
                    break;
                }
                if (*m_pos == '/' && m_pos + 1 < m_end && m_pos[1] == '*') Warning("nested comment");
                if (*m_pos == '\n') ++m_line;
                ++m_pos;
            }
            // An open comment swallows the rest of the text and counts as a warning, so the caller
            // sees an ordinary end of text.
            if (!closed) {
                Warning("unterminated comment");
                return 0;
            }
            continue;
        }
        return 1;
    }
}

int idLexer::ReadToken(LexToken* token)
{
    if (!m_loaded) {
        Error("idLexer::ReadToken: no file loaded");
        return 0;
    }
    // Saved before blanks are skipped, so UnreadToken also takes back the lines crossed on the way
    // to the token.
    m_lastPos = m_pos;
    m_lastLine = m_line;
    m_endLineBefore = m_lastEndLine;
    token->text.clear();
    token->type = 0;
    token->subtype = 0;
    token->intvalue = 0;
    token->floatvalue = 0.0f;
    if (!SkipWhiteSpace()) {
        m_lastEndLine = m_line;
        return 0;
    }
    m_tokenLine = m_line;
    char c = *m_pos;
    char next = m_pos + 1 < m_end ? m_pos[1] : '\0';
    int ok;
    // A sign directly before a digit belongs to the number, so "3-2" reads as "3" and "-2".
    if (isDigit(c) || ((c == '+' || c == '-' || c == '.') && isDigit(next)))
        ok = ReadNumber(token);
    else if (c == '"')
        ok = ReadString(token);
    else if (isLetter(c) || c == '_')
        ok = ReadName(token);
    else
        ok = ReadPunctuation(token);
    m_lastEndLine = m_line;
    return ok;
}

// Goes back one token only; a second call in a row changes nothing. m_tokenLine keeps the line of
// the token put back.
void idLexer::UnreadToken()
{
    m_pos = m_lastPos;
    m_line = m_lastLine;
    m_lastEndLine = m_endLineBefore;
}

int idLexer::ReadNumber(LexToken* token)
{
    token->type = TT_NUMBER;
    std::string& t = token->text;
    if (*m_pos == '+' || *m_pos == '-') t += *m_pos++;
    int dots = 0;
    while (m_pos < m_end && (isDigit(*m_pos) || *m_pos == '.')) {
        if (*m_pos == '.') ++dots;
        t += *m_pos++;
    }
    const bool anyExponent = (m_flags & LEXFL_ALLOWEXPONENTS) != 0;
    bool exponent = false;
    // Without LEXFL_ALLOWEXPONENTS an exponent needs exactly one point and a small 'e': "1.5e3" is
    // one float, while "1e3" splits into the number "1" and the name "e3".
    if ((dots == 1 || (anyExponent && dots == 0 && t.find_first_of("0123456789") != std::string::npos)) &&
        m_pos < m_end && (*m_pos == 'e' || (anyExponent && *m_pos == 'E'))) {
        const char* q = m_pos + 1;
        if (q < m_end && (*q == '+' || *q == '-')) ++q;
        // The exponent is consumed only once a digit is seen, so "1.5em" yields "1.5" and leaves
        // "em" as a name.
        if (q < m_end && isDigit(*q)) {
            while (m_pos < q) t += *m_pos++;
            while (m_pos < m_end && isDigit(*m_pos)) t += *m_pos++;
            exponent = true;
        }
    }
    // Two or more points leave the subtype 0: still a number token, but neither integer nor float.
    token->subtype = dots == 0 ? (exponent ? TT_FLOAT : TT_INTEGER) : (dots == 1 ? TT_FLOAT : 0);
    if (int(t.size()) > kMaxNameLength) {
        Error("number longer than %d characters", kMaxNameLength);
        return 0;
    }
    return 1;
}

// There are no escapes: a backslash is an ordinary character and the next quote ends the string.
int idLexer::ReadString(LexToken* token)
{
    token->type = TT_STRING;
    ++m_pos;  // the opening quote
    const char* start = m_pos;
    while (m_pos < m_end && *m_pos != '"') {
        // The newline is left unread, so the next SkipWhiteSpace counts it.
        if (*m_pos == '\n') {
            Error("newline inside string");
            return 0;
        }
        ++m_pos;
    }
    if (m_pos >= m_end) {
        Error("missing trailing quote");
        return 0;
    }
    token->text.assign(start, size_t(m_pos - start));
    ++m_pos;  // the closing quote
    if (int(token->text.size()) > kMaxStringLength) {
        Error("string longer than %d characters", kMaxStringLength);
        return 0;
    }
    token->subtype = int(token->text.size());
    return 1;
}

int idLexer::ReadName(LexToken* token)
{
    token->type = TT_NAME;
    const char* start = m_pos;
    // With LEXFL_ALLOWPATHNAMES a text like "dir/file.ext" is one name. The first character must
    // still be a letter or underscore, as ReadToken decides.
    bool paths = (m_flags & LEXFL_ALLOWPATHNAMES) != 0;
    while (m_pos < m_end) {
        char c = *m_pos;
        if (isLetter(c) || isDigit(c) || c == '_' || (paths && (c == '.' || c == '/' || c == ':' || c == '\\')))
            ++m_pos;
        else
            break;
    }
    token->text.assign(start, size_t(m_pos - start));
    token->subtype = int(token->text.size());
    if (int(token->text.size()) > kMaxNameLength) {
        Error("name longer than %d characters", kMaxNameLength);
        return 0;
    }
    return 1;
}

int idLexer::ReadPunctuation(LexToken* token)
{
    unsigned char c = (unsigned char)*m_pos;
    for (int i = m_firstIndex[c]; i >= 0; i = m_nextIndex[i]) {
        const char* p = m_punctuations[i].p;
        size_t len = std::strlen(p);
        // The length test comes first so the comparison cannot run past the end of the text.
        if (size_t(m_end - m_pos) >= len && std::memcmp(m_pos, p, len) == 0) {
            token->type = TT_PUNCTUATION;
            token->subtype = m_punctuations[i].n;
            token->text.assign(p, len);
            m_pos += len;
            return 1;
        }
    }
    // The position does not move, so another read meets the same character again; loops must stop
    // on a 0 result.
    Error("unknown punctuation %c", *m_pos);
    return 0;
}

const char* idLexer::PunctuationText(int id) const
{
    for (int i = 0; m_punctuations[i].p; ++i)
        if (m_punctuations[i].n == id) return m_punctuations[i].p;
    return "unkown punctuation";
}

// Compares the text alone, so a quoted "{" matches a brace as well. A token that does not match
// stays consumed.
int idLexer::ExpectTokenString(const char* text)
{
    LexToken token;
    if (!ReadToken(&token)) {
        Error("couldn't find expected '%s'", text);
        return 0;
    }
    if (token.text != text) {
        Error("expected '%s' but found '%s'", text, token.text.c_str());
        return 0;
    }
    return 1;
}

// The meaning of subtype depends on the type: for numbers, flags that must all be present (0
// accepts any number); for punctuation, the exact id; for names and strings it is ignored.
int idLexer::ExpectTokenType(int type, int subtype, LexToken* token)
{
    if (!ReadToken(token)) {
        Error("couldn't read expected token");
        return 0;
    }
    if (token->type != type) {
        Error("expected a %s but found '%s'", kindWord(type), token->text.c_str());
        return 0;
    }
    if (token->type == TT_NUMBER) {
        if ((token->subtype & subtype) != subtype) {
            const char* word = (subtype & TT_INTEGER) ? "integer" : (subtype & TT_FLOAT) ? "float" : "number";
            Error("expected %s but found '%s'", word, token->text.c_str());
            return 0;
        }
    } else if (token->type == TT_PUNCTUATION) {
        if (token->subtype != subtype) {
            Error("expected '%s' but found '%s'", PunctuationText(subtype), token->text.c_str());
            return 0;
        }
    }
    return 1;
}

// notNumber is used as a format and must hold exactly one "%s", for the offending text.
int idLexer::ReadNumberToken(LexToken* token, const char* missing, const char* notNumber)
{
    if (!ReadToken(token)) {
        Error("%s", missing);
        return 0;
    }
    if (token->type != TT_NUMBER) {
        Error(notNumber, token->text.c_str());
        return 0;
    }
    if (!(token->subtype & TT_VALUESVALID)) token->computeNumber();
    return 1;
}

int idLexer::ParseInt()
{
    LexToken token;
    if (!ReadNumberToken(&token, "couldn't read expected integer", "expected integer value, found '%s'")) return 0;
    // A float raises the error but its truncated value is still returned: "2.7" gives 2. Since 0
    // is also the failure result, HadError tells the cases apart.
    if (token.subtype & TT_FLOAT) Error("expected integer value, found '%s'", token.text.c_str());
    return token.intvalue;
}

float idLexer::ParseFloat()
{
    LexToken token;
    if (!ReadNumberToken(&token, "couldn't read expected floating point number", "expected float value, found '%s'"))
        return 0.0f;
    return token.floatvalue;
}

// Expects the opening brace as the next token. For "{ a { b } c } d" the depth runs 1, 2, 1, 0 and
// "d" is left to read. If the first token is no brace, that token alone is skipped and the result
// is 1.
int idLexer::SkipBracedSection()
{
    LexToken token;
    int depth = 0;
    do {
        if (!ReadToken(&token)) return 0;
        // The type check keeps quoted braces out of the count, and also strings whose length
        // happens to be 8 or 9.
        if (token.type == TT_PUNCTUATION) {
            if (token.subtype == 8) ++depth;
            else if (token.subtype == 9) --depth;
        }
    } while (depth > 0);
    return 1;
}

int idLexer::SkipRestOfLine()
{
    LexToken token;
    int previousEnd = m_lastEndLine;
    while (ReadToken(&token)) {
        // A token that starts below the previous one's end belongs to the next line and is put
        // back, so repeated calls stay there. Reaching the end of the text returns 0, even if
        // tokens were skipped.
        if (m_tokenLine > previousEnd) {
            UnreadToken();
            return 1;
        }
        previousEnd = m_lastEndLine;
    }
    return 0;
}
