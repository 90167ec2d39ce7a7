/** @file SLPersonSkillsAI.cpp The person-skills AI's day and its appliers. */
#include "StrategicLevel/ai/SLPersonSkillsAI.h"

#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLPlayerAI.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/persons/SLSkill.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/diag/Profiler.h"
#include "core/diag/LogStream.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <set>

namespace {

// Each call advances the shared strategic random generator, so an added, dropped or reordered draw
// changes the results of later ones. Callers pick from a list by its size and test for an empty
// list first, so n is at least 1.
int skillDraw(int n) { return StrategicRandom::current().nextBelow(n); }

// Name of the Lua global behind a skill that is used on a city or a person: "Purge" gives
// "sl_set_skill_bonus_Purge". The name is built from the skill's own name, so renaming a skill
// means renaming its script function too.
std::string hookOf(const std::string& skill) { return "sl_set_skill_bonus_" + skill; }

// The counterpart for skills that are switched on with selectSkillByName. Here the name serves
// just the check for a missing function; no code in this file calls the hook itself.
std::string selectHookOf(const std::string& skill) { return "sl_on_select_person_skill_" + skill; }

// One set for all computer players, created at the first call, so a missing function is logged
// once and not once per player.
std::set<std::string>& warnedEffects()
{
    static std::set<std::string> names;
    return names;
}

/// (dissent + a random 0..9, city) for the cities, sorted ascending (stable: equal keys keep their order).
std::vector<std::pair<float, SLCity*>> skillCitiesByDissent(const std::vector<SLCity*>& cities)
{
    std::vector<std::pair<float, SLCity*>> out;
    // The draw is stored with the city before sorting, because a comparison that drew anew each
    // time would give no consistent order. Example: dissent 12 with draw 1 gives 13, dissent 8
    // with draw 7 gives 15, so the calmer city sorts later.
    for (SLCity* c : cities) out.emplace_back(float(skillDraw(10)) + c->getPolitics().getDissentLevel(), c);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Ids that no longer resolve to a city are dropped, so callers can use the pointers untested, but
// the result may be shorter than the player's id list, or empty.
std::vector<SLCity*> skillCitiesOf(const SLPlayer& player)
{
    std::vector<SLCity*> out;
    for (int id : player.getCities())
        if (SLCity* c = slai::city(id)) out.push_back(c);
    return out;
}

/// A skills influence of another player on the city (the influence's first key names its player).
bool hasForeignInfluence(const SLCity& city, int playerId)
{
    // Just the id is compared, so an ally's influence counts as foreign too. Influences with a
    // negative first key name no player and are passed over.
    for (const SLSkillInfluence& i : city.getSkillInfluences())
        if (i.firstKey >= 0 && i.firstKey != playerId) return true;
    return false;
}

// Gives a default, empty Lua object when the person scripts do not exist.
LuaPlus::LuaObject skillScriptOf(SLPerson* person)
{
    SLPersonSC* scripts = SLPersonSC::getInstance();
    return scripts ? scripts->objectOf(person) : LuaPlus::LuaObject();
}

}  // namespace

// True when the Lua function exists, which callHookNow uses as its permission to call it; the
// other callers want just the warning and go on regardless.
bool SLPersonSkillsAI::warnIfEffectMissing(const std::string& function)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // Without a script state nothing can be looked up, so the answer is false and no warning is
    // recorded; a later call with scripts running can still log it.
    if (!scripts || !scripts->getState()) return false;
    if (!scripts->getGlobal(function).isNil()) return true;
    // insert reports true in "second" just for a name not yet in the set, which limits the log to
    // the first miss.
    if (warnedEffects().insert(function).second) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "SLPersonSkillsAI: the skill effect \"" << function << "\" is not defined; the skill does nothing";
        OCC::LogStream::endl(log);
    }
    return false;
}

// After this, functions that are still missing are logged once more.
void SLPersonSkillsAI::forgetEffectWarnings() { warnedEffects().clear(); }

