/** @file SLPersonSkillsAI.h When a computer player's persons use their special skills, and on whom. */
#pragma once

#include <string>

class SLCity;
class SLPerson;
class SLPlayer;
class SLPlayerAI;
class SLWarAI;

/**
 * Once a day, each person of the player in turn draws one of its skills; the first draw that can
 * be used is used and the day's turn ends (at most one skill a player and day). The persons' own
 * skills (their effects, hooks and reload times) belong to their abilities; this part chooses only
 * the skill, the target and the moment. A use that sends the person towards a target gives it a
 * ttApplySkill task named after the target, so no second person goes there.
 *
 * Skills aimed at the local player are left alone while the local player is the one this AI plays
 * for (its own AI switched on): its own cities would be its targets.
 *
 * Built: "Patent", "ChiefCall" (in Peace only), "Discovery", "Masterpiece" selected at once;
 * "Seduce" and "BlackPR" calling their hooks at once; "HireAgent", "TechnologyTheft",
 * "ScienceSabotage", "Assassination", "InciteRebellion", "SpecOperation" and "Purge" walking to
 * their target; "ScientificConference" and "Debate" selected at once for a target in reach;
 * "AllRoundDefense" selected in an own city with an unbuilt fortification and an enemy in its zone.
 *
 * Saves nothing. Not owned: the player, its AI and war AI. Main thread only.
 */
class SLPersonSkillsAI {
public:
    SLPersonSkillsAI(SLPlayer* player, SLPlayerAI* owner, SLWarAI* war) : m_player(player), m_owner(owner), m_war(war) {}

    void update();
    /// Tries the skill for the person (the dispatch of the day's draw); true when it was used.
    bool apply(SLPerson& person, const std::string& skill, bool free);

    bool applyHireAgentSkill(SLPerson& person);
    bool applyTechnologyTheftSkill(SLPerson& person);
    bool applyScienceSabotageSkill(SLPerson& person);
    bool applyAssassinationSkill(SLPerson& person);
    bool applyAllRoundDefenseSkill(SLPerson& person);
    bool applyInciteRebellionSkill(SLPerson& person);
    bool applyScientificConferenceSkill(SLPerson& person);
    bool applyDebateSkill(SLPerson& person);
    bool applySeduceSkill(SLPerson& person);
    bool applyBlackPRSkill(SLPerson& person);
    bool applySpecOperationSkill(SLPerson& person);
    bool applyPurgeSkill(SLPerson& person);

    /// Not the player itself and not its ally.
    bool isForeignPlayer(const SLPlayer* other) const;
    bool isVisible(const SLPerson& person) const;
    bool isValidTarget(const SLPerson& person) const;

    /// Logs one WARNING naming a skill's Lua effect function when it is not defined (once a name for the
    /// program's life): the engine skips a missing one without a word, so the skill would do nothing.
    /// Quiet without a Lua state. True when the function is defined.
    static bool warnIfEffectMissing(const std::string& function);
    /// Forgets which names were warned of, so that a test sees its own warning.
    static void forgetEffectWarnings();

private:
    SLPlayer* localTarget() const;
    bool hostileToLocal(const SLPlayer& local) const;
    /// Not allied with the local player, and at war with him or ranking him in the back half of the diplomacy's priorities.
    bool warsOnLocal(const SLPlayer& local) const;
    bool walkToCity(SLPerson& person, SLCity& city, const std::string& skill, const char* operation);
    bool selectNear(SLPerson& person, const std::string& skill, const std::string& profession, const char* operation);
    bool callHookNow(SLPerson& person, const std::string& skill, bool humanistsOnly, const char* operation);
    bool nearestOwnCity(SLPerson& person, const std::string& skill, const char* operation, bool agentsOnly);
    void log(const char* operation, const SLPerson& person, const char* column, const std::string& target) const;

    SLPlayer* m_player;
    SLPlayerAI* m_owner;
    SLWarAI* m_war;
};
