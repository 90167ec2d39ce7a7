/** @file SLPersonSCSkills.cpp The person's script methods of professions, radii, skills and their targets, spies and influences. */
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/faces/ScriptControlFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/persons/SLSpyAbility.h"
#include "StrategicLevel/players/script/SLScriptValues.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <vector>

namespace {

/// The skill's entry of the game parameters ("PersonSkills.<skill>"); null when it is not described.
const OIP::IAttribute* describedSkill(const std::string& skill)
{
    // Callers use the row in two ways: its presence proves that the skill name is known, and its
    // fields supply what the script did not pass, such as "Profession" and "Time".
    return slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonSkills"), skill);
}

/// The id of the city whose script object the script handed over; −1 for anything else.
int cityOfObject(const LuaPlus::LuaObject& object)
{
    // The object is compared with the script object of each city in turn, ids 0 to getCityCount()
    // − 1, and the first match wins. The cost grows with the number of cities, so callers look
    // their person up first and skip the search without one.
    SLCityFace& cities = SLCityFace::get();
    for (int id = 0; id < cities.getCityCount(); ++id)
        if (slscript::sameObject(object, cities.getCityScriptObject(id))) return id;
    return -1;
}

/// A "|"-separated list of player name keys; none for the empty text.
std::vector<std::string> nationList(const std::string& text) { return SplitString(text, "|"); }

}  // namespace

// --- radii

float SLPersonSC::get_radius(Self self, std::string profession)
{
    const SLPerson* person = personOf(self);
    // −1 means that there is nobody to ask, which keeps it apart from a radius of 0.
    return person ? person->getAbilities().getProfessionRadius(profession) : -1.0f;
}

// Works from the city sets the person already keeps per profession and measures no distance here;
// get_persons_in_prof_radius, in contrast, searches anew on each call.
LuaPlus::LuaObject SLPersonSC::get_cities_in_prof_radius(Self self, std::string profession)
{
    LuaPlus::LuaObject list = slscript::newTable();
    const SLPerson* person = personOf(self);
    if (!person) return list;
    const auto found = person->getCitiesInRadiuses().find(profession);
    if (found == person->getCitiesInRadiuses().end()) return list;
    int key = 0;
    for (int cityId : found->second) {
        LuaPlus::LuaObject city = SLCityFace::get().getCityScriptObject(cityId);
        // The key moves on only when a city is stored, so the list has no gaps: for cities 4, 7
        // and 9, where 7 has no script object, key 0 holds city 4 and key 1 holds city 9. Keys
        // start at 0, so a Lua ipairs loop, which starts at 1, would miss the first city.
        if (!city.isNil()) slscript::setAt(list, key++, city);
    }
    return list;
}

// Unlike the list of cities, this one can have a gap. If the manager finds A, the person himself
// and B, the table holds A at key 0 and B at key 2, so scripts must walk it with pairs and not
// count on ipairs or the length operator.
LuaPlus::LuaObject SLPersonSC::get_persons_in_prof_radius(Self self, std::string profession)
{
    LuaPlus::LuaObject list = slscript::newTable();
    SLPerson* person = personOf(self);
    const SLPersonManager* persons = SLPersonManager::getInstance();
    if (!person || !persons) return list;
    const float radius = person->getAbilities().getProfessionRadius(profession);
    // A negative radius stands for no radius at all, so the manager is not searched and the empty
    // table goes back.
    if (radius < 0.0f) return list;
    std::vector<SLPerson*> near;
    persons->getPersonsInRadius(person->getPos(), radius, near);
    // Keys are the positions in the manager's list: the person's own key stays empty.
    for (size_t i = 0; i < near.size(); ++i)
        if (near[i] != person) slscript::setAt(list, int(i), objectOf(near[i]));
    return list;
}

// --- skills

void SLPersonSC::add_skill(Self self, std::string skill)
{
    // The script names only the skill; the profession it belongs to comes from the game
    // parameters. A skill that is not described there is ignored, and addSkill still refuses when
    // the person lacks the profession, holds the skill already or has no room for another.
    SLPerson* person = personOf(self);
    const OIP::IAttribute* described = person ? describedSkill(skill) : nullptr;
    if (described) person->getAbilities().addSkill(slparams::getString(described, "Profession", ""), skill);
}