// Null when there is no players manager, no local player, or the local player is the one this AI
// plays for. Callers need this single null test for all three cases.
SLPlayer* SLPersonSkillsAI::localTarget() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* local = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
    // Playing for the local player itself, its own cities and persons would be the targets.
    return local == m_player ? nullptr : local;
}

// Neutral players count as hostile here; only an alliance prevents it. warsOnLocal is the stricter
// test.
bool SLPersonSkillsAI::hostileToLocal(const SLPlayer& local) const
{
    return !m_player->isAlly(local.getId());
}

bool SLPersonSkillsAI::warsOnLocal(const SLPlayer& local) const
{
    if (!hostileToLocal(local)) return false;
    if (m_player->isEnemy(local.getId())) return true;
    // In peace only against a player in the back half of this player's priorities.
    const SLDiplomacyManager* diplomacies = SLDiplomacyManager::getInstance();
    const SLDiplomacy* mine = diplomacies ? diplomacies->getDiplomacy(m_player->getId()) : nullptr;
    // Without a diplomacy record there is no rank to judge by, and the answer is false. A rank of
    // exactly 0.5 already passes.
    return mine && mine->getPlayerRank(local.getId()) >= 0.5f;
}

// Accepts null and answers false, so a person without a player is refused. Neutrals pass as well
// as enemies.
bool SLPersonSkillsAI::isForeignPlayer(const SLPlayer* other) const
{
    return other && other != m_player && !other->isAlly(m_player->getId());
}

bool SLPersonSkillsAI::isVisible(const SLPerson& person) const
{
    // A person without the spy ability counts as visible wherever it is; the player's actual view
    // is asked just for those who have it.
    return !person.getAbilities().hasSpyAbility() || person.isVisibleForPlayer(m_player, false);
}

bool SLPersonSkillsAI::isValidTarget(const SLPerson& person) const { return !person.isSeaMode() && isVisible(person); }

void SLPersonSkillsAI::log(const char* operation, const SLPerson& person, const char* column, const std::string& target) const
{
    AILogLine line("AI", m_player->getNationKey(), "SLPersonSkillsAI", operation);
    line.key("SLPerson", person.getKey());
    // A null column leaves the target out of the line, for skills that are selected without one.
    if (column) line.key(column, target);
    line.write();
}

// Draws one random skill per person and tries it, going through the persons in list order. The
// first success ends the call, so at most one skill is applied per call and persons early in the
// list get the first chance. A person whose drawn skill fails does not draw again.
void SLPersonSkillsAI::update()
{
    PROFILE_SCOPE("SLPersonSkillsAI::update");
    // A copy, so the loop does not depend on the player's list staying unchanged while skills are
    // applied.
    const std::vector<int> ids = m_player->getPersons();
    for (int id : ids) {
        SLPerson* person = slai::person(id);
        if (!person) continue;
        const bool free = CanPersonTakeTask(*person, ttApplySkill);
        SLPersonAbilities& a = person->getAbilities();
        // Must come before the draw, which needs at least one skill to choose from.
        if (a.getSkills().empty()) continue;
        const SLSkill* skill = a.getSkillByIndex(skillDraw(int(a.getSkills().size())));
        if (!skill || !skill->enabled || skill->selected || !a.isSkillEnabled(skill->name)) continue;
        // Copied because selecting or applying the skill may change the entry it points into, and
        // the name is still needed for the log.
        const std::string name = skill->name;
        if (name == "Patent" || name == "ChiefCall" || name == "Discovery" || name == "Masterpiece") {
            // ChiefCall waits for the peace strategy, or is used freely when there is no owner to
            // ask; the other three are selected under any strategy.
            if (name != "ChiefCall" || !m_owner || m_owner->getStrategyType() == stPeace) {
                warnIfEffectMissing(selectHookOf(name));
                a.selectSkillByName(name, true, true);
                AILogLine("AI", m_player->getNationKey(), "SLPersonSkillsAI", "applyPersonSkill").plain(name).key("SLPerson", person->getKey()).write();
            }
            return;
        }
        if (apply(*person, name, free)) return;
    }
}

