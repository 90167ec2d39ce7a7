/** @file SLBuildPanelFace.h The city build panel as the cities reach it: shown again after a city's construction or buildings change. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

/**
 * The window in which the player orders a city's buildings. A city calls it whenever what the window
 * shows may have changed (its construction stack stepped or changed, it was loaded, its capital moved),
 * and the window refreshes only when it is open. The strategic interface implements it and installs
 * itself; until then `get()` answers with the null object, which records every call.
 * Main thread only.
 */
class SLBuildPanelFace {
public:
    virtual ~SLBuildPanelFace() = default;

    /// The city's construction or buildings changed: the panel, when open on that city, shows it again.
    virtual void cityChanged(int cityId) = 0;
    /// The panel, when open (on any city), shows this city instead.
    virtual void showAgainFor(int cityId) = 0;
    /**
     * The player's political system changed: the political house ordered or built in each of its
     * cities becomes the new system's, in the cities' stacks and in the player's waiting queue.
     */
    virtual void switchPoliticalHouses(int playerId, int oldSystem, int newSystem) = 0;

    static SLBuildPanelFace& get();
    /// Installs the window (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLBuildPanelFace* face);
};

/** No window: every call recorded with the city's id. */
class SLNullBuildPanel : public SLBuildPanelFace {
public:
    void cityChanged(int cityId) override;
    void showAgainFor(int cityId) override;
    void switchPoliticalHouses(int playerId, int oldSystem, int newSystem) override;

    mutable FaceRecord record;
};