void SLPersonSC::remove_skill(Self self, std::string skill)
{
    // Takes the profession from the parameters as add_skill does, so a skill without a description
    // is left alone even if the person holds it.
    SLPerson* person = personOf(self);
    const OIP::IAttribute* described = person ? describedSkill(skill) : nullptr;
    if (described) person->getAbilities().removeSkill(slparams::getString(described, "Profession", ""), skill);
}

bool SLPersonSC::has_skill(Self self, std::string skill)
{
    const SLPerson* person = personOf(self);
    return person && person->getAbilities().hasSkill(skill);
}

bool SLPersonSC::get_skill_state(Self self, std::string skill)
{
    // Tells whether the skill is chosen, not whether it may be used: that is the separate enabled
    // flag. A skill the person does not have reads as false.
    const SLPerson* person = personOf(self);
    const SLSkill* found = person ? person->getAbilities().getSkill(skill) : nullptr;
    return found && found->selected;
}

void SLPersonSC::set_skill_state(Self self, std::string skill, bool on)
{
    // The last argument makes the skill's Lua select or cancel hook run, even when the state does
    // not change. A hook must therefore not set its own skill to the same state through this
    // method, or it would call itself without end.
    if (SLPerson* person = personOf(self)) person->getAbilities().selectSkillByName(skill, on, true);
}

void SLPersonSC::set_skill_enabled(Self self, std::string skill, bool on)
{
    // Leaves the reloading time as it is. A skill enabled here with 3 days still to go is disabled
    // again by the next updateSkillsReloading, which brings it to 2.
    if (SLPerson* person = personOf(self)) person->getAbilities().setSkillEnabled(skill, on);
}

void SLPersonSC::init_skill_reloading(Self self, std::string skill)
{
    // The number of days comes from the skill's "Time" parameter. Where that is absent the default
    // 0 applies, and initSkillReloading then enables the skill at once instead of starting a wait.
    if (SLPerson* person = personOf(self))
        person->getAbilities().initSkillReloading(skill, slparams::getInt(describedSkill(skill), "Time", 0));
}

void SLPersonSC::create_apply_skill_bonus_action_for_city(Self self, Object city, std::string skill, std::string function)
{
    SLPerson* person = personOf(self);
    // A missing person and an object that is no city both end as −1, so the single test below
    // covers the two cases and no action is made for either.
    const int cityId = person ? cityOfObject(city) : -1;
    if (cityId >= 0) person->getAbilities().createApplySkillBonusActionForCity(cityId, skill, function);
}

void SLPersonSC::create_apply_skill_bonus_action_for_person(Self self, Object target, std::string skill, std::string function)
{
    SLPerson* person = personOf(self);
    // The target goes through the same lookup as self, so an object whose person is gone makes no
    // action. The person may be his own target here, which try_assassinate_person rules out.
    SLPerson* other = person ? personOf(target) : nullptr;
    if (other) person->getAbilities().createApplySkillBonusActionForPerson(other, skill, function);
}

void SLPersonSC::set_select_person_for_skill_state(Self self, std::string skill, std::string nations, bool inProfRadius)
{
    // The control face gets the person's id and not a pointer. An empty nations text becomes an
    // empty list of keys.
    if (const SLPerson* person = personOf(self))
        SLScriptControlFace::get().selectPersonForSkill(person->getId(), skill, nationList(nations), inProfRadius);
}

