/** @file HotkeysManager.cpp Key names and codes for the GUI, from the platform's key-name table. */
#include "gui/HotkeysManager.h"

#include "platform/keycodes.h"

namespace gui_elements {

HotkeysManager::HotkeysManager()
{
    for (const plat::KeyName& k : plat::keyNames()) m_names[k.code] = k.name;
}

int32_t HotkeysManager::getKeyCode(const std::string& text) const
{
    // One reader for every key name of the game (hot keys and key bindings alike): a leading
    // number that is not zero is the code itself, so "1" is the escape key; other texts are
    // looked up in the name table without regard to case.
    return plat::keyCodeFromName(text);
}

std::string HotkeysManager::getKeyName(int32_t code) const
{
    auto it = m_names.find(code);
    return it == m_names.end() ? std::string() : it->second;
}

}  // namespace gui_elements
