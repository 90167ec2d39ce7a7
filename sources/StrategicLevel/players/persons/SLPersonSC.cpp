/** @file SLPersonSC.cpp The person's script objects and their methods of identity, place, attacks, flags, timers and factors. */
#include "StrategicLevel/players/persons/SLPersonSC.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/script/SLScriptValues.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/LogStream.h"

#include <algorithm>

// Binds single persons to Lua: the constructor ties script names to methods, and the methods turn
// their self argument back into a person before they act. A script object carries a handle for a
// person's id, not a person pointer; objectOf makes it and personOf resolves it through the person
// manager. A script object that outlives its person therefore resolves to null, and the method
// answers with nil, -1, 0, false or empty text, or does nothing. Cities, armies, factions and
// players are reached through their own faces and managers at the time of the call. Much of the
// rest is plain forwarding, while attacks, timers and speed factors add rules of their own.
SLPersonSC::SLPersonSC()
{
    // Scripts and saved overlays know the methods in this order: append, never reorder.
    registerMethod("get_id", this, &SLPersonSC::get_id);
    // The text is the name scripts call. The C++ method may be renamed freely, but changing the
    // text breaks the scripts that use it.
    registerMethod("get_player", this, &SLPersonSC::get_player);
    registerMethod("get_player_id", this, &SLPersonSC::get_player_id);
    registerMethod("set_pos", this, &SLPersonSC::set_pos);
    registerMethod("get_pos", this, &SLPersonSC::get_pos);
    registerMethod("stop", this, &SLPersonSC::stop);
    registerMethod("get_army", this, &SLPersonSC::get_army);
    registerMethod("get_radius", this, &SLPersonSC::get_radius);
    registerMethod("is_action_exist", this, &SLPersonSC::is_action_exist);
    registerMethod("clear_actions", this, &SLPersonSC::clear_actions);
    registerMethod("get_cities_in_prof_radius", this, &SLPersonSC::get_cities_in_prof_radius);
    registerMethod("get_persons_in_prof_radius", this, &SLPersonSC::get_persons_in_prof_radius);
    registerMethod("get_city", this, &SLPersonSC::get_city);
    registerMethod("get_political_type", this, &SLPersonSC::get_political_type);
    registerMethod("get_political_type_name", this, &SLPersonSC::get_political_type_name);
    registerMethod("attack_person", this, &SLPersonSC::attack_person);
    registerMethod("attack_city", this, &SLPersonSC::attack_city);
    registerMethod("attack_fort", this, &SLPersonSC::attack_fort);
    registerMethod("declare_war", this, &SLPersonSC::declare_war);
    registerMethod("get_zone_player_id", this, &SLPersonSC::get_zone_player_id);
    registerMethod("get_name", this, &SLPersonSC::get_name);
    registerMethod("get_name_w", this, &SLPersonSC::get_name_w);
    registerMethod("in_game", this, &SLPersonSC::in_game);
    registerMethod("is_dead", this, &SLPersonSC::is_dead);
    registerMethod("set_quest_lock", this, &SLPersonSC::set_quest_lock);
    registerMethod("reset_quest_status", this, &SLPersonSC::reset_quest_status);
    registerMethod("set_quest_flag", this, &SLPersonSC::set_quest_flag);
    registerMethod("in_radius", this, &SLPersonSC::in_radius);
    registerMethod("add_timer", this, &SLPersonSC::add_timer);
    registerMethod("remove_timer", this, &SLPersonSC::remove_timer);
    registerMethod("has_timer", this, &SLPersonSC::has_timer);
    registerMethod("has_player_timer", this, &SLPersonSC::has_player_timer);
    registerMethod("kill_self", this, &SLPersonSC::kill_self);
    registerMethod("back_to_life", this, &SLPersonSC::back_to_life);
    registerMethod("set_diplomatic_immunity", this, &SLPersonSC::set_diplomatic_immunity);
    registerMethod("has_diplomatic_immunity", this, &SLPersonSC::has_diplomatic_immunity);
    registerMethod("set_science_factor_enable", this, &SLPersonSC::set_science_factor_enable);
    registerMethod("teleport_to_home", this, &SLPersonSC::teleport_to_home);
    registerMethod("is_visible_for_player", this, &SLPersonSC::is_visible_for_player);
    registerMethod("set_speed_factor", this, &SLPersonSC::set_speed_factor);
    registerMethod("add_speed_factor", this, &SLPersonSC::add_speed_factor);
    registerMethod("get_speed_factor", this, &SLPersonSC::get_speed_factor);
    registerMethod("add_factor", this, &SLPersonSC::add_factor);
    registerMethod("set_move_disabled_flag", this, &SLPersonSC::set_move_disabled_flag);
    registerMethod("set_watch_mode_flag", this, &SLPersonSC::set_watch_mode_flag);
    registerMethod("can_move", this, &SLPersonSC::can_move);
    registerMethod("is_main_person", this, &SLPersonSC::is_main_person);
    registerMethod("get_cost", this, &SLPersonSC::get_cost);
    registerMethod("add_skill", this, &SLPersonSC::add_skill);
    registerMethod("remove_skill", this, &SLPersonSC::remove_skill);
    registerMethod("has_skill", this, &SLPersonSC::has_skill);
    registerMethod("get_skill_state", this, &SLPersonSC::get_skill_state);
    registerMethod("set_skill_state", this, &SLPersonSC::set_skill_state);
    registerMethod("set_skill_enabled", this, &SLPersonSC::set_skill_enabled);
    registerMethod("init_skill_reloading", this, &SLPersonSC::init_skill_reloading);
    registerMethod("create_apply_skill_bonus_action_for_city", this, &SLPersonSC::create_apply_skill_bonus_action_for_city);
    registerMethod("create_apply_skill_bonus_action_for_person", this, &SLPersonSC::create_apply_skill_bonus_action_for_person);
    registerMethod("set_select_person_for_skill_state", this, &SLPersonSC::set_select_person_for_skill_state);
    registerMethod("set_select_city_for_skill_state", this, &SLPersonSC::set_select_city_for_skill_state);
    registerMethod("set_select_city_or_person_for_skill_state", this, &SLPersonSC::set_select_city_or_person_for_skill_state);
    registerMethod("set_antikiller_factor", this, &SLPersonSC::set_antikiller_factor);
    registerMethod("get_antikiller_factor", this, &SLPersonSC::get_antikiller_factor);
    registerMethod("set_spy_search_enabled", this, &SLPersonSC::set_spy_search_enabled);
    registerMethod("add_spy_secretiveness", this, &SLPersonSC::add_spy_secretiveness);
    registerMethod("try_assassinate_person", this, &SLPersonSC::try_assassinate_person);
    registerMethod("set_skill_influence", this, &SLPersonSC::set_skill_influence);
    registerMethod("has_skill_influence", this, &SLPersonSC::has_skill_influence);
    registerMethod("has_skill_influence_p", this, &SLPersonSC::has_skill_influence_p);
    registerMethod("set_skill_tmp_params", this, &SLPersonSC::set_skill_tmp_params);
    registerMethod("get_skill_tmp_params", this, &SLPersonSC::get_skill_tmp_params);
    registerMethod("set_skill_influence_params", this, &SLPersonSC::set_skill_influence_params);
    registerMethod("get_skill_influence_params", this, &SLPersonSC::get_skill_influence_params);
    registerMethod("set_can_upgrade_abilities", this, &SLPersonSC::set_can_upgrade_abilities);
    registerMethod("on_skill_success", this, &SLPersonSC::on_skill_success);
    registerMethod("on_skill_failure", this, &SLPersonSC::on_skill_failure);
    registerMethod("get_profession_level", this, &SLPersonSC::get_profession_level);
    registerMethod("add_profession_level", this, &SLPersonSC::add_profession_level);
    registerMethod("get_profession_bonus_factor", this, &SLPersonSC::get_profession_bonus_factor);
    registerMethod("add_profession", this, &SLPersonSC::add_profession);
    registerMethod("add_experience", this, &SLPersonSC::add_experience);
    registerMethod("has_profession", this, &SLPersonSC::has_profession);
    registerMethod("update_radius", this, &SLPersonSC::update_radius);
    registerMethod("reset_abilities", this, &SLPersonSC::reset_abilities);
    registerMethod("can_add_profession", this, &SLPersonSC::can_add_profession);
    registerMethod("is_profession_enabled", this, &SLPersonSC::is_profession_enabled);
}

