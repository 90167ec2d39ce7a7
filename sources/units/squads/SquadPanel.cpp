/** @file SquadPanel.cpp The small panel over every squad: type icon, level mark, health and reload bars, tooltip. */
#include "units/squads/TLBaseSquad.h"
#include "units/squads/SquadPanelParts.h"
#include "units/core/UnitNumbers.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/factory/EnumTables.h"
#include "gui/GuiManager.h"
#include "gui/game/ElementRef.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "map/TacticHost.h"
#include "render/scene/SceneManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/query/UnitFilter.h"

namespace {

// Builds the small panel that follows a squad on the screen and keeps its icon, level mark, health
// bar and tooltip current. createPanel makes the elements from a template and stores them in
// m_panel; the getters give null once the panel or an element is gone, so callers test the result
// before use. updatePanelIcon picks the materials for the owner, updateScreenMarker places and
// shows the panel over a unit, and destroyPanel takes it apart. appendReloadHint and
// resetPanelTooltip are a pair around a reload.
constexpr const char* kOverlay = "TL_SquadsSelectPanels";
constexpr const char* kTemplate = "tl_squad_panel_templ";

// The result is only the front part of a material name: updatePanelIcon adds the side, so a
// player's tank gets tl_sq_p_icon_tank_player. Null means the type has no icon, and the element is
// then left as it was.
const char* iconPrefix(int unitType)
{
    if (unitType == UnitType::soldier) return "tl_sq_p_icon_soldier";
    if (unitType == UnitType::ArtilleryUnit || unitType == UnitType::AAGun) return "tl_sq_p_icon_artillery";
    if (unitType == UnitType::ballone) return "tl_sq_p_icon_balloon";
    if (unitType == UnitType::tank) return "tl_sq_p_icon_tank";
    if (unitType == UnitType::cavalry) return "tl_sq_p_icon_cavalry";
    return nullptr;
}

gui_elements::Overlay* squadOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(kOverlay) : nullptr;
}

}  // namespace

/// The panel's five elements, each forgotten when the interface deletes it.

gui_elements::GuiElement* TLBaseSquad::getPanel() const { return m_panel ? m_panel->root.get() : nullptr; }
gui_elements::GuiElement* TLBaseSquad::getPanelIcon() const { return m_panel ? m_panel->icon.get() : nullptr; }
gui_elements::GuiElement* TLBaseSquad::getPanelLevel() const { return m_panel ? m_panel->level.get() : nullptr; }
gui_elements::GuiElement* TLBaseSquad::getPanelHealthBar() const { return m_panel ? m_panel->health.get() : nullptr; }
gui_elements::GuiElement* TLBaseSquad::getPanelReloadBar() const { return m_panel ? m_panel->reload.get() : nullptr; }

void TLBaseSquad::createPanel()
{
    if (getPanel() || getUnitType() == UnitType::plane || unitenv::isMainMenuVisible() || unitenv::gameMode() == GameMode::MenuMap) return;
    gui_elements::GuiManager* gui = gui_elements::GuiManager::instance();
    gui_elements::Overlay* overlay = squadOverlay();
    // Without an interface, or one that shows no squads' panels, there is no panel to keep up.
    if (!gui || !overlay) return;
    // Set before the template is built, so a failure below still counts as a missing panel when
    // appendReloadHint looks for it.
    m_panelWanted = true;
    overlay->show();
    // The unique suffix keeps the panels of several squads apart; the parts are then looked up by
    // this name as their path.
    const std::string name = std::string(kTemplate) + "_" + MakeUniqueName();
    gui_elements::GuiElement* root = gui->createElementFromTemplate(kTemplate, "", name, false);
    if (!root) return;
    m_panel = std::make_unique<Panel>();
    m_panel->root.reset(root);
    overlay->addElement(root);
    // Stays hidden until updateScreenMarker has given it a position.
    root->hide();
    const struct {
        gui_elements::ElementRef<>& ref;
        const char* part;
    } parts[] = {{m_panel->icon, "squad_icon"},
                 {m_panel->level, "squad_level"},
                 {m_panel->health, "squad_health_bar"},
                 {m_panel->reload, "squad_reload_bar"}};
    root->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
    for (const auto& part : parts) {
        part.ref.reset(gui->getElement(name + "/" + part.part));
        // Clicks pass through the panel to the battlefield.
        if (part.ref) part.ref->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, true);
    }
    if (m_panel->level) m_panel->level->setVisible(unitcvars::d_showUnitLevelPanel->getBool());
    if (m_panel->reload) m_panel->reload->hide();
}