// Routes the drawn skill to its applier. False means nothing was applied, also for a name not
// listed here, and lets update go on to the next person.
bool SLPersonSkillsAI::apply(SLPerson& person, const std::string& skill, bool free)
{
    if (skill == "Seduce") return applySeduceSkill(person);
    if (skill == "BlackPR") return applyBlackPRSkill(person);
    // Seduce and BlackPR stand above this test because they act at once on somebody nearby and
    // create neither a walk nor a war AI task. The skills below need a person who can take a task.
    if (!free) return false;
    if (skill == "HireAgent") return applyHireAgentSkill(person);
    if (skill == "TechnologyTheft") return applyTechnologyTheftSkill(person);
    if (skill == "ScienceSabotage") return applyScienceSabotageSkill(person);
    if (skill == "Assassination") return applyAssassinationSkill(person);
    if (skill == "AllRoundDefense") return applyAllRoundDefenseSkill(person);
    if (skill == "InciteRebellion") return applyInciteRebellionSkill(person);
    if (skill == "ScientificConference") return applyScientificConferenceSkill(person);
    if (skill == "Debate") return applyDebateSkill(person);
    if (skill == "SpecOperation") return applySpecOperationSkill(person);
    if (skill == "Purge") return applyPurgeSkill(person);
    return false;
}

bool SLPersonSkillsAI::walkToCity(SLPerson& person, SLCity& city, const std::string& skill, const char* operation)
{
    // The task is looked up by city and task type, not by skill, so a person on the way to a city
    // for one skill blocks a second one from going there for another.
    if (m_war->findTask(city.getKeyName(), ttApplySkill)) return false;
    if (!person.getAbilities().createApplySkillBonusActionForCity(city.getId(), skill, hookOf(skill))) return false;
    warnIfEffectMissing(hookOf(skill));
    log(operation, person, "SLTarget", city.getKeyName());
    // The task is added only after the action was created. Adding it earlier would leave the city
    // blocked by a walk that was refused.
    person.setTaskAI(m_war->addTask(city.getKeyName(), ttApplySkill));
    return true;
}

bool SLPersonSkillsAI::applyHireAgentSkill(SLPerson& person)
{
    SLPlayer* local = localTarget();
    if (person.hasFlag(SLPerson::FlagWatch) || !local || !hostileToLocal(*local)) return false;
    std::vector<SLCity*> without;
    const std::vector<SLCity*> theirs = skillCitiesOf(*local), ours = skillCitiesOf(*m_player);
    int covered = 0;
    for (SLCity* c : theirs) {
        if (c->hasAgent(-1)) ++covered;
        else without.push_back(c);
    }
    // The list is also empty when the local player has no cities at all, so the test below covers
    // that case too.
    const auto sorted = skillCitiesByDissent(without);
    // Without cities of its own the player has no coverage to compare: it sends no agent.
    if (sorted.empty() || ours.empty()) return false;
    int ourCovered = 0;
    for (SLCity* c : ours) ourCovered += c->hasAgent(-1) ? 1 : 0;
    if (ourCovered / int(ours.size()) > covered / int(theirs.size())) return false;
    // Starts at the low end, the city with the least dissent plus draw, and moves on whenever a
    // walk is refused.
    for (const auto& entry : sorted)
        if (walkToCity(person, *entry.second, "HireAgent", "applyHireAgentSkill")) return true;
    return false;
}

bool SLPersonSkillsAI::applyTechnologyTheftSkill(SLPerson& person)
{
    SLPlayer* local = localTarget();
    const SLScience* own = SLSciences::scienceOf(m_player->getId());
    // A player without a science record of its own may still steal; one that has developed
    // everything has nothing to gain.
    if (person.hasFlag(SLPerson::FlagWatch) || !local || local->isAlly(m_player->getId()) || (own && own->isAllDeveloped())) return false;
    const SLScience* theirs = SLSciences::scienceOf(local->getId());
    const SLCityManager* cities = SLCityManager::getInstance();
    SLCity* residence = cities ? cities->getCityById(cities->getResidenceCity(local->getId())) : nullptr;
    if (!residence || !theirs || theirs->DevelopedTechsCount <= 0) return false;
    // Only this one city: a refused walk ends the try.
    return walkToCity(person, *residence, "TechnologyTheft", "applyTechnologyTheftSkill");
}

