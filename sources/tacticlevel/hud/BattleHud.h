/** @file BattleHud.h The battle HUD the tactical level drives: its panels, made, updated, shown and deleted together. */
#pragma once

#include <functional>
#include <memory>

#include "tacticlevel/hud/HudBattleFace.h"
#include "tacticlevel/level/LevelParts.h"

class TLLeftPanel;
class TLMiddlePanel;
class TLRightPanel;
class TLUpPanel;
class CTLHouseUnits;
class TLCallSupportPanel;
class TLPersAbilPanel;
class TLDeploymentPanel;
class PersonAbilitiesFace;

/**
 * The level's HUD part: the top panel (made at activation), the left panel with the mini-map, the middle panel (collapsed at once, so a battle starts with its tab),
 * the right orders panel and, in a battle a campaign hosts, the general's skills, each made only when it does not exist and only outside the editor.
 * The panels read the battle through the face it is given (the level's adapter in a battle).
 *
 * Owns: the panels and the face.
 */
class BattleHud : public LevelHudPart {
public:
    explicit BattleHud(std::unique_ptr<HudBattleFace> battle);
    ~BattleHud() override;

    void createMapPanels() override;
    void createTopPanel() override;
    bool hasTopPanel() const override { return upPanel != nullptr; }
    void selectSpeedButton(const std::string& name) override;
    void setBalance(float share) override;
    void createHud(bool editor) override;
    void destroyHud() override;
    void updateGUI() override;
    void showInterface() override;
    void hideInterface() override;
    float middlePanelHeight() const override;
    void toggleRightPanel() override;
    bool leftPanelExpanded() const override;
    void showLeftPanel(bool shown) override;
    void updateRightPanelButtons() override;
    HouseUnitsBar* createHouseUnitsBar(CHouseUnitsInsideHelper* house) override;
    void hideHouseUnitsPanel() override;
    void onResetDevice() override;

    TLUpPanel* top() const { return upPanel.get(); }
    TLLeftPanel* left() const { return leftPanel.get(); }
    TLMiddlePanel* middle() const { return middlePanel.get(); }
    TLRightPanel* right() const { return rightPanel.get(); }
    CTLHouseUnits* houseUnitsPanel() const { return houseUnits.get(); }
    TLCallSupportPanel* callSupportPanel() const { return callSupport.get(); }
    TLPersAbilPanel* abilitiesPanel() const { return abilities.get(); }
    TLDeploymentPanel* deploymentPanel() const { return deployment.get(); }
    HudBattleFace& face() const { return *battle; }

private:
    std::unique_ptr<HudBattleFace> battle;
    std::unique_ptr<TLUpPanel> upPanel;
    std::unique_ptr<TLLeftPanel> leftPanel;
    std::unique_ptr<TLMiddlePanel> middlePanel;
    std::unique_ptr<TLRightPanel> rightPanel;
    std::unique_ptr<CTLHouseUnits> houseUnits;
    std::unique_ptr<TLCallSupportPanel> callSupport;
    std::unique_ptr<TLPersAbilPanel> abilities;
    std::unique_ptr<TLDeploymentPanel> deployment;
    bool abilitiesHeld = false;  ///< the panel is hidden while the battle's AI stands still
};

/// The face over the running tactical level: its local player, selection, units, camera and cursor.
std::unique_ptr<HudBattleFace> makeLevelHudBattle();
/// What the menu buttons call: the front end installs the in-game menu (toggle true: open or close in turn,
/// false: open); with none installed the buttons do nothing.
void SetHudGameMenu(std::function<void(bool toggle)> menu);
/// What a campaign hosting battles installs: the abilities of the general of the local player's battle,
/// null when the local player fights none. With nothing installed (no campaign) the HUD has no abilities panel.
void SetHudPersonAbilities(std::function<PersonAbilitiesFace*()> finder);
/// Installs the battle HUD as the level's HUD part (at start-up).
void InstallBattleHud();
