/** @file TLMiddlePanel.h The bottom middle panel of the battle: the selected squad's picture and health, or icons of several squads. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "gui/game/ElementRef.h"
#include "gui/game/HideShowPanel.h"
#include "tacticlevel/hud/HudBattleFace.h"

/**
 * One icon of the several-squads view: the squad's picture, its name as tool tip, its experience
 * and health bars. A click selects its squad alone; the left button also centres the camera on it.
 * Owns nothing: the element is the registry's (forgotten when deleted), the battle the HUD's.
 */
class TLMiddleSquadIcon : public gui_elements::MouseListener {
public:
    /// Finds the element, or makes it from "tl_middle_squad_icon_tmpl"; listens to its mouse and hides it.
    TLMiddleSquadIcon(const std::string& elementName, HudBattleFace& battle);
    ~TLMiddleSquadIcon() override;
    TLMiddleSquadIcon(const TLMiddleSquadIcon&) = delete;
    TLMiddleSquadIcon& operator=(const TLMiddleSquadIcon&) = delete;

    /// Null empties and hides the icon.
    void setSquad(const HudSquadInfo* squad);
    uint32_t getSquad() const { return squad; }
    gui_elements::GuiElement* getElement() const { return element.get(); }

    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

private:
    HudBattleFace& battle;
    std::string name;
    uint32_t squad = 0;  ///< 0: empty
    Vector3 centre;
    gui_elements::ElementRef<> element;
};

/**
 * The collapsible panel at the bottom middle of the battle HUD ("tl_middle_panel" behind
 * "tl_middle_panel_minimized", on the overlay "TL_MiddlePanelOvl"). Each frame it follows the
 * local player's selection: one squad shows its unit-type picture and health, two or more show up
 * to sixteen squad icons, none empties them; a directly driven unit shows its health, fuel and
 * ammunition instead. Elements that do not exist are skipped; the health icons and squad icons
 * are made from their templates when missing.
 *
 * Owns: the sixteen squad icons. Not owned: the elements (the registry), the battle (the HUD).
 */
class TLMiddlePanel : public CBaseHideShowPanel, public OCC::Singleton<TLMiddlePanel> {
public:
    static constexpr int kSquadIcons = 16;
    static constexpr int kHealthIcons = 10;

    explicit TLMiddlePanel(HudBattleFace& battle);
    /// Hides the overlay and deletes the icons.
    ~TLMiddlePanel() override;

    /// One slide step, then the contents follow the selection (unless "d_upMiddlePanel" is off).
    void update() override;
    /// Puts the house-units panel, while it shows, on the element of this panel in use.
    void placeHouseUnitsPanel();
    void showOneSquad(const HudSquadInfo& squad);
    void fillIcons(const std::vector<HudSquadInfo>& squads);
    void clearIcons();
    void hideHealthIcons();
    void updateDirectControl(const HudDirectInfo& unit);
    /// The squad of the single-squad view, 0 when none.
    uint32_t getCurrent() const { return current; }
    void forgetCurrent() { current = 0; }
    TLMiddleSquadIcon* getIcon(int i) const { return icons[size_t(i)].get(); }

private:
    HudBattleFace& battle;
    uint32_t current = 0;
    gui_elements::ElementRef<> oneSelectedPanel;
    gui_elements::ElementRef<> oneHealthBar;
    gui_elements::ElementRef<> severalHealthBar;
    std::array<gui_elements::ElementRef<>, kHealthIcons> healthIcons;
    std::array<std::unique_ptr<TLMiddleSquadIcon>, kSquadIcons> icons;
};

namespace hudpanels {
/// The overlay of that name shown (modal or not) or hidden; nothing when it or the manager is missing.
void showOverlay(const std::string& name, bool shown);
/// The progress bar of that name (a "ProgressBar" element) set to value; nothing when missing.
void setBar(gui_elements::GuiElement* bar, float value);
void setBar(const std::string& name, float value);
void setShown(const std::string& name, bool shown);
void setCaption(const std::string& name, const std::wstring& text);
/// The named element, or one made from the template under that name; null when neither exists.
gui_elements::GuiElement* findOrMake(const std::string& name, const std::string& templateName);
}  // namespace hudpanels
