/*
 * Connects a row of GUI buttons to Lua functions through a swappable state object. Setting a state
 * enters it; a script state hides the row and calls its Lua function, whose "set_button" calls
 * come back through a static target and refill the button records. A press travels the other way:
 * the element's name is looked up as an index, and that button's command goes to the current
 * state, which may switch the panel to another state. A shared list of live panels decides which
 * panel Lua reaches and lets a dying state check whether its panel still exists.
 */
#include "gui/game/ScriptButtonPanel.h"

#include <algorithm>
#include <lua.hpp>

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/diag/VerboseLevels.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"
#include "gui/game/SLQuestManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ButtonGuiElement.h"

namespace {

// Every script button panel alive, in the order they were bound; "set_button" reaches the last.
std::vector<BaseScriptBtnPanel*>& liveButtonPanels()
{
    // Built on first use, so the list exists whenever the first panel or state asks for it.
    static std::vector<BaseScriptBtnPanel*> panels;
    return panels;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a panel
// that has already been destroyed.
bool isLiveButtonPanel(const BaseScriptBtnPanel* panel)
{
    const auto& panels = liveButtonPanels();
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

gui_elements::Overlay* findPanelOverlay(const std::string& name)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays && !name.empty() ? overlays->getOverlay(name) : nullptr;
}

// Checks one argument of "set_button" and names the function in the error, however it was called.
void checkSetButtonArgument(lua_State* L, int index, bool number)
{
    const bool ok = number ? ScriptMgr::detail::isNumber(L, index) : ScriptMgr::detail::isText(L, index);
    if (ok) return;
    throw ScriptMgr::ScriptError("bad argument #" + std::to_string(index) + " to `set_button' (" +
                                 (number ? "number" : "string") + " expected, got " + luaL_typename(L, index) + ")");
}

int setButtonBody(lua_State* L, void*)
{
    // All four arguments are checked before the panel is looked up, so a call with a wrong
    // argument changes no button.
    checkSetButtonArgument(L, 1, true);
    checkSetButtonArgument(L, 2, false);
    checkSetButtonArgument(L, 3, false);
    checkSetButtonArgument(L, 4, false);
    BaseScriptBtnPanel* panel = BaseScriptBtnPanel::scriptTarget();
    if (!panel) throw ScriptMgr::ScriptError("set_button: no script button panel exists");
    // Indices from Lua count from 0 while element names count from 1: index 0 is the element
    // ending in 1.
    const int index = static_cast<int>(ScriptMgr::detail::toNumber(L, 1));
    panel->setButton(index, ScriptMgr::detail::toText(L, 2), ScriptMgr::detail::toText(L, 3),
                     ScriptMgr::detail::toText(L, 4));
    panel->setButtonVisible(index, true);
    return 0;
}

// The body reports errors by throwing ScriptError, so Lua is given this wrapper and not the body
// itself.
int luaSetButton(lua_State* L) { return ScriptMgr::guardedCall(L, setButtonBody, nullptr); }

}  // namespace

// --- states

SBPBaseState::SBPBaseState()
{
    // The static makes the class binding run once, however many states are constructed.
    static const bool bound = bindVerboseClass<SBPBaseState>("SBPBaseState");
    (void)bound;
}

// The order of the tests matters: liveness comes first because reading m_state of a destroyed
// panel is undefined. The last test is needed because a state that was replaced keeps its panel
// pointer and must not clear its successor.
SBPBaseState::~SBPBaseState()
{
    if (panel && isLiveButtonPanel(panel) && panel->m_state == this) panel->m_state = nullptr;
}

void SBPScriptState::enter(BaseScriptBtnPanel* target)
{
    // Without a function name the buttons are not even hidden, so the panel keeps the row of the
    // state before.
    if (functionName.empty()) return;
    if (target) target->showAllButtons(false);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    std::string failure;
    if (!L) {
        failure = "no script manager";
    } else {
        lua_pushlstring(L, functionName.data(), functionName.size());
        // The raw lookup runs no metamethod, which could raise an error outside the protected call
        // below. An undefined name yields nil, and calling that fails inside the protected call
        // and ends up in the log.
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (ScriptMgr::ScriptManager::protectedCall(L, 0, 0, 0) != 0) {
            const char* text = lua_tostring(L, -1);
            failure = text ? text : "error object is not a string";
            // The failed call leaves its error value on the stack; it is popped only after the
            // text was copied, since Lua owns the characters.
            lua_pop(L, 1);
        }
    }
    if (failure.empty()) return;
    // The buttons set before the error stay set; the state stays current.
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "SBPScriptState::enter: \"" << functionName << "\": " << failure;
    OCC::LogStream::endl(log);
}

void SBPScriptState::onButton(const std::string& elementName, int index, const std::string& command)
{
    // Without a previous state "back" does nothing, so the panel is never left stateless by it.
    if (previousState && panel && command == "back") panel->setState(previousState);
}

// --- panel

BaseScriptBtnPanel::BaseScriptBtnPanel(const std::string& mainName, const std::string& collapsedName,
                                       const std::string& showButtonName, const std::string& hideButtonName,
                                       const std::string& overlayName, const std::string& scriptFile,
                                       const std::string& buttonPrefix, int buttonCount)
    : CBaseHideShowPanel(mainName, collapsedName, showButtonName, hideButtonName, 20.0f),
      m_buttons(static_cast<size_t>(std::max(buttonCount, 0))),
      m_scriptFile(scriptFile),
      m_overlayName(overlayName)
{
    // With the prefix "btn" and a count of 3 this looks up btn1, btn2 and btn3 for the indices 0,
    // 1 and 2. A missing element keeps its empty record, so later indices do not shift.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const std::string name = buttonPrefix + std::to_string(i + 1);
        auto* button = gui_elements::findGameElement<gui_elements::ButtonGuiElement>(name);
        if (!button) {
            gui_elements::reportMissingElement("BaseScriptBtnPanel::BaseScriptBtnPanel", name);
            continue;
        }
        m_buttons[i].element.reset(button);
        button->ActionTarget::addListener(this);
        m_nameMap[name] = static_cast<int>(i);
    }
    if (gui_elements::Overlay* overlay = findPanelOverlay(overlayName)) {
        if (!overlay->isLoaded()) overlay->load();
        overlay->show();
    }
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // The panel is not in the live list while the file runs, so its buttons have to be set later,
    // for instance by a function that a state calls on entry.
    if (scripts && !scriptFile.empty()) scripts->doFile(scriptFile.c_str());
    if (scripts) scripts->registerFunction("set_button", luaSetButton);
    liveButtonPanels().push_back(this);
}

