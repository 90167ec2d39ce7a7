/** @file SLRPTechState.h The right panel's squad-building page of a city: one button per squad type of an age. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/ScriptButtonPanel.h"

#include <string>

namespace gui_elements {
class GuiElement;
}

/**
 * The squad-building state, reached from the city state through a "tech_" button: the city state
 * sets the age's function ("Activate_techB", "Activate_tech1" … "Activate_tech4") and itself as the
 * way back. A button's action lists squad types ("rifles|mg"); the first type whose template for
 * the local player's nation exists ("rifles_Alvenia") is built. Pressing a button queues the squad
 * in the selected city; buttons the city cannot build are disabled (all enabled in debug mode).
 *
 * Owns: nothing. Exactly one exists, the city state's.
 */
class SLRPTechState : public SBPScriptState, public OCC::Singleton<SLRPTechState> {
public:
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string& elementName, int index, const std::string& action) override;
    void leave(BaseScriptBtnPanel*) override {}
    void update() override;
    /// The hyper-text hint of button N (1 to 12); null for the plain tool tip.
    gui_elements::GuiElement* getButtonHint(int number);

    /// The first key type + "_" + nation of the "|"-separated types that names a squad template; "" for none.
    static std::string resolveSquadKey(const std::string& action);
};