SLPersonSC::~SLPersonSC() = default;

// Wraps a person for Lua by id. The person's address never reaches the script, so deleting the
// person leaves no dangling pointer in a Lua variable.
LuaPlus::LuaObject SLPersonSC::objectOf(SLPerson* person)
{
    if (!person) return createObject(nullptr);
    return createObject(m_handles.handleOf(person->getId()));
}

// The way back from a script object to a person. Null comes from a nil self, a handle not known
// here, no running manager, or an id the manager no longer holds. If person 12 is removed while a
// script keeps its object, the handle still yields 12 but getPerson(12) finds nothing. Callers
// must test the result before using it.
SLPerson* SLPersonSC::personOf(const LuaPlus::LuaObject& self) const
{
    if (self.isNil()) return nullptr;
    int id = -1;
    // The pointer from Lua serves only as a handle to look up and is not cast to a person.
    if (!m_handles.idOf(ScriptMgr::getObjectPtr(self), id)) return nullptr;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    return persons ? persons->getPerson(id) : nullptr;
}

namespace {

/// The point of a script's {x, y, z}; missing fields (or no table at all) count as 0.
Vector3 scriptPoint(const LuaPlus::LuaObject& pos) { return luaconv::LuaTableToVector3(pos, Vector3(0, 0, 0)); }

// Null both for an unknown id and when no players manager runs, so callers need a single test.
SLPlayer* playerById(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

}  // namespace

// --- identity, owner, place and movement

int SLPersonSC::get_id(Self self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getId() : -1;
}

LuaPlus::LuaObject SLPersonSC::get_player(Self self)
{
    const SLPerson* person = personOf(self);
    CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    // A person without an owner gives nil just as a missing person does; the player's script class
    // must also exist, since it makes the returned object.
    if (!person || !person->getPlayer() || !players) return slscript::nil();
    return players->createObject(person->getPlayer());
}

int SLPersonSC::get_player_id(Self self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getPlayerId() : -1;
}

void SLPersonSC::set_pos(Self self, Object pos)
{
    // Fields left out do not keep the old coordinates: {x = 5} puts the person at (5, 0, 0), and a
    // value that is no table puts it at the origin.
    if (SLPerson* person = personOf(self)) person->setPos(scriptPoint(pos));
}

LuaPlus::LuaObject SLPersonSC::get_pos(Self self)
{
    const SLPerson* person = personOf(self);
    // Nil rather than a zero point, so a script can tell a missing person from one standing at the
    // origin.
    return person ? luaconv::Vector3ToLuaTable(person->getPos()) : slscript::nil();
}

void SLPersonSC::stop(Self self)
{
    if (SLPerson* person = personOf(self)) person->stop();
}

LuaPlus::LuaObject SLPersonSC::get_army(Self self)
{
    const SLPerson* person = personOf(self);
    if (!person) return slscript::nil();
    // The army is asked for by a reference built from the person's id. A nil answer is replaced by
    // slscript::nil(), so scripts get the same nil as from the other methods.
    LuaPlus::LuaObject army = SLForcesFace::get().getArmyScriptObject(SLArmyRef::person(person->getId()));
    return army.isNil() ? slscript::nil() : army;
}

bool SLPersonSC::is_action_exist(Self self, std::string type)
{
    SLPerson* person = personOf(self);
    // Searches the person's actions only. Timers are kept among the daily processes, where
    // has_timer looks for them.
    return person && person->getActions().findCommand(type.c_str()) != nullptr;
}

void SLPersonSC::clear_actions(Self self)
{
    // A script may run from inside one of the person's own actions: that one is left to finish its
    // update instead of being deleted under it.
    if (SLPerson* person = personOf(self)) person->clearActionsForProgram();
}

LuaPlus::LuaObject SLPersonSC::get_city(Self self)
{
    const SLPerson* person = personOf(self);
    // A negative zone city id means the person stands in no city's zone, so the city face is not
    // asked at all.
    if (!person || person->getZoneCityId() < 0) return slscript::nil();
    LuaPlus::LuaObject city = SLCityFace::get().getCityScriptObject(person->getZoneCityId());
    return city.isNil() ? slscript::nil() : city;
}

int SLPersonSC::get_political_type(Self self)
{
    const SLPerson* person = personOf(self);
    // Read from the person's parameters on each call. A missing person and a missing
    // "dwPoliticType" both give 0, so 0 alone does not prove that the person exists.
    return person ? slparams::getInt(person->getParams(), "dwPoliticType", 0) : 0;
}

std::string SLPersonSC::get_political_type_name(Self self)
{
    // Needed because get_political_type gives 0 for a missing person; without this test such a
    // person would be given the name of faction 0.
    if (!personOf(self)) return {};
    return SLPoliticsFace::get().factionName(get_political_type(self));
}

void SLPersonSC::attack_person(Self self, int id)
{
    SLPerson* person = personOf(self);
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* target = person && persons ? persons->getPerson(id) : nullptr;
    // An unknown id is ignored, and so is the person's own id: person 7 told to attack 7 gets no
    // action.
    if (target && target != person) person->addAttackPersonAction(target);
}

namespace {
/**
 * Runs `attack` with the order flag of the click that asked the question: the answer comes after the click has
 * put the flag down, and a route planned without it crosses the lands of nations at peace (Shift's way). `ordered`
 * true raises the flag for the planning; false or absent (texts of older saves) leaves it as it is.
 */
template <class Attack>
void asOrdered(SLPerson& person, const LuaPlus::LuaObject& ordered, Attack attack)
{
    // True only when this call itself has to put the flag up. If the flag is already up, it must
    // stay up afterwards, so the reset below is tied to this value and not to `ordered`.
    const bool raise = ordered.isBoolean() && ordered.getBoolean() && !person.hasFlag(SLPerson::FlagOrder);
    if (raise) person.setFlag(SLPerson::FlagOrder, true);
    // Runs while the flag is up, so the route has to be planned inside this call; anything left
    // for later would no longer see the flag.
    attack();
    if (raise) person.setFlag(SLPerson::FlagOrder, false);
}
}  // namespace

void SLPersonSC::attack_city(Self self, std::string city, Object ordered)
{
    SLPerson* person = personOf(self);
    // The id stays -1 without a person, so the one test `cityId >= 0` below also guarantees that
    // `person` is not null. An empty name skips the lookup.
    const int cityId = person && !city.empty() ? SLCityFace::get().getCityIdByName(city) : -1;
    // The lambda captures by reference, which holds because asOrdered calls it before returning
    // and does not store it.
    if (cityId >= 0) asOrdered(*person, ordered, [&] { person->addAttackCityAction(cityId); });
}

void SLPersonSC::attack_fort(Self self, std::string city, Object ordered)
{
    SLPerson* person = personOf(self);
    const int cityId = person && !city.empty() ? SLCityFace::get().getCityIdByName(city) : -1;
    // A city without a fortification gets no action at all; the order does not turn into an attack
    // on the city itself.
    if (cityId >= 0 && SLFortificationsFace::get().hasFortification(cityId))
        asOrdered(*person, ordered, [&] { person->addAttackFortAction(cityId); });
}

void SLPersonSC::declare_war(Self self, std::string player)
{
    SLPerson* person = personOf(self);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The script names the player by text and the war is declared by id. A name that matches no
    // player leaves everything as it is.
    const SLPlayer* target = person && players ? players->getPlayerByName(player) : nullptr;
    if (target) person->declareWar(target->getId());
}

int SLPersonSC::get_zone_player_id(Self self)
{
    const SLPerson* person = personOf(self);
    const CStrategicMap* map = CStrategicMap::getInstance();
    // The owner of the land under the person's present position, which need not be the person's
    // own player. Land without an owner gives -1, as does a missing person or map.
    const SLPlayer* owner = person && map ? map->getPlayerOfTerritory(person->getPos()) : nullptr;
    return owner ? owner->getId() : -1;
}

std::string SLPersonSC::get_name(Self self)
{
    const SLPerson* person = personOf(self);
    // This is the key, the same text that get_person_by_name accepts, not a name for display;
    // get_name_w gives the localized one.
    return person ? person->getKey() : std::string();
}

std::wstring SLPersonSC::get_name_w(Self self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getLocalizedName(false) : std::wstring();
}

// --- state, flags, timers, speed and factors

bool SLPersonSC::in_game(Self self)
{
    const SLPerson* person = personOf(self);
    // False also for a person that no longer exists, so a false answer does not mean that the
    // person is waiting to be hired.
    return person && person->isInGame();
}

bool SLPersonSC::is_dead(Self self)
{
    const SLPerson* person = personOf(self);
    // Answers only for persons the manager still holds: one that was removed gives false, not
    // true.
    return person && person->isDead();
}

void SLPersonSC::set_quest_lock(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagQuestLock, on);
}

