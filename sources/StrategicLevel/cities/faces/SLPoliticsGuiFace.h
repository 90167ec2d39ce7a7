/** @file SLPoliticsGuiFace.h What the politics tell the player: messages, the critical-dissent box, the panels that show a political system. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

class SLCityWorld;

/**
 * The notices of the political systems and the cities' politics, and the windows that show them:
 * the game messages about a change of system and about rising dissent, the critical-dissent box,
 * the city build panel (whose political houses follow the owner's system) and the left panel's
 * political button. The strategic interface implements it and installs itself; until then `get()`
 * answers with the null object, which records every call and shows nothing. The gates (local
 * player, tutorial, options) are the callers': a call here is always meant to be shown.
 * Main thread only.
 */
class SLPoliticsGuiFace {
public:
    virtual ~SLPoliticsGuiFace() = default;

    /// Game message "IDS_MSG_OnSetPoliticSystem" with the arguments "nation" and "politic".
    virtual void postSystemMessage(int playerId, const std::wstring& nation, const std::wstring& politic) = 0;
    /// Game message "IDS_MSG_DissentLevelMore" about the city with the argument "value" (the threshold).
    virtual void postDissentMessage(int playerId, int cityId, int threshold, const std::string& clickScript) = 0;
    /// The critical-dissent Yes/No box: its text and the script of its proceed button ("MsgBox/Yes|…").
    virtual void showCriticalDissentBox(int cityId, const std::wstring& text, const std::string& script) = 0;
    /// The player's system changed: the city build panel swaps the political houses of its cities.
    virtual void politicalSystemChanged(int playerId, int oldSystem, int newSystem) = 0;
    /// The local player's system changed: the left panel's political button and icons follow it.
    virtual void updateLeftPanel() = 0;

    static SLPoliticsGuiFace& get();
    /// Installs the interface (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLPoliticsGuiFace* face);
};

/** No interface: nothing shown, every call recorded. */
class SLNullPoliticsGui : public SLPoliticsGuiFace {
public:
    void postSystemMessage(int playerId, const std::wstring& nation, const std::wstring& politic) override;
    void postDissentMessage(int playerId, int cityId, int threshold, const std::string& clickScript) override;
    void showCriticalDissentBox(int cityId, const std::wstring& text, const std::string& script) override;
    void politicalSystemChanged(int playerId, int oldSystem, int newSystem) override;
    void updateLeftPanel() override;

    mutable FaceRecord record;
};

/**
 * The politics told in the game: the messages go to the game's message log (type 8, each with the
 * source text of the player's display name), the critical-dissent box is the game's Yes/No box with the
 * captions "IDS_PROCEED" and "IDS_CLOSE", and the left panel's icons follow through the politics panel
 * when it exists (the political houses follow the system through the build panel's own face). Every call
 * is recorded as well.
 */
class SLPoliticsGameGui : public SLNullPoliticsGui {
public:
    explicit SLPoliticsGameGui(SLCityWorld& world) : m_world(world) {}

    void postSystemMessage(int playerId, const std::wstring& nation, const std::wstring& politic) override;
    void postDissentMessage(int playerId, int cityId, int threshold, const std::string& clickScript) override;
    void showCriticalDissentBox(int cityId, const std::wstring& text, const std::string& script) override;
    void updateLeftPanel() override;

private:
    SLCityWorld& m_world;
};
