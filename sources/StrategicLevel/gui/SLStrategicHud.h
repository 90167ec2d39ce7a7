/** @file SLStrategicHud.h The strategic screen's HUD: the cursor hint, the middle panel with its pages, the fortifications' info panels, the bars, side panels and dialogs. */
#pragma once

#include <memory>

class CSLCityBuildPanel;
class CSLMainBar;
class CSLSwapArmiesDlg;
class SLPersonFastSelectionGUI;
class SLFishInfoPanelManager;
class SLHintManager;
class SLLeftPanel;
class SLMiddlePanel;
class SLMiniMap;
class SLMsgBox;
class SLMyCountryGUI;
class SLHudPersonPagesFace;
class SLCaptivePersonsGUI;
class SLSkillInfluenceIconHint;
class SLResourceBalanceGUI;
class SLRightPanel;

/**
 * What the strategic screen shows around the map, built once the interface's scripts are read
 * and refreshed once a frame: the middle panel first, then the cursor hint. It installs the
 * fortification and person info panels' makers into the token panels' manager it is given,
 * the person window as the middle panel's person page, the city window as its city page (with the
 * city build panel and the city plates' maker when the interface has their overlays), and the
 * prisoners' dialog when the interface has its overlay.
 *
 * buildPanels adds the main bar, the left panel over the mini-map, the right order panel, the
 * resource balance dialog, the swap-armies dialog, the persons' portraits and the my-country window, each only when the interface holds its overlay; a frame without them
 * (the pictures of the middle panel, a run whose scripts leave them out) simply goes without.
 * Refresh order: middle panel, left panel, right panel (its slide, then its buttons' states), portraits, hint.
 *
 * Owns: the hint manager, the middle panel, the skill icons' hint, the prisoners' dialog and the panels
 * built. Borrows: the panels' manager and the mini-map, which outlive it.
 */
class SLStrategicHud {
public:
    explicit SLStrategicHud(SLFishInfoPanelManager* tokenPanels = nullptr);
    ~SLStrategicHud();
    SLStrategicHud(const SLStrategicHud&) = delete;
    SLStrategicHud& operator=(const SLStrategicHud&) = delete;

    /// The bars, side panels and dialogs whose overlays exist; `miniMap` may be null (a run without a scene).
    void buildPanels(SLMiniMap* miniMap);
    void update();
    CSLMainBar* getMainBar() const { return mainBar.get(); }
    SLLeftPanel* getLeftPanel() const { return leftPanel.get(); }
    SLRightPanel* getRightPanel() const { return rightPanel.get(); }
    SLResourceBalanceGUI* getResourceBalance() const { return balance.get(); }
    CSLSwapArmiesDlg* getSwapArmies() const { return swapArmies.get(); }
    SLPersonFastSelectionGUI* getFastSelection() const { return fastSelection.get(); }
    SLMyCountryGUI* getMyCountry() const { return myCountry.get(); }
    SLMiddlePanel& getMiddlePanel() const { return *middle; }
    SLHintManager& getHints() const { return *hints; }
    SLMsgBox& getMsgBox() const { return *msgBox; }
    /// The city build panel; null while the interface lacks its overlay.
    CSLCityBuildPanel* getBuildPanel() const { return buildPanel.get(); }

    static constexpr const char* kHintOverlay = "SLGameHintOvl";
    static constexpr const char* kHintTemplate = "sl_game_hint_tmpl";

private:
    SLFishInfoPanelManager* tokenPanels;
    std::unique_ptr<SLHintManager> hints;
    std::unique_ptr<SLMiddlePanel> middle;
    std::unique_ptr<SLMsgBox> msgBox;
    std::unique_ptr<SLHudPersonPagesFace> personPages;  ///< installed as the person pages' face while the HUD lives
    std::unique_ptr<SLSkillInfluenceIconHint> skillHint;
    std::unique_ptr<SLCaptivePersonsGUI> captives;
    std::unique_ptr<CSLCityBuildPanel> buildPanel;
    std::unique_ptr<CSLMainBar> mainBar;
    std::unique_ptr<SLLeftPanel> leftPanel;
    std::unique_ptr<SLRightPanel> rightPanel;
    std::unique_ptr<SLResourceBalanceGUI> balance;
    std::unique_ptr<CSLSwapArmiesDlg> swapArmies;
    std::unique_ptr<SLPersonFastSelectionGUI> fastSelection;
    std::unique_ptr<SLMyCountryGUI> myCountry;
};