void TLBaseSquad::destroyPanel()
{
    if (!m_panel) return;
    // The plain pointer is taken first because the references are emptied before destroyElement
    // needs it. If the interface has already deleted the root, only the holder is left to free.
    if (gui_elements::GuiElement* root = m_panel->root.get()) {
        if (gui_elements::Overlay* overlay = squadOverlay()) overlay->removeElement(root);
        m_panel->icon.reset(nullptr);
        m_panel->level.reset(nullptr);
        m_panel->health.reset(nullptr);
        m_panel->reload.reset(nullptr);
        m_panel->root.reset(nullptr);
        if (gui_elements::GuiManager* gui = gui_elements::GuiManager::instance()) gui->destroyElement(root);
    }
    m_panel.reset();
    m_panelWanted = false;
}

void TLBaseSquad::onCreate()
{
    if (getTypeName() != "animal") createPanel();
    // With UF_ROOT_ONLY among the bits, onFlagsChanged stops at the squad, so the units' own
    // visibility is not touched.
    setFlag(UF_VISIBLE | UF_ROOT_ONLY, true);
}

void TLBaseSquad::updatePanelIcon(int playerId)
{
    m_playerId = playerId;
    // With -1 the initial player decides the look, while m_playerId still holds -1.
    TacticPlayerFace* player = unitenv::player(playerId != -1 ? playerId : m_initialPlayerId);
    if (!player) return;
    const bool mine = player->isMyPlayer();
    if (mine) setFlag(UF_HOLD_POSITION, true);
    if (gui_elements::GuiElement* icon = getPanelIcon())
        if (const char* prefix = iconPrefix(getUnitType())) {
            icon->setMaterialName(std::string(prefix) + (mine ? "_player" : "_enemy"));
            icon->show();
        }
    gui_elements::GuiElement* level = getPanelLevel();
    if (!level || !unitcvars::d_showUnitLevelPanel->getBool()) return;
    if (mine) {
        // Two player levels share one mark: levels 1 and 2 give 1, levels 3 and 4 give 2.
        level->setMaterialName("tl_middle_exp" + std::to_string((player->getExperienceLevel() + 1) / 2));
        level->show();
    }
    // Experience from the template is applied last and so replaces the mark from the player's
    // level; it also gives a mark to squads of other players.
    const int experience = saturatingInt(getParam(ParamType::Experience));
    if (experience > 0) {
        level->setMaterialName("tl_middle_exp" + std::to_string(experience));
        level->show();
    }
}

void TLBaseSquad::updateScreenMarker()
{
    gui_elements::GuiElement* panel = getPanel();
    if (!panel) return;
    TLBaseUnit* unit = getLeader(false);
    if (!unit || (unit->getUnitType() == UnitType::soldier && unit->getUnitState() == UnitState::HOUSE)) {
        panel->hide();
        return;
    }
    // The squad is in view but its leader is not: the panel moves to the first living visible
    // unit. If there is none, unit becomes null and the panel is hidden below.
    if (!unit->hasFlag(UF_VISIBLE) && hasFlag(UF_VISIBLE)) {
        FILTER_UNITS_SQUADS visible;
        visible.anyFlags = UF_VISIBLE;
        visible.notAllFlags = UF_DEAD;
        unit = findUnits(visible);
    }
    CSceneManager* scene = unitenv::sceneManager();
    if (!unit || !scene) {
        panel->hide();
        return;
    }
    const Vector3 screen = scene->worldToScreen(unit->getPosition());
    panel->setPosition(screen.x, screen.y);
    // The cast gives null for a missing element or one of another class, and the bar is then
    // skipped.
    if (auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(getPanelHealthBar()))
        bar->setProgress(getHealthFraction(), false, true);
    panel->setVisible(hasFlag(UF_VISIBLE));
}

void TLBaseSquad::appendReloadHint()
{
    if (gui_elements::GuiElement* panel = getPanel()) {
        // The hint is added to the text already there, so this must run once per reload; update
        // ensures that by calling it only when it starts the timer.
        panel->setToolTip(panel->getToolTip() + L"\n" + GetString("IDS_Reload_Ammos_Hint"));
        return;
    }
    // A squad with no panel by its kind (an aircraft, animals), one made behind the main menu, or one in an
    // interface without squads' panels reloads as any other; only a panel that should be there and is not is a fault.
    if (!m_panelWanted) return;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "TLBaseSquad::update" << ": mSquadPanel == NULL";
    OCC::LogStream::endl(log);
}

void TLBaseSquad::resetPanelTooltip()
{
    gui_elements::GuiElement* panel = getPanel();
    if (!panel) return;
    // The last underscore and what follows are cut off: tank_heavy_2 gives IDS_tank_heavy. A name
    // without an underscore is used whole. Setting the text anew also removes the reload hint.
    const size_t cut = m_templateName.find_last_of('_');
    panel->setToolTip(GetString("IDS_" + (cut == std::string::npos ? m_templateName : m_templateName.substr(0, cut))));
}