// Clears the "ForQuest" value in the person's parameters, which is separate from the flag that
// set_quest_flag changes. The person pointer is const, but the parameter tree it leads to is
// changed.
void SLPersonSC::reset_quest_status(Self self)
{
    const SLPerson* person = personOf(self);
    OIP::IAttribute* value = person && person->getParams() ? person->getParams()->findChild("ForQuest") : nullptr;
    // The type test must come before the cast: static_cast checks nothing, and a "ForQuest" of
    // another type would be written as if it were a boolean. An absent or differently typed value
    // is left alone.
    if (value && value->type() == OIP::TYPE_BOOLEAN) static_cast<OIP::Attribute<OIP::TYPE_BOOLEAN>*>(value)->value = 0;
}

void SLPersonSC::set_quest_flag(Self self, bool on)
{
    // Changes the flag only; the "ForQuest" parameter keeps its value.
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagQuestPerson, on);
}

bool SLPersonSC::in_radius(Self self, std::string ring, Object pos)
{
    const SLPerson* person = personOf(self);
    // The ring is chosen by name. Missing coordinates count as 0 here too, so a call without a
    // point tests the origin.
    return person && person->isPointInRing(ring, scriptPoint(pos));
}

void SLPersonSC::add_timer(Self self, std::string name, int playerId, int days, std::string function, Object params)
{
    // The callback is handed over as a function name, not as a Lua function value. There is no
    // check here for a timer with the same name and player.
    if (SLPerson* person = personOf(self))
        person->getDailyProcesses().addProcess(new SLPersonTimerCmd(name, playerId, days, function, params));
}

