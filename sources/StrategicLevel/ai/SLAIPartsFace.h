/** @file SLAIPartsFace.h What the player AI's day reaches of its parts: economist, builder, person skills, agents, personnel. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"

/**
 * The specialised parts of a computer player, each called by the player AI's day in a fixed order
 * (see SLPlayerAI). The AI manager answers them with each player's own parts; while nothing is
 * installed `get()` answers with the null object, which records each call (name and player id)
 * and does nothing, and a test may install a recorder of its own before the manager is made. Installers keep ownership and uninstall before they die. Main thread only.
 */
class SLAIPartsFace {
public:
    virtual ~SLAIPartsFace() = default;

    // Economist
    virtual void economistDay(int playerId) = 0;
    virtual void economistWeeklyReview(int playerId) = 0;
    // Personnel and research
    virtual void hirePerson(int playerId) = 0;
    virtual void chooseResearch(int playerId) = 0;
    virtual void ensureMainPerson(int playerId) = 0;
    virtual void developPersonSkills(int playerId, int personId) = 0;
    // Builder
    virtual void builderWeek(int playerId) = 0;
    // Person-skills AI
    virtual void personSkillsUpdate(int playerId) = 0;
    // Agents, agitation, industry
    virtual void agitateOurCities(int playerId) = 0;
    virtual void increaseIndustryProduction(int playerId) = 0;

    static SLAIPartsFace& get();
    static void install(SLAIPartsFace* face);
    /// Something stands in the slot (not the null object).
    static bool isInstalled();
};

class SLNullAIParts : public SLAIPartsFace {
public:
    void economistDay(int playerId) override { note("economistDay", playerId); }
    void economistWeeklyReview(int playerId) override { note("economistWeeklyReview", playerId); }
    void hirePerson(int playerId) override { note("hirePerson", playerId); }
    void chooseResearch(int playerId) override { note("chooseResearch", playerId); }
    void ensureMainPerson(int playerId) override { note("ensureMainPerson", playerId); }
    void developPersonSkills(int playerId, int personId) override;
    void builderWeek(int playerId) override { note("builderWeek", playerId); }
    void personSkillsUpdate(int playerId) override { note("personSkillsUpdate", playerId); }
    void agitateOurCities(int playerId) override { note("agitateOurCities", playerId); }
    void increaseIndustryProduction(int playerId) override { note("increaseIndustryProduction", playerId); }

    mutable FaceRecord record;

private:
    void note(const char* call, int playerId) { record.add(std::string(call) + ' ' + std::to_string(playerId)); }
};
