/** @file ScriptControlFace.h What the player and person script methods reach of the map's selection and control states before they exist. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>
#include <vector>

/**
 * The map's selection and its control states as the strategic scripts drive them: a script
 * selects a city or a person for the local player, or lets a person's skill wait for its target
 * (a person, a city, or either) to be clicked on the map. The control states implement it and
 * install themselves when they are built; until then `get()` answers with the null object, which
 * records every call and changes nothing. Installers keep ownership and uninstall before they die.
 * Main thread only.
 */
class SLScriptControlFace {
public:
    virtual ~SLScriptControlFace() = default;

    /// The player's selection takes the city (`flag` as the selection helper's), then the common state runs.
    virtual void selectCity(int playerId, int cityId, bool flag) = 0;
    virtual void deselectCity(int playerId) = 0;
    /// The player's selection is dropped and takes the person, then the common state runs.
    virtual void selectPerson(int playerId, int personId, bool flag) = 0;
    /// The selected person was discharged: the middle panel's first page and the right panel's empty state.
    virtual void resetPanelsForDischarge() = 0;

    /// The skill waits for a person of one of the nations (every nation for none) to be clicked.
    virtual void selectPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                      bool inProfRadius) = 0;
    /// The skill waits for a city (a capital only with `onlyCapital`).
    virtual void selectCityForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                    bool inProfRadius, bool onlyCapital) = 0;
    virtual void selectCityOrPersonForSkill(int personId, const std::string& skill, const std::vector<std::string>& nations,
                                            bool inProfRadius, bool onlyCapital) = 0;

    static SLScriptControlFace& get();
    static void install(SLScriptControlFace* face);
};

class SLNullScriptControl : public SLScriptControlFace {
public:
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
    mutable FaceRecord record;
};
