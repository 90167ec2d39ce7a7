/** @file SLSessionHud.h The strategic HUD of a running campaign, and what the session itself can tell it. */
#pragma once

#include "StrategicLevel/control/SLSelectionPanelsFace.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/players/faces/CommandFaces.h"

#include <memory>

class SLArmiesManager;
class SLCityManager;
class SLFishInfoPanelManager;
class SLFortificationManager;
class SLMiniMap;
class SLSessionCountry;
class SLStrategicHud;
class CStrategicLevel;

/**
 * The HUD of the campaign and the session's answers to it: the local player's selection (its city,
 * fortification and first person), the person under the cursor, a city's selection flag, a
 * fortification's army and its own squads (squads in reach of it come with the military objects,
 * not built yet), the squads in a person's reach, the fortifications' info panels, and the main bar's refresh (date, industry, education, population, squads).
 * As the panels' face it reaches the game's shell (menu, pause, speed, debug mode), the camera, the
 * map's size and control state (its right click, the person state's pending order); as the
 * selection's panels face it turns the selection's changes into the middle and right panels' pages.
 * The quests window and the quests' switches are the session's quest manager's (without one no
 * switch is set). As the commands' windows it opens the swap-armies dialog for the local player's forces exchanges.
 *
 * Built only when the interface holds the middle panel's overlay (a window with its scripts
 * read); a headless session has none. Borrows: the managers, which outlive it.
 */
class SLSessionHud : public SLNullHudFace, public SLNullPanelsFace, public SLNullSelectionPanels, public SLCommandGuiFace {
public:
    /// `level` may be null (the panels' shell calls are then only recorded); `miniMap` may be null.
    SLSessionHud(SLCityManager* cities, SLArmiesManager* armies, SLFortificationManager* forts, SLFishInfoPanelManager* panels,
                 CStrategicLevel* level = nullptr, SLMiniMap* miniMap = nullptr);
    ~SLSessionHud() override;
    SLSessionHud(const SLSessionHud&) = delete;
    SLSessionHud& operator=(const SLSessionHud&) = delete;

    /// Whether the interface can show the HUD (its overlay is loaded).
    static bool interfaceReady();
    void update();
    SLStrategicHud* getHud() const { return hud.get(); }

    bool isCitySelected(int cityId) const override;
    std::vector<SLSquad*> collectSquadsInReach(const SLFortification& fortification) const override;
    SLArmy* getFortificationArmy(const SLFortification& fortification) const override;
    /// The battles world's squads in the person's reach, without the person's own army.
    std::vector<SLSquad*> collectSquadsInReachOfPerson(int personId) const override;
    /// The map selection's last answer for the cursor.
    int getPersonUnderCursor() const override;
    /// The game's cursor factory picks the cursor (none in a run without one).
    void setCursor(const std::string& name) override;
    int getSelectedCity() const override;
    SLFortification* getSelectedFortification() const override;
    int getFirstSelectedPerson() const override;
    /// The main bar's date, totals and squads for the local player.
    void updateMainBar() override;
    /// The star of the army's size class and its hint key (none for an army without squads).
    std::string getArmySizeIcon(const SLArmy* army, std::string& hintKey) const override;

    // --- the panels' face
    void showGameMenu() override;
    void togglePause() override;
    void setPause(bool paused) override;
    bool isPaused() const override;
    void setSpeedStep(int step) override;
    bool isDebugMode() const override;
    void centreCameraOn(const Vector3& point) override;
    void rightClickOnMap(const Vector3& point) override;
    bool getMapSize(float& width, float& height) const override;
    std::string getPendingOrder() const override;
    void setPendingOrder(const std::string& order) override;
    void resetControlState() override;
    int getTerritoryOwner(const Vector3& point) const override;
    void selectPerson(int personId) override;
    bool isShiftHeld() const override;
    /// The session's quests window, when the interface had its overlay.
    void toggleQuestWindow() override;
    bool isQuestGlobalParamSet(const std::string& name) const override;
    bool isActiveQuestParamSet(const std::string& name) const override;
    void setActiveQuestParam(const std::string& name) override;
    void updateQuestLighting() override;

    // --- the commands' windows
    /// The local player's swap: the left army above, the right below, each named by its person or city.
    void openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right) override;
    std::string getWarStartVideoCommand() const override { return std::string(); }

    // --- the selection's panels
    void showMiddlePage(int page, bool viewOnly) override;
    void setRightPanelState(int state) override;
    int getRightPanelState() const override;

private:
    SLCityManager* cities;
    SLArmiesManager* armies;
    SLFortificationManager* forts;
    CStrategicLevel* level;
    int mainBarDay = -1;  ///< the day the main bar was last refreshed for
    std::unique_ptr<SLStrategicHud> hud;
    std::unique_ptr<SLSessionCountry> country;  ///< the my-country window's camera, selection and hints
};
