/** @file keycodes.cpp The scancode table and the key-name table. */

#include "platform/keycodes.h"

#include <SDL_scancode.h>

#include <array>
#include <cctype>
#include <climits>
#include <map>

namespace plat {
namespace {

// Translates SDL scancodes into the game's one-byte key codes, and key codes to and from the text
// that names them. The scancode direction expands a list of pairs once into a 256-entry array, so
// each later lookup is one bounds check and one index. The text direction scans a small constant
// table and also accepts plain numbers, which are tried before the names. That precedence ties the
// two text functions together: writing a code as text first checks that the reader would turn the
// name back into the same code. Nothing here changes after start-up, so the lookups share no
// mutable state.
struct ScancodePair {
    SDL_Scancode scancode;
    uint8_t dik;
};

// SDL names physical keys by their USB usage; the game numbers them as PC scan codes.
constexpr ScancodePair kScancodePairs[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3}, {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6}, {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9}, {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS}, {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O}, {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},  // the same physical position on ISO keyboards
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C}, {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD}, {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT}, {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU}, {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3}, {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6}, {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9}, {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8}, {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2}, {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14}, {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_MUTE, DIK_MUTE}, {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN}, {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA}, {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR}, {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN}, {SDL_SCANCODE_APPLICATION, DIK_APPS},
    {SDL_SCANCODE_POWER, DIK_POWER}, {SDL_SCANCODE_SLEEP, DIK_SLEEP},
};

// Spreads the pair list into an array indexed by scancode.
std::array<uint8_t, 256> makeScancodeTable()
{
    // The braces zero every entry, and a scancode without a pair keeps that 0, which callers read
    // as "no key".
    std::array<uint8_t, 256> table{};
    // Two scancodes may give the same code, as both backslash positions do, so the table cannot be
    // inverted. If one scancode were listed twice, the later pair would win.
    for (const ScancodePair& p : kScancodePairs)
        if (p.scancode >= 0 && p.scancode < 256) table[p.scancode] = p.dik;
    return table;
}

// Filled by a function that is not constexpr, so another source file's static initialiser may run
// before it and still find zeros. The name table is constexpr and has no such limit.
const std::array<uint8_t, 256> kScancodeTable = makeScancodeTable();

// The names data files and scripts use for keys; in code order, which decides a name
// that two codes would share (none do).
constexpr KeyName kKeyNames[] = {
    {1, "esc"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "-"}, {13, "="},
    {14, "back"}, {15, "tab"}, {16, "q"}, {17, "w"}, {18, "e"}, {19, "r"}, {20, "t"}, {21, "y"}, {22, "u"},
    {23, "i"}, {24, "o"}, {25, "p"}, {26, "["}, {27, "]"}, {28, "enter"},
    {29, "lCtrl"}, {30, "a"}, {31, "s"}, {32, "d"}, {33, "f"}, {34, "g"}, {35, "h"}, {36, "j"}, {37, "k"},
    {38, "l"}, {39, ";"}, {40, "'"}, {41, "~"}, {42, "lShift"}, {43, "\\"}, {44, "z"}, {45, "x"}, {46, "c"},
    {47, "v"}, {48, "b"}, {49, "n"}, {50, "m"}, {51, ","}, {52, "."}, {53, "/"}, {54, "rShift"}, {55, "*"},
    {56, "lAlt"}, {57, "space"},
    {59, "f1"}, {60, "f2"}, {61, "f3"}, {62, "f4"}, {63, "f5"}, {64, "f6"}, {65, "f7"}, {66, "f8"}, {67, "f9"},
    {68, "f10"},
    {69, "numLock"}, {70, "scrollLock"}, {71, "num7"}, {72, "num8"}, {73, "num9"}, {74, "num-"}, {75, "num4"},
    {76, "num5"}, {77, "num6"}, {78, "num+"}, {79, "num1"}, {80, "num2"}, {81, "num3"}, {82, "num0"},
    {83, "num."},
    {87, "f11"}, {88, "f12"}, {100, "f13"}, {101, "f14"}, {102, "f15"},
    {141, "num="}, {156, "numEnter"}, {157, "rCtrl"},
    {179, "num,"}, {181, "num/"}, {183, "prtScr"}, {184, "rAlt"}, {197, "pause"},
    {199, "home"}, {200, "up"}, {201, "pgUp"}, {203, "left"}, {205, "right"},
    {207, "end"}, {208, "down"}, {209, "pgDown"}, {210, "insert"}, {211, "delete"},
};

// Changes only A to Z, whatever the locale; other bytes, including those of UTF-8 sequences, pass
// through unchanged.
std::string lowerAscii(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The C library's reading of a leading integer, saturated instead of undefined on overflow.
long long leadingInteger(const std::string& s)
{
    // The cast matters because isspace is undefined for negative char values.
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    // Takes at most one sign, and the increment steps over it whichever it was. A lone "-"
    // therefore has no digits and yields 0, which leaves it free to match as a key name.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long value = 0;
    // Stops at the first character that is not a digit: "12abc" gives 12, and "num7" gives 0
    // because it has no leading digits.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        // Pinning at 2147483648 keeps the next multiplication far inside long long, however many
        // digits follow. The value is one above INT_MAX so that, negated, it is exactly INT_MIN.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    // A pinned positive value comes down to INT_MAX here: "9999999999" gives 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

} // namespace

// The span views the static table itself, so it stays valid for the whole run and lists the names
// in code order.
std::span<const KeyName> keyNames()
{
    return kKeyNames;
}

uint8_t dikFromScancode(int sdlScancode)
{
    // Negative values must be turned away before the cast below, which would make them huge
    // indexes.
    if (sdlScancode < 0 || sdlScancode >= static_cast<int>(kScancodeTable.size())) return 0;
    return kScancodeTable[static_cast<size_t>(sdlScancode)];
}

// Reads a number or a name, ignoring ASCII case, and gives -1 when neither fits. A number is
// returned as it stands, without a check that such a key exists.
int32_t keyCodeFromName(std::string_view text)
{
    if (text.empty()) return -1;
    const std::string lower = lowerAscii(text);
    const long long number = leadingInteger(lower);
    // Any nonzero number wins over a name, so "1" means code 1 (esc) and not the key named "1",
    // which is code 2. "0" reads as zero, falls through to the names and gives 11. The cast loses
    // nothing, as the number is already held within int.
    if (number != 0) return static_cast<int32_t>(number);
    for (const KeyName& k : kKeyNames)
        if (lowerAscii(k.name) == lower) return k.code;
    return -1;
}

// Returns the table's own spelling, capitals included, or an empty string for a code without a
// name, such as 58.
std::string keyNameOf(int32_t code)
{
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return {};
}

std::string keyTextOf(int32_t code)
{
    std::string name = keyNameOf(code);
    // The names "1" to "9" fail this check because they read back as numbers: code 2 is named "1",
    // which reads as 1, so the text becomes "2". Code 11 keeps its name "0", which reads back as
    // 11.
    if (!name.empty() && keyCodeFromName(name) == code) return name;
    return std::to_string(code);
}

} // namespace plat
