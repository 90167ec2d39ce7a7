/** @file SLPersonManager.h Every person of the strategic campaign: creation, lookups, hiring rules, frames, deaths, saves. */
#pragma once

#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class GameDate;
class SLPerson;
class SLPersonManagerSC;

/**
 * Owns every person of the campaign, made at once from the "StrategicPerson" table (one child per
 * person: its name is the key, its "Key" the id) and kept sorted by id; players hire them and list
 * them by id. Lookups by id, key and place; the hiring rules (free, alive, no quest person, adult
 * by `sl_personAdultAge`, not before its "AppearanceInGame" year); every game step the update of
 * the persons in play and their tokens' visibility for the local player; each day the natural
 * deaths of free persons; saves.
 *
 * A person with no valid birth date counts as adult, one with no valid death date never dies of age.
 *
 * While it lives it is the persons face of the players (their day chain reaches persons through it).
 * The host makes it after the players and the token managers. Owns: the persons.
 */
class SLPersonManager : public OCC::Singleton<SLPersonManager>, public SLPersonsFace {
public:
    /// `gameParams`: the root of the game parameter tree (null: no persons).
    explicit SLPersonManager(const OIP::IAttribute* gameParams);
    ~SLPersonManager() override;
    SLPersonManager(const SLPersonManager&) = delete;
    SLPersonManager& operator=(const SLPersonManager&) = delete;

    bool createPersons();
    void removeAll();
    void removePerson(SLPerson* person);

    SLPerson* getPerson(int id) const;
    SLPerson* getPersonByName(const std::string& key) const;
    SLPerson* getPersonNear(const Vector3& point, float radius) const;
    void getPersonsInRadius(const Vector3& point, float radius, std::vector<SLPerson*>& out) const;
    int getPersonsOfPlayer(std::vector<SLPerson*>& out, int playerId) const;
    const std::vector<SLPerson*>& getPersons() const { return m_persons; }
    const std::vector<std::string>* getSkillsOfProfession(const std::string& profession) const;
    /// Whether the person may be offered for hire on `today`; `rulesOfAge`: the age and appearance rules apply (no tutorial).
    bool isPersonAvailableForHire(int id, const GameDate& today, bool rulesOfAge = true) const;
    int getWeeklyExperience() const { return m_weeklyExperience; }

    /// One game step: every person in play moves and acts, then the local player's view of the tokens.
    void update();
    void updateVisibilityForMyPlayer();
    /// Free persons whose death date lies before `today` die (one message and two AI-log lines each).
    void checkPersonsDeath(const GameDate& today);
    /// The messages of natural deaths ("IDS_MSG_OnPersonDeath" with the person's name) since the last call.
    std::vector<std::wstring> takeDeathMessages();

    /// "SLPersonManager" with every person's "Person_<id>".
    void store(const AttrHolder& parent) const;
    /// False (nothing changed) without "SLPersonManager"; persons absent from the save keep their state.
    bool load(const AttrHolder& parent);

    // SLPersonsFace
    bool hasPerson(int id) const override { return getPerson(id) != nullptr; }
    void dailyUpdatePerson(int id, int day) override;
    void detachPerson(int id) override;
    void removePersonFromGame(int id) override;

    /// The parameter tree the persons read their tables from: the manager's (null while none lives).
    static const OIP::IAttribute* gameParams();
    /// The difficulty key the price and experience coefficients are read for ("OptionsDifficulty_Easy" ...).
    static void setDifficulty(const std::string& key);
    static const std::string& getDifficulty();

private:
    static constexpr int kIndexedIds = 65536;
    void indexById();

    const OIP::IAttribute* m_params;
    std::unique_ptr<SLPersonManagerSC> m_scriptClass;  ///< publishes the manager to Lua as "SLPersMan"; none without Lua
    std::vector<SLPerson*> m_persons;  ///< owned, sorted by id
    std::vector<SLPerson*> m_byId;     ///< the same persons by id, while the ids are below kIndexedIds
    std::map<std::string, std::vector<std::string>> m_skillsOfProfessions;
    int m_weeklyExperience = 0;
    int m_step = 0;
    std::vector<std::wstring> m_deathMessages;
};
