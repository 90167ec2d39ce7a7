/** @file HotkeyBaseElement.cpp Parsing, display and matching of hot keys. */
#include "gui/HotkeyBaseElement.h"

#include "core/text/StringUtils.h"
#include "gui/HotkeysManager.h"
#include "gui/ParamDictionary.h"

namespace gui_elements {

namespace {

// matches() compares the dialog roles with these codes directly, so a role works without any
// hot-key text.
constexpr int32_t kEscape = 1;
constexpr int32_t kReturn = 28;
constexpr int32_t kNumEnter = 156;

}  // namespace

void HotkeyBaseElement::setHotkeys(const std::string& text)
{
    m_hotkeys.clear();
    if (text.empty()) return;
    const HotkeysManager* keys = HotkeysManager::instance();
    for (const std::string& alternative : SplitString(text, " ")) {
        const std::vector<std::string> parts = SplitString(alternative, "|");
        if (parts.empty()) continue;
        Hotkey key;
        // Names become codes here, once, so the HotkeysManager must exist by now: without it every
        // alternative gets -1 and is dropped.
        key.keyCode = keys ? keys->getKeyCode(parts[0]) : -1;
        if (key.keyCode == -1) continue;
        for (size_t i = 1; i < parts.size(); ++i) {
            // Modifiers are compared exactly, in lower case, and other words are skipped. "f|ctrl
            // esc" gives two entries: f with ctrl set, and esc with no modifier.
            if (parts[i] == "alt")
                key.alt = true;
            else if (parts[i] == "shift")
                key.shift = true;
            else if (parts[i] == "ctrl")
                key.ctrl = true;
        }
        m_hotkeys.push_back(key);
    }
}

std::string HotkeyBaseElement::getHotkeysText() const
{
    const HotkeysManager* keys = HotkeysManager::instance();
    std::string text;
    for (const Hotkey& key : m_hotkeys) {
        if (!text.empty()) text += ' ';
        if (key.alt) text += "Alt+";
        if (key.shift) text += "Shift+";
        if (key.ctrl) text += "Ctrl+";
        // A code without a listed name adds nothing here, leaving only its modifier prefixes in
        // the text.
        std::string name = keys ? keys->getKeyName(key.keyCode) : std::string();
        text += StringToUpper(name);
    }
    return text;
}

std::wstring HotkeyBaseElement::getHotkeyCaption() const { return StringToWString(getHotkeysText()); }

void HotkeyBaseElement::setCancelOk(const std::string& text)
{
    if (text == "cancel" || text == "1")
        m_role = ROLE_CANCEL;
    else if (text == "ok" || text == "0")
        m_role = ROLE_OK;
    else if (text == "all" || text == "2")
        m_role = ROLE_BOTH;
    else
        m_role = ROLE_NONE;
}

// Writes the number that setCancelOk also accepts, so a role survives being copied as text:
// ROLE_BOTH gives "2", and the "-1" of ROLE_NONE falls to the last branch there.
std::string HotkeyBaseElement::getCancelOk() const { return IntToString(m_role); }

void HotkeyBaseElement::setAnyKey(const std::string& text) { m_anyKey = paramTextIsTrue(text); }

std::string HotkeyBaseElement::getAnyKey() const { return paramBoolText(m_anyKey); }

bool HotkeyBaseElement::matches(int32_t keyCode, bool alt, bool ctrl, bool shift) const
{
    if (m_anyKey) return true;
    // Modifiers must agree both ways: a key set as "f|ctrl" rejects plain f and also ctrl+shift+f,
    // unless m_ignoreModifiers is set.
    for (const Hotkey& key : m_hotkeys)
        if (key.keyCode == keyCode && (m_ignoreModifiers || (key.alt == alt && key.shift == shift && key.ctrl == ctrl))) return true;
    // Reached when no listed key matched, so a role adds to the hot keys instead of replacing
    // them. Held modifiers don't matter here.
    switch (m_role) {
    case ROLE_BOTH: return keyCode == kEscape || keyCode == kReturn || keyCode == kNumEnter;
    case ROLE_CANCEL: return keyCode == kEscape;
    case ROLE_OK: return keyCode == kReturn || keyCode == kNumEnter;
    default: return false;
    }
}

}  // namespace gui_elements
