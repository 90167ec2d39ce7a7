/** @file ScriptButtonPanel.h A hide/show panel with a row of numbered buttons that Lua sets up, driven by a state object. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/diag/VerboseObject.h"
#include "gui/game/ElementRef.h"
#include "gui/game/HideShowPanel.h"

namespace gui_elements {
class ButtonGuiElement;
}

class BaseScriptBtnPanel;

/** What a script button panel delegates to: entered, told of button presses, left, updated. */
class SBPBaseState : public VerboseObject {
public:
    SBPBaseState();
    virtual void enter(BaseScriptBtnPanel* panel) = 0;
    virtual void onButton(const std::string& elementName, int index, const std::string& command) = 0;
    virtual void leave(BaseScriptBtnPanel* panel) = 0;
    /// A state destroyed while current leaves its panel without one.
    virtual ~SBPBaseState();
    virtual void update() {}

    BaseScriptBtnPanel* panel = nullptr;  ///< set by BaseScriptBtnPanel::setState
};

/**
 * The ready-made state: entering hides every button and calls the global Lua function of
 * its name, which sets the buttons up again with "set_button"; the command "back" goes to
 * the previous state. Errors of the function are logged; what it set before stays set.
 */
class SBPScriptState : public SBPBaseState {
public:
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string& elementName, int index, const std::string& command) override;
    void leave(BaseScriptBtnPanel* panel) override {}

    std::string functionName;               ///< the global Lua function called on entry; empty: none
    SBPBaseState* previousState = nullptr;  ///< where "back" leads; not owned
    std::string key;                        ///< kept for derived states
};

/**
 * A hide/show panel with count buttons, the elements prefix1 … prefixN (indices 0 to N−1),
 * whose materials, tool tips and commands are set from Lua ("set_button"), and whose button
 * presses go to the current state.
 *
 * Construction shows the overlay, runs the script file from disk and binds "set_button" to
 * this panel: the panel built last that still exists receives the calls, and with no panel
 * left a call raises a Lua error instead of reaching a deleted one.
 *
 * Owns: the button records. Not owned: the states (the deriving panel owns them), the
 * elements (the registry; deleted ones are forgotten). A missing button element is logged
 * and its index then changes nothing on the screen.
 */
class BaseScriptBtnPanel : public CBaseHideShowPanel {
public:
    struct Button {
        std::string materialBase;
        std::string toolTipKey;
        std::string command;
        gui_elements::ElementRef<gui_elements::ButtonGuiElement> element;
        bool visible = false;
    };

    BaseScriptBtnPanel(const std::string& mainName, const std::string& collapsedName, const std::string& showButtonName,
                       const std::string& hideButtonName, const std::string& overlayName,
                       const std::string& scriptFile, const std::string& buttonPrefix, int buttonCount);
    ~BaseScriptBtnPanel() override;

    /// The hide/show buttons first; then a numbered button goes to the current state, and the tutorial hears of it.
    void actionPerformed(ActionEvent* event) override;
    virtual void updateButtons();

    /// The old state leaves, the new one (may be null) becomes current and enters.
    void setState(SBPBaseState* state);
    SBPBaseState* getState() const { return m_state; }
    /// Materials base+"_up", "_dnhl", "_uphl", "_disabled", the localised tool tip, the command;
    /// shown and enabled, but disabled again without a command. Indices outside the row are ignored.
    void setButton(int index, const std::string& materialBase, const std::string& toolTipKey, const std::string& command);
    void setButtonVisible(int index, bool visible);
    void setButtonEnabled(int index, bool enabled);
    void showAllButtons(bool visible);
    /// The first button whose command is exactly the text, or null.
    const Button* findButton(const std::string& command) const;

    int getButtonCount() const { return static_cast<int>(m_buttons.size()); }
    const Button& getButton(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    const std::string& getOverlayName() const { return m_overlayName; }
    const std::string& getScriptFile() const { return m_scriptFile; }

    /// The panel "set_button" calls reach, or null.
    static BaseScriptBtnPanel* scriptTarget();

private:
    friend class SBPBaseState;
    bool validIndex(int index) const { return index >= 0 && index < getButtonCount(); }

    std::vector<Button> m_buttons;
    std::map<std::string, int> m_nameMap;
    SBPBaseState* m_state = nullptr;
    std::string m_scriptFile;
    std::string m_overlayName;
};