void SLPersonSC::remove_timer(Self self, std::string name, int playerId)
{
    SLPerson* person = personOf(self);
    if (!person) return;
    // Must stay a reference: with plain `auto` the removals below would act on a copy and the
    // person would keep its timers.
    auto& queue = person->getDailyProcesses();
    // Every match goes, not only the first; the list is taken before any is removed.
    for (SLPersonCommand* process : queue.findProcesses("SLPersonTimerCmd")) {
        const auto* timer = dynamic_cast<SLPersonTimerCmd*>(process);
        // Name and player must both match. With "tax" running for players 1 and 2, removing
        // ("tax", 1) leaves the timer of player 2.
        if (timer && timer->Name == name && timer->PlayerId == playerId) queue.removeCommand(process);
    }
}

// Matches by name alone, whichever player the timer belongs to: a "tax" timer of player 2 gives
// true. Use has_player_timer when the player matters.
bool SLPersonSC::has_timer(Self self, std::string name)
{
    SLPerson* person = personOf(self);
    if (!person) return false;
    for (SLPersonCommand* process : person->getDailyProcesses().findProcesses("SLPersonTimerCmd"))
        if (const auto* timer = dynamic_cast<SLPersonTimerCmd*>(process); timer && timer->Name == name) return true;
    return false;
}

