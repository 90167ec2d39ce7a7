/** @file SLStrategicHud.h The strategic screen's HUD frame: the cursor hint, the middle panel with its pages, the fortifications' info panels. */
#pragma once

#include <memory>

class SLFishInfoPanelManager;
class SLHintManager;
class SLMiddlePanel;
class SLMsgBox;
class SLCaptivePersonsGUI;
class SLSkillInfluenceIconHint;

/**
 * What the strategic screen shows around the map, built once the interface's scripts are read
 * and refreshed once a frame: the middle panel first, then the cursor hint. It installs the
 * fortification and person info panels' makers into the token panels' manager it is given,
 * the person window as the middle panel's person page, and the prisoners' dialog when the
 * interface has its overlay.
 *
 * Owns: the hint manager, the middle panel, the skill icons' hint and the prisoners' dialog. Borrows: the panels' manager, which outlives it.
 */
class SLStrategicHud {
public:
    explicit SLStrategicHud(SLFishInfoPanelManager* tokenPanels = nullptr);
    ~SLStrategicHud();
    SLStrategicHud(const SLStrategicHud&) = delete;
    SLStrategicHud& operator=(const SLStrategicHud&) = delete;

    void update();
    SLMiddlePanel& getMiddlePanel() const { return *middle; }
    SLHintManager& getHints() const { return *hints; }
    SLMsgBox& getMsgBox() const { return *msgBox; }

    static constexpr const char* kHintOverlay = "SLGameHintOvl";
    static constexpr const char* kHintTemplate = "sl_game_hint_tmpl";

private:
    SLFishInfoPanelManager* tokenPanels;
    std::unique_ptr<SLHintManager> hints;
    std::unique_ptr<SLMiddlePanel> middle;
    std::unique_ptr<SLMsgBox> msgBox;
    std::unique_ptr<SLSkillInfluenceIconHint> skillHint;
    std::unique_ptr<SLCaptivePersonsGUI> captives;
};
