/** @file SLPanelsFace.h What the HUD's bars, side panels and dialogs reach of the game's shell, camera and map controls. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/maths/Vector.h"

#include <string>

/**
 * The shell and map operations of the main bar, the left and right panels and the dialogs: the
 * in-game menu, pause and speed, the debug flag, the camera, the map's size and its right click,
 * the pending map order of the person state ("", "move" or "attack"), and the quests' switches.
 * The strategic session installs the real one; until then the null object records every call and
 * answers "nothing": the game runs unpaused, the map has no size, no order is pending.
 *
 * Owns: nothing. Main thread only.
 */
class SLPanelsFace {
public:
    virtual ~SLPanelsFace() = default;

    virtual void showGameMenu() = 0;
    virtual void togglePause() = 0;
    virtual void setPause(bool paused) = 0;
    virtual bool isPaused() const = 0;
    /// The game runs at the level's speed of the main bar's step 1, 2 or 3.
    virtual void setSpeedStep(int step) = 0;
    virtual bool isDebugMode() const = 0;

    /// The strategic camera centres on the map point (keeping its eye offset, held inside its bounds).
    virtual void centreCameraOn(const Vector3& point) = 0;
    /// The current map control state takes a right click at the point and the state it answers is installed.
    virtual void rightClickOnMap(const Vector3& point) = 0;
    /// The map's width and height in map units; false without a map.
    virtual bool getMapSize(float& width, float& height) const = 0;

    virtual std::string getPendingOrder() const = 0;
    virtual void setPendingOrder(const std::string& order) = 0;
    /// The map's control state goes back to its default (a pending order is dropped with it).
    virtual void resetControlState() = 0;
    /// Both Ctrl and Shift are held by the local player.
    virtual bool isCtrlShiftHeld() const = 0;
    /// The quests window hides when it shows and shows otherwise.
    virtual void toggleQuestWindow() = 0;
    /// The running quest's global parameter of that name is set (the tutorial's switches).
    virtual bool isQuestGlobalParamSet(const std::string& name) const = 0;
    /// The active quest's temporary parameter of that name is set (the tutorial's choices of persons and swaps).
    virtual bool isActiveQuestParamSet(const std::string& name) const = 0;
    /// The active quest's temporary parameter of that name is set to the empty text, and the quests' lighting follows.
    virtual void setActiveQuestParam(const std::string& name) = 0;
    /// The tutorial's lighting of the interface follows the state of its step.
    virtual void updateQuestLighting() = 0;
    /// The player owning the city zone at the map point; -1 at sea, outside all zones or without a map.
    virtual int getTerritoryOwner(const Vector3& point) const = 0;
    /// The local player's map selection becomes the person alone.
    virtual void selectPerson(int personId) = 0;
    /// A Shift key is held by the local player.
    virtual bool isShiftHeld() const = 0;

    static SLPanelsFace& get();
    /// Installs the implementation (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLPanelsFace* face);
};

/** No shell: every call recorded; the game runs, nothing is shown or moved. */
class SLNullPanelsFace : public SLPanelsFace {
public:
    void showGameMenu() override;
    void togglePause() override;
    void setPause(bool paused) override;
    bool isPaused() const override { return paused; }
    void setSpeedStep(int step) override;
    bool isDebugMode() const override { return debugMode; }
    void centreCameraOn(const Vector3& point) override;
    void rightClickOnMap(const Vector3& point) override;
    bool getMapSize(float& width, float& height) const override;
    std::string getPendingOrder() const override { return pendingOrder; }
    void setPendingOrder(const std::string& order) override;
    void resetControlState() override;
    bool isCtrlShiftHeld() const override { return ctrlShift; }
    void toggleQuestWindow() override;
    bool isQuestGlobalParamSet(const std::string& name) const override;
    bool isActiveQuestParamSet(const std::string& name) const override;
    void setActiveQuestParam(const std::string& name) override;
    void updateQuestLighting() override { record.add("updateQuestLighting"); }
    int getTerritoryOwner(const Vector3& point) const override;
    void selectPerson(int personId) override;
    bool isShiftHeld() const override { return shift; }

    mutable FaceRecord record;
    bool paused = false;
    bool debugMode = false;
    bool ctrlShift = false;
    std::string pendingOrder;
    std::string questParam;  ///< the one global quest parameter the null face answers as set
    float mapWidth = 0, mapHeight = 0;  ///< a size of 0 is no map
    int territoryOwner = -1;  ///< the owner of every point
    bool shift = false;
};