bool SLPersonSC::has_player_timer(Self self, std::string name, int playerId)
{
    const SLPerson* person = personOf(self);
    // The search by name and player is left to the person's own findTimer.
    return person && person->findTimer(name, playerId) != nullptr;
}

void SLPersonSC::kill_self(Self self)
{
    // Ends in the same killSelf as kill_person of the manager's script class; there the person is
    // named by key, here by its object.
    if (SLPerson* person = personOf(self)) person->killSelf();
}

void SLPersonSC::back_to_life(Self self)
{
    if (SLPerson* person = personOf(self)) person->backToLife();
}

void SLPersonSC::set_diplomatic_immunity(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagImmunity, on);
}

bool SLPersonSC::has_diplomatic_immunity(Self self)
{
    const SLPerson* person = personOf(self);
    return person && person->hasFlag(SLPerson::FlagImmunity);
}

void SLPersonSC::set_science_factor_enable(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagScienceFactor, on);
}

void SLPersonSC::teleport_to_home(Self self)
{
    // Passes -1 in place of a city id: the script names no city, and the destination is left to
    // returnToCity.
    if (SLPerson* person = personOf(self)) person->returnToCity(-1);
}

bool SLPersonSC::is_visible_for_player(Self self, int playerId)
{
    const SLPerson* person = personOf(self);
    // The viewer is looked up only when the person exists, so testing `viewer` below covers both
    // pointers.
    const SLPlayer* viewer = person ? playerById(playerId) : nullptr;
    return viewer && person->isVisibleForPlayer(viewer, false);
}