bool SLPersonSkillsAI::applyScienceSabotageSkill(SLPerson& person)
{
    SLPlayer* local = localTarget();
    if (person.hasFlag(SLPerson::FlagWatch) || !local || local->isAlly(m_player->getId())) return false;
    const SLScience* theirs = SLSciences::scienceOf(local->getId());
    const SLCityManager* cities = SLCityManager::getInstance();
    SLCity* residence = cities ? cities->getCityById(cities->getResidenceCity(local->getId())) : nullptr;
    // Sabotage needs research in progress, whereas the theft needs technologies already developed.
    if (!residence || !theirs || theirs->getResearchList().empty()) return false;
    return walkToCity(person, *residence, "ScienceSabotage", "applyScienceSabotageSkill");
}

bool SLPersonSkillsAI::applyAssassinationSkill(SLPerson& person)
{
    SLPlayer* local = localTarget();
    if (person.hasFlag(SLPerson::FlagWatch) || !local || !warsOnLocal(*local)) return false;
    const std::vector<int>& theirs = local->getPersons();
    if (theirs.empty()) return false;
    // One draw per try: if this person is gone, at sea, unseen or already the target of a task, no
    // other is chosen and the try fails.
    SLPerson* target = slai::person(theirs[size_t(skillDraw(int(theirs.size())))]);
    if (!target || !isValidTarget(*target) || m_war->findTask(target->getKey(), ttApplySkill)) return false;
    if (!person.getAbilities().createApplySkillBonusActionForPerson(target, "Assassination", hookOf("Assassination"))) return false;
    warnIfEffectMissing(hookOf("Assassination"));
    log("applyAssassinationSkill", person, "SLTarget", target->getKey());
    person.setTaskAI(m_war->addTask(target->getKey(), ttApplySkill));
    return true;
}

bool SLPersonSkillsAI::applyAllRoundDefenseSkill(SLPerson& person)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    SLCity* city = cities ? cities->getCityAt(person.getPos()) : nullptr;
    const SLFortificationsFace& forts = SLFortificationsFace::get();
    // The general must stand in a city of its own player that has a fortification.
    if (!city || city->PlayerId != m_player->getId() || !forts.hasFortification(city->getId())) return false;
    // Goes on just while the fortification is not visible and its days left are negative; a count
    // of 0 already refuses.
    if (forts.isVisible(city->getId()) || forts.getDaysLeft(city->getId()) >= 0) return false;
    bool threat = false;
    for (SLPerson* p : city->getPersonsInZone(-1)) {
        const SLPlayer* owner = p ? p->getPlayer() : nullptr;
        SLArmy* army = p ? slai::army(SLArmyRef::person(p->getId())) : nullptr;
        // A visitor is a threat only if its player is an enemy, it is a valid target and its army
        // has land squads. A neutral, or an enemy without such squads, does not trigger the skill.
        if (owner && owner->isEnemy(m_player->getId()) && isValidTarget(*p) && army && army->hasLandSquads()) threat = true;
    }
    if (!threat) return false;
    warnIfEffectMissing(selectHookOf("AllRoundDefense"));
    person.getAbilities().selectSkillByName("AllRoundDefense", true, true);
    log("applyAllRoundDefenseSkill", person, "SLCity", city->getKeyName());
    return true;
}

bool SLPersonSkillsAI::applyInciteRebellionSkill(SLPerson& person)
{
    SLPlayer* local = localTarget();
    if (!local || !warsOnLocal(*local)) return false;
    const auto sorted = skillCitiesByDissent(skillCitiesOf(*local));
    // The list is ascending, so it is read backwards: the city with the highest dissent plus draw
    // is tried first, the opposite of applyHireAgentSkill.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (walkToCity(person, *it->second, "InciteRebellion", "applyInciteRebellionSkill")) return true;
    return false;
}

