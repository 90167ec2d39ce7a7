/** @file HotkeyBaseElement.h The keys that trigger a button or check box, and their display text. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gui_elements {

/**
 * The hot-key part of a widget: key combinations parsed from a text such as
 * "f|ctrl esc", a dialog role (an OK or cancel button answers Return or Escape without
 * being told) and an any-key switch. Widgets bind the parameters "hotkey", "cancel_ok"
 * and "anykey" to it and ask matches() for every key they hear.
 */
class HotkeyBaseElement {
public:
    struct Hotkey {
        int32_t keyCode = 0;
        bool alt = false;
        bool shift = false;
        bool ctrl = false;
    };
    enum DialogRole : int32_t { ROLE_NONE = -1, ROLE_OK = 0, ROLE_CANCEL = 1, ROLE_BOTH = 2 };

    virtual ~HotkeyBaseElement() = default;

    /// Alternatives separated by blanks, each "name|modifier|..."; unknown names are dropped.
    void setHotkeys(const std::string& text);
    /// "Alt+Shift+Ctrl+NAME" per combination, blank separated (display only).
    std::string getHotkeysText() const;
    /// getHotkeysText as wide text.
    std::wstring getHotkeyCaption() const;
    /// "cancel"/"1", "ok"/"0", "all"/"2"; anything else gives no role.
    void setCancelOk(const std::string& text);
    std::string getCancelOk() const;
    void setAnyKey(const std::string& text);
    std::string getAnyKey() const;

    bool matches(int32_t keyCode, bool alt, bool ctrl, bool shift) const;
    /// With this set a hot key matches its key whatever modifiers are held (the owner reads them itself).
    void setIgnoreModifiers(bool ignore) { m_ignoreModifiers = ignore; }
    bool ignoresModifiers() const { return m_ignoreModifiers; }

    const std::vector<Hotkey>& getHotkeys() const { return m_hotkeys; }
    int32_t getDialogRole() const { return m_role; }
    bool isAnyKey() const { return m_anyKey; }

private:
    std::vector<Hotkey> m_hotkeys;
    int32_t m_role = ROLE_NONE;
    bool m_anyKey = false;
    bool m_ignoreModifiers = false;
};

}  // namespace gui_elements
