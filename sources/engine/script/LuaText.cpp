/** @file LuaText.cpp Escaping of texts and writing of numbers for Lua source built by the game. */
#include "engine/script/LuaText.h"

#include <charconv>
#include <cmath>

namespace ScriptMgr {

// Turns game values into Lua source and reads quoted text back, and escapes tabs for log entries.
// The functions share no state. The reader undoes each escape the quoting writer produces, so a
// text taken through both comes back byte for byte.
std::string LuaQuote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Byte 7, for example, becomes a backslash and the digits 007.
            if (byte < 0x20 || byte == 0x7F) {
                // Three digits always: a digit that follows in the text cannot join the escape.
                const char digits[] = {'\\', char('0' + byte / 100), char('0' + byte / 10 % 10), char('0' + byte % 10)};
                out.append(digits, sizeof digits);
            } else {
                out += c;  // UTF-8 and every printable byte stand for themselves
            }
        }
    }
    out += '"';
    return out;
}

bool LuaUnquote(std::string_view source, std::string& text, size_t& length)
{
    if (source.empty() || source[0] != '"') return false;
    std::string out;
    for (size_t i = 1; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '"') {
            // The outputs are set only here, so a false result leaves both untouched. The length
            // counts both quotes: a literal holding ab gives 4.
            text = std::move(out);
            length = i + 1;
            return true;
        }
        if (c == '\n' || c == '\r') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= source.size()) return false;
        switch (source[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: {
            // Takes at most three digits, so in \0655 the value is 65 and the last 5 is ordinary
            // text.
            int value = 0, digits = 0;
            while (digits < 3 && i < source.size() && source[i] >= '0' && source[i] <= '9') value = value * 10 + (source[i++] - '0'), ++digits;
            if (digits == 0 || value > 255) return false;
            out += char(value);
            // The digit loop ends one past the last digit; stepping back makes up for the for
            // loop's own ++i.
            --i;
        }
        }
    }
    return false;
}

std::string LuaNumber(double value)
{
    if (std::isnan(value)) return "(0/0)";
    if (std::isinf(value)) return value > 0 ? "(1/0)" : "(-1/0)";
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string LoggedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

}  // namespace ScriptMgr