void SLPersonSC::set_select_city_for_skill_state(Self self, std::string skill, Object options)
{
    const SLPerson* person = personOf(self);
    // For example, {nations = "A|B", isOnlyCapital = true} gives the keys A and B, no radius limit
    // and capitals only. When options is not a table at all, each value falls back to its default:
    // no nations and both flags false.
    if (!person) return;
    // Each option counts only with its own kind: {nations = 5} names no nation, {inProfRadius = 1} is no flag.
    const LuaPlus::LuaObject nations = options.isTable() ? options.getByName("nations") : LuaPlus::LuaObject();
    const LuaPlus::LuaObject inRadius = options.isTable() ? options.getByName("inProfRadius") : LuaPlus::LuaObject();
    const LuaPlus::LuaObject onlyCapital = options.isTable() ? options.getByName("isOnlyCapital") : LuaPlus::LuaObject();
    SLScriptControlFace::get().selectCityForSkill(person->getId(), skill, nationList(nations.isString() ? nations.getString() : ""),
                                                  inRadius.isBoolean() && inRadius.getBoolean(),
                                                  onlyCapital.isBoolean() && onlyCapital.getBoolean());
}

void SLPersonSC::set_select_city_or_person_for_skill_state(Self self, std::string skill, std::string nations, bool inProfRadius,
                                                           bool onlyCapital)
{
    if (const SLPerson* person = personOf(self))
        SLScriptControlFace::get().selectCityOrPersonForSkill(person->getId(), skill, nationList(nations), inProfRadius, onlyCapital);
}

void SLPersonSC::set_antikiller_factor(Self self, float value)
{
    if (SLPerson* person = personOf(self)) person->setAntiKillerFactor(value);
}

float SLPersonSC::get_antikiller_factor(Self self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getAntiKillerFactor() : 0.0f;
}

void SLPersonSC::set_spy_search_enabled(Self self, bool on)
{
    const SLPerson* person = personOf(self);
    // Only a person with a spy ability is affected; for others the call does nothing.
    if (SLSpyAbility* spy = person ? person->getAbilities().getSpyAbility() : nullptr) spy->setSpySearchEnabled(on);
}

void SLPersonSC::add_spy_secretiveness(Self self, float delta)
{
    const SLPerson* person = personOf(self);
    if (SLSpyAbility* spy = person ? person->getAbilities().getSpyAbility() : nullptr) spy->addSecretiveness(delta);
}

bool SLPersonSC::try_assassinate_person(Self self, Object target, float chance)
{
    // The lookups depend on each other: no person means no spy ability, and without that the
    // target is not even looked up. A person cannot be his own victim. False is also the answer
    // when no attempt was made, so a script cannot tell that from an attempt that failed.
    const SLPerson* person = personOf(self);
    SLSpyAbility* spy = person ? person->getAbilities().getSpyAbility() : nullptr;
    SLPerson* victim = spy ? personOf(target) : nullptr;
    return victim && victim != person && spy->tryAssassinate(victim, chance);
}

void SLPersonSC::set_skill_influence(Self self, std::string name, int firstKey, int secondKey, bool on)
{
    // An influence is addressed by its name and both keys together, so the params methods below
    // need the same three values to reach it.
    if (SLPerson* person = personOf(self)) person->addSkillInfluence(name, firstKey, secondKey, on);
}

bool SLPersonSC::has_skill_influence(Self self, std::string name)
{
    const SLPerson* person = personOf(self);
    return person && person->hasSkillInfluence(name);
}

bool SLPersonSC::has_skill_influence_p(Self self, std::string name, int firstKey, int secondKey)
{
    const SLPerson* person = personOf(self);
    return person && person->hasSkillInfluence(name, firstKey, secondKey);
}

void SLPersonSC::set_skill_tmp_params(Self self, std::string skill, Object params)
{
    const SLPerson* person = personOf(self);
    // Keeps a reference to the script's own table, not a copy, so later changes the script makes
    // to that table show up here too. Of the values a script may hand over, storeSkills writes
    // only tables to the save.
    if (SLSkill* found = person ? person->getAbilities().getSkill(skill) : nullptr) found->params = params;
}

LuaPlus::LuaObject SLPersonSC::get_skill_tmp_params(Self self, std::string skill)
{
    const SLPerson* person = personOf(self);
    const SLSkill* found = person ? person->getAbilities().getSkill(skill) : nullptr;
    // Nil covers both a skill the person does not have and one that was given no params.
    return found && !found->params.isNil() ? found->params : slscript::nil();
}

