/** @file HotkeysManager.h Names of the keyboard's key codes (DirectInput scan codes) and back. */
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/memory/Singleton.h"

namespace gui_elements {

/**
 * The fixed table of 105 key names by DirectInput scan code, used wherever data or
 * scripts name keys (hot keys of buttons, key bindings). A text that reads as a non-zero
 * integer is that code ("1" is the escape key, the key labelled 1 is "2"); any other text
 * is a name, matched without regard to A-Z case (plat::keyCodeFromName, the one reader).
 *
 * Lifetime: created first by GUI start-up, destroyed last by GUI shut-down.
 */
class HotkeysManager : public OCC::Singleton<HotkeysManager> {
public:
    HotkeysManager();

    static HotkeysManager* instance() { return getInstance(); }

    /// The code of a key name (or of a number text); -1 when the text names no key.
    int32_t getKeyCode(const std::string& text) const;
    /// The name as listed (mixed case kept); empty when the code has none.
    std::string getKeyName(int32_t code) const;
    const std::map<int32_t, std::string>& getTable() const { return m_names; }

private:
    std::map<int32_t, std::string> m_names;
};

}  // namespace gui_elements
