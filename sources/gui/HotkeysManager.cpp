/** @file HotkeysManager.cpp Key names and codes for the GUI, from the platform's key-name table. */
#include "gui/HotkeysManager.h"

#include "core/text/StringUtils.h"
#include "core/config/ValueText.h"
#include "platform/keycodes.h"

namespace gui_elements {

HotkeysManager::HotkeysManager()
{
    for (const plat::KeyName& k : plat::keyNames()) {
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