void SLPersonSC::set_skill_influence_params(Self self, std::string name, int firstKey, int secondKey, Object params)
{
    if (SLPerson* person = personOf(self)) person->setSkillInfluenceParams(name, firstKey, secondKey, params);
}

LuaPlus::LuaObject SLPersonSC::get_skill_influence_params(Self self, std::string name, int firstKey, int secondKey)
{
    SLPerson* person = personOf(self);
    // The influence is only looked up, not created, so asking for an unknown one changes nothing
    // and gives nil.
    const SLSkillInfluence* found = person ? person->findSkillInfluence(name, firstKey, secondKey) : nullptr;
    return found && !found->params.isNil() ? found->params : slscript::nil();
}

void SLPersonSC::set_can_upgrade_abilities(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagCanUpgrade, on);
}

void SLPersonSC::on_skill_success(Self self, std::string skill)
{
    const SLPerson* person = personOf(self);
    // Only the local player hears the sound, and only for his own persons. The owner is tested
    // before use because a person may have none.
    if (person && person->getPlayer() && person->getPlayer()->isMyPlayer()) SLPlayerGuiFace::get().playEventSound(skill, true);
}

void SLPersonSC::on_skill_failure(Self self, std::string skill)
{
    const SLPerson* person = personOf(self);
    // Same conditions as on_skill_success; the false picks the failure sound of the skill.
    if (person && person->getPlayer() && person->getPlayer()->isMyPlayer()) SLPlayerGuiFace::get().playEventSound(skill, false);
}

// --- professions

int SLPersonSC::get_profession_level(Self self, std::string profession)
{
    const SLPerson* person = personOf(self);
    const SLProfession* found = person ? person->getAbilities().getProfession(profession) : nullptr;
    // −1 says that the person does not have the profession, so a level of 0 stays a real answer.
    return found ? found->level : -1;
}

void SLPersonSC::add_profession_level(Self self, std::string profession, int count)
{
    if (SLPerson* person = personOf(self)) person->getAbilities().addProfessionLevels(profession, count);
}

float SLPersonSC::get_profession_bonus_factor(Self self, std::string profession)
{
    // The person serves only as a check that self is valid. The factor is read from the parameters
    // of the profession, so it is the same for every person, whether or not he has that
    // profession.
    if (!personOf(self)) return 0.0f;
    const OIP::IAttribute* described = slparams::child(slparams::child(SLPersonManager::gameParams(), "PersonProfessions"), profession);
    return slparams::getFloat(described, "BonusFactor", 0.0f);
}

void SLPersonSC::add_profession(Self self, std::string profession)
{
    if (SLPerson* person = personOf(self)) person->getAbilities().addProfession(profession);
}

void SLPersonSC::add_experience(Self self, float amount, std::string profession)
{
    // The amount comes before the profession here, the reverse of add_profession_level. Scripts
    // pass arguments by position, so the two orders must stay as they are.
    if (SLPerson* person = personOf(self)) person->getAbilities().addExperience(amount, profession);
}

bool SLPersonSC::has_profession(Self self, std::string profession)
{
    const SLPerson* person = personOf(self);
    return person && person->getAbilities().hasProfession(profession);
}

void SLPersonSC::update_radius(Self self, std::string profession)
{
    if (SLPerson* person = personOf(self)) person->getAbilities().updateProfessionRadius(profession);
}

void SLPersonSC::reset_abilities(Self self, std::string profession)
{
    if (SLPerson* person = personOf(self)) person->getAbilities().resetAbilities(profession);
}

bool SLPersonSC::can_add_profession(Self self, std::string profession)
{
    const SLPerson* person = personOf(self);
    // Only asks and adds nothing; a script that wants the profession added calls add_profession as
    // well.
    return person && person->getAbilities().canAddProfession(profession);
}

bool SLPersonSC::is_profession_enabled(Self self, std::string profession)
{
    const SLPerson* person = personOf(self);
    const SLProfession* found = person ? person->getAbilities().getProfession(profession) : nullptr;
    // False also comes back for a profession the person does not have; has_profession tells the
    // two cases apart.
    return found && found->expEnabled;
}
