/** @file HotkeysManager.cpp The key-name table. */
#include "gui/HotkeysManager.h"

#include "core/text/StringUtils.h"
#include "core/config/ValueText.h"

namespace gui_elements {

namespace {

struct KeyName {
    int32_t code;
    const char* name;
};

// DirectInput scan codes; extended keys carry 0x80. Code 58 (caps lock) has no name.
const KeyName kKeyNames[] = {
    {1, "esc"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "-"}, {13, "="}, {14, "back"}, {15, "tab"}, {16, "q"}, {17, "w"}, {18, "e"}, {19, "r"},
    {20, "t"}, {21, "y"}, {22, "u"}, {23, "i"}, {24, "o"}, {25, "p"}, {26, "["}, {27, "]"}, {28, "enter"},
    {29, "lCtrl"}, {30, "a"}, {31, "s"}, {32, "d"}, {33, "f"}, {34, "g"}, {35, "h"}, {36, "j"}, {37, "k"},
    {38, "l"}, {39, ";"}, {40, "'"}, {41, "~"}, {42, "lShift"}, {43, "\\"}, {44, "z"}, {45, "x"}, {46, "c"},
    {47, "v"}, {48, "b"}, {49, "n"}, {50, "m"}, {51, ","}, {52, "."}, {53, "/"}, {54, "rShift"}, {55, "*"},
    {56, "lAlt"}, {57, "space"}, {59, "f1"}, {60, "f2"}, {61, "f3"}, {62, "f4"}, {63, "f5"}, {64, "f6"},
    {65, "f7"}, {66, "f8"}, {67, "f9"}, {68, "f10"}, {69, "numLock"}, {70, "scrollLock"}, {71, "num7"},
    {72, "num8"}, {73, "num9"}, {74, "num-"}, {75, "num4"}, {76, "num5"}, {77, "num6"}, {78, "num+"},
    {79, "num1"}, {80, "num2"}, {81, "num3"}, {82, "num0"}, {83, "num."}, {87, "f11"}, {88, "f12"},
    {100, "f13"}, {101, "f14"}, {102, "f15"}, {141, "num="}, {156, "numEnter"}, {157, "rCtrl"}, {179, "num,"},
    {181, "num/"}, {183, "prtScr"}, {184, "rAlt"}, {197, "pause"}, {199, "home"}, {200, "up"}, {201, "pgUp"},
    {203, "left"}, {205, "right"}, {207, "end"}, {208, "down"}, {209, "pgDown"}, {210, "insert"},
    {211, "delete"},
};

}  // namespace

HotkeysManager::HotkeysManager()
{
    for (const KeyName& k : kKeyNames) {
        m_names[k.code] = k.name;
        std::string lower;
        StringToLowerCopy(k.name, lower);
        // Walking in code order, the lowest code of a name wins.
        m_codesByLowerName.try_emplace(lower, k.code);
    }
}

int32_t HotkeysManager::getKeyCode(const std::string& text) const
{
    if (text.empty()) return -1;
    std::string lower;
    StringToLowerCopy(text, lower);
    // Names first, so the digit keys named "1".."9" and "0" are reachable by their names;
    // other number texts ("57") still give the code itself.
    auto it = m_codesByLowerName.find(lower);
    if (it != m_codesByLowerName.end()) return it->second;
    const long number = core::textToLong(lower);
    if (number != 0 && number >= INT32_MIN && number <= INT32_MAX) return static_cast<int32_t>(number);
    return -1;
}

std::string HotkeysManager::getKeyName(int32_t code) const
{
    auto it = m_names.find(code);
    return it == m_names.end() ? std::string() : it->second;
}

}  // namespace gui_elements