void SLPersonSC::set_speed_factor(Self self, float factor)
{
    // A negative factor is raised to 0 before it is stored: -0.5 becomes 0.
    if (SLPerson* person = personOf(self)) person->setSpeedFactor(std::max(0.0f, factor));
}

void SLPersonSC::add_speed_factor(Self self, float delta)
{
    // The sum is passed on without the clamp at 0 that set_speed_factor uses. From 1.0 a delta of
    // -1.5 passes on -0.5; a clamp here would lose that half, and adding 1.5 later would not lead
    // back to 1.0. The qualified call reads the stored factor; with the person's own version, the
    // effects of owner and land would be written into the stored value.
    if (SLPerson* person = personOf(self)) person->setSpeedFactor(person->SLMovableGameObject::getSpeedFactor() + delta);
}

float SLPersonSC::get_speed_factor(Self self)
{
    // The stored factor, not the speed the person walks with (that also counts its owner and land).
    const SLPerson* person = personOf(self);
    // The clamp covers sums that add_speed_factor took below 0: a stored -0.5 is reported as 0,
    // while the stored value itself stays unchanged.
    return person ? std::max(0.0f, person->SLMovableGameObject::getSpeedFactor()) : 0.0f;
}

void SLPersonSC::add_factor(Self self, std::string type, float delta)
{
    // A person keeps a single factor, its general radius; any other name has nothing to change.
    SLPerson* person = personOf(self);
    if (!person) return;
    // The comparison is exact, including case. Any other text ends in the warning, so a misspelt
    // name shows up in the log and the script goes on. Index 0 is the slot of the general radius,
    // and `delta` is added to it, not set.
    if (type == "ftGeneralRadius")
        person->getFactors().add(0, delta);
    else
        OCC::LogStream::writeLine("WARNING", "SLPersonSC::add_factor: a person has no factor \"" + type + "\"; only \"ftGeneralRadius\"");
}

void SLPersonSC::set_move_disabled_flag(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagMoveDisabled, on);
}

void SLPersonSC::set_watch_mode_flag(Self self, bool on)
{
    if (SLPerson* person = personOf(self)) person->setFlag(SLPerson::FlagWatch, on);
}

bool SLPersonSC::can_move(Self self)
{
    const SLPerson* person = personOf(self);
    // Asks the person itself and does not just invert the flag that set_move_disabled_flag sets.
    return person && person->canMove();
}

bool SLPersonSC::is_main_person(Self self)
{
    const SLPerson* person = personOf(self);
    return person && person->isMainPerson();
}

float SLPersonSC::get_cost(Self self)
{
    const SLPerson* person = personOf(self);
    // The cost is worked out for the present owner, and for a person without one a null player is
    // passed. A result of 0 may also mean that the person no longer exists.
    return person ? person->getHiringCost(person->getPlayer()) : 0.0f;
}
