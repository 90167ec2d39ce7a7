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
 * A number as Lua source, the same in every locale (the decimal point is always "."): the
 * shortest text that reads back as the same double. Infinities and NaN, which have no literal,
 * become the expressions "(1/0)", "(-1/0)" and "(0/0)".
 */
std::string LuaNumber(double value);

}  // namespace ScriptMgr
