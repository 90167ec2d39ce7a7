/** @file LuaText.h Pieces of Lua source built from game values: names as string literals, numbers in Lua's own form. */
#pragma once

#include <string>
#include <string_view>

namespace ScriptMgr {

/**
 * `text` as a Lua string literal in double quotes. Quotes, backslashes, line ends, the zero byte
 * and every other control byte are escaped, so whatever a name holds it reads back as exactly that
 * name and can neither end the literal nor add code. Every Lua text the game builds from names
 * (confirmation scripts, button scripts) goes through here.
 */
std::string LuaQuote(std::string_view text);

/**
 * Reads back a double-quoted Lua string literal at the start of `source`, as LuaQuote writes it
 * (its escapes \" \\ \n \r \t and \ddd; any other byte stands for itself, but for a raw line
 * end): the text goes into `text` and the length of the literal into `length`. False for
 * anything else (no literal there, an unknown escape, no closing quote).
 */
bool LuaUnquote(std::string_view source, std::string& text, size_t& length);

/**
 * A script's text (an error message, a timer's code) for a log entry: its tabs written as "\t".
 * The log writes every other control byte escaped itself, but keeps tabs, which part the fields of
 * the game's own entries: a script's text cannot make its entry look like one of those.
 */
std::string LoggedText(std::string_view text);

/**
 * A number as Lua source, the same in every locale (the decimal point is always "."): the
 * shortest text that reads back as the same double. Infinities and NaN, which have no literal,
 * become the expressions "(1/0)", "(-1/0)" and "(0/0)".
 */
std::string LuaNumber(double value);

}  // namespace ScriptMgr