// Selects the skill as soon as one suitable foreign person of the profession is within the radius.
// That person is just the reason to act and is not passed on, which is why the log line has no
// target.
bool SLPersonSkillsAI::selectNear(SLPerson& person, const std::string& skill, const std::string& profession, const char* operation)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return false;
    std::vector<SLPerson*> near;
    persons->getPersonsInRadius(person.getPos(), person.getAbilities().getProfessionRadius(profession), near);
    for (SLPerson* p : near) {
        if (!p || p == &person || !isForeignPlayer(p->getPlayer()) || !p->getAbilities().hasProfession(profession) || !isValidTarget(*p)) continue;
        if (p->hasSkillInfluence("Debate")) continue;
        warnIfEffectMissing(selectHookOf(skill));
        person.getAbilities().selectSkillByName(skill, true, true);
        log(operation, person, nullptr, {});
        return true;
    }
    return false;
}

bool SLPersonSkillsAI::applyScientificConferenceSkill(SLPerson& person) { return selectNear(person, "ScientificConference", "Scientist", "applyScientificConferenceSkill"); }

bool SLPersonSkillsAI::applyDebateSkill(SLPerson& person) { return selectNear(person, "Debate", "Humanist", "applyDebateSkill"); }

// Calls the skill's Lua function directly with the acting person and the target, so the effect
// comes without a walk or a task. The first suitable person in the list is taken, not the nearest.
bool SLPersonSkillsAI::callHookNow(SLPerson& person, const std::string& skill, bool humanistsOnly, const char* operation)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!persons) return false;
    std::vector<SLPerson*> near;
    persons->getPersonsInRadius(person.getPos(), person.getAbilities().getProfessionRadius("Humanist"), near);
    for (SLPerson* p : near) {
        if (!p || p == &person || !isForeignPlayer(p->getPlayer()) || p->isMainPerson() || !isValidTarget(*p)) continue;
        if (humanistsOnly && !p->getAbilities().hasProfession("Humanist")) continue;
        // Somebody who already carries a timer for this skill is passed over, so the effect is not
        // stacked on the same person.
        if (p->findTimer(skill, -1)) continue;
        if (warnIfEffectMissing(hookOf(skill))) ScriptMgr::CallLuaGlobal(hookOf(skill), {skillScriptOf(&person), skillScriptOf(p)});
        log(operation, person, "SLTarget", p->getKey());
        return true;
    }
    return false;
}

bool SLPersonSkillsAI::applySeduceSkill(SLPerson& person) { return callHookNow(person, "Seduce", false, "applySeduceSkill"); }

bool SLPersonSkillsAI::applyBlackPRSkill(SLPerson& person) { return callHookNow(person, "BlackPR", true, "applyBlackPRSkill"); }

// Sends the person to the closest of the player's own cities that needs the skill. With agentsOnly
// an agent must be there; otherwise a foreign skills influence is enough.
bool SLPersonSkillsAI::nearestOwnCity(SLPerson& person, const std::string& skill, const char* operation, bool agentsOnly)
{
    SLCity* best = nullptr;
    float shortest = 10000000.0f;
    for (SLCity* c : skillCitiesOf(*m_player)) {
        // Skipped before measuring, because walkToCity would refuse such a city and a farther one
        // would then get no chance.
        if (m_war->findTask(c->getKeyName(), ttApplySkill)) continue;
        const bool foreign = c->hasAgent(-1) || (!agentsOnly && hasForeignInfluence(*c, m_player->getId()));
        if (!foreign) continue;
        const float length = person.getPathLengthTo(c->getPos(), SLFastPathFinder::All);
        // A negative length is refused, or it would beat every real path. With lengths 120, -1 and
        // 80 the third city wins; on a tie the earlier city stays.
        if (length >= 0.0f && length < shortest) {
            shortest = length;
            best = c;
        }
    }
    // Only the closest city is tried; if that walk is refused, the skill is not applied.
    return best && walkToCity(person, *best, skill, operation);
}

bool SLPersonSkillsAI::applySpecOperationSkill(SLPerson& person) { return nearestOwnCity(person, "SpecOperation", "applySpecOperationSkill", false); }

bool SLPersonSkillsAI::applyPurgeSkill(SLPerson& person) { return nearestOwnCity(person, "Purge", "applyPurgeSkill", true); }