BaseScriptBtnPanel::~BaseScriptBtnPanel()
{
    // Leaving the list first hands "set_button" back to the panel bound before this one, if there
    // is one.
    auto& panels = liveButtonPanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
    for (Button& b : m_buttons)
        if (b.element) b.element->ActionTarget::removeListener(this);
    if (gui_elements::Overlay* overlay = findPanelOverlay(m_overlayName)) overlay->hide();
    // A state that outlives the panel must not reach it.
    if (m_state && m_state->panel == this) m_state->panel = nullptr;
}

BaseScriptBtnPanel* BaseScriptBtnPanel::scriptTarget()
{
    const auto& panels = liveButtonPanels();
    return panels.empty() ? nullptr : panels.back();
}

// The old state leaves while it is still current. The new one is made current and given its panel
// before it enters, so its enter() can already use both. Setting the current state again makes it
// leave and enter once more.
void BaseScriptBtnPanel::setState(SBPBaseState* state)
{
    if (m_state) m_state->leave(this);
    m_state = state;
    if (!state) return;
    state->panel = this;
    state->enter(this);
}

void BaseScriptBtnPanel::updateButtons()
{
    PROFILE_SCOPE("BaseScriptBtnPanel::updateButtons");
    if (m_state) m_state->update();
}

void BaseScriptBtnPanel::setButton(int index, const std::string& materialBase, const std::string& toolTipKey,
                                   const std::string& command)
{
    if (!validIndex(index)) return;
    // The record is filled even when the element is missing, so findButton() still finds the
    // command.
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.visible = true;
    b.materialBase = materialBase;
    b.toolTipKey = toolTipKey;
    b.command = command;
    gui_elements::ButtonGuiElement* button = b.element.get();
    if (!button) return;
    button->show();
    button->setDisabledMaterial(materialBase + "_disabled");
    button->setDownMaterial(materialBase + "_dnhl");
    button->setUpMaterial(materialBase + "_up");
    button->setHiliteUpMaterial(materialBase + "_uphl");
    button->setToolTip(GetString(toolTipKey));
    button->setEnabled(true);
    button->setAutoChange(true);
    // A button without a command is shown greyed out.
    if (command.empty()) button->setEnabled(false);
}

void BaseScriptBtnPanel::setButtonVisible(int index, bool visible)
{
    if (!validIndex(index)) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.visible = visible;
    if (b.element) b.element->setVisible(visible);
}

void BaseScriptBtnPanel::setButtonEnabled(int index, bool enabled)
{
    if (!validIndex(index)) return;
    if (auto* button = m_buttons[static_cast<size_t>(index)].element.get()) button->setEnabled(enabled);
}

// Hiding touches visibility only; materials and commands stay in the records until the next
// setButton().
void BaseScriptBtnPanel::showAllButtons(bool visible)
{
    for (int i = 0; i < getButtonCount(); ++i) setButtonVisible(i, visible);
}

const BaseScriptBtnPanel::Button* BaseScriptBtnPanel::findButton(const std::string& command) const
{
    // Hidden buttons match too, and an empty text finds the first button without a command.
    for (const Button& b : m_buttons)
        if (b.command == command) return &b;
    return nullptr;
}

void BaseScriptBtnPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    CBaseHideShowPanel::actionPerformed(event);
    // A press the base class has consumed reaches neither the state nor the tutorial.
    if (event->consumed) return;
    // The state may change the panel's buttons: keep what the event names.
    const std::string elementName = event->command;
    auto it = m_nameMap.find(elementName);
    if (it != m_nameMap.end() && m_state) {
        const int index = it->second;
        // Copied, because the state may refill this very record through setButton() while it still
        // uses the text.
        const std::string command = m_buttons[static_cast<size_t>(index)].command;
        m_state->onButton(elementName, index, command);
    }
    // Told after the state has reacted, and for any unconsumed element name, not just the numbered
    // buttons.
    if (SLQuestManager* quests = SLQuestManager::getInstance(); quests && quests->isTutorialMode())
        quests->onGuiElementUsed(elementName);
}
