/** @file SLScriptControl.h The map's selection and control states as the strategic scripts drive them. */
#pragma once

#include "StrategicLevel/players/faces/ScriptControlFace.h"

#include <memory>
#include <string>
#include <vector>

/**
 * Answers the scripts' selection and skill-target calls with the local player's selection
 * (CSLSelectHelper) and the level's control states. A call for another player than the one whose
 * selection is on the map, or for a person or city that does not exist, changes nothing.
 *
 * A state a script asks for is handed to the level at the next applyPending, not at once: scripts run
 * from inside the current state's clicks, and replacing that state there would delete it under itself.
 *
 * Installs itself as the scripts' control face while it lives; made by the session with the map's
 * selection, gone before it. Main thread only.
 */
class SLControlState;
class SLControlWorld;

class SLScriptControl : public SLScriptControlFace {
public:
    explicit SLScriptControl(SLControlWorld& world);
    ~SLScriptControl() override;
    SLScriptControl(const SLScriptControl&) = delete;
    SLScriptControl& operator=(const SLScriptControl&) = delete;

    void selectCity(int playerId, int cityId, bool flag) override;
    void deselectCity(int playerId) override;
    void selectPerson(int playerId, int personId, bool flag) override;
    void resetPanelsForDischarge() override;
    void selectPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                              bool inProfRadius) override;
    void selectCityForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations, bool inProfRadius,
                            bool onlyCapital) override;
    void selectCityOrPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                    bool inProfRadius, bool onlyCapital) override;

    /// The state the scripts asked for last goes to the level (once per frame, outside any state's call).
    void applyPending();
    const SLControlState* getPending() const { return m_pending.get(); }

private:
    void runState(SLControlState* state);

    SLControlWorld& m_world;
    std::unique_ptr<SLControlState> m_pending;
};
