/** @file CStrategicPlayerHoldingsSC.cpp The player's script methods for its cities, persons, squad limit and timers. */
#include "StrategicLevel/players/script/CStrategicPlayerHoldingsSC.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/ScriptControlFace.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonManagerSC.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/script/SLScriptValues.h"
#include "app/shell/LuaAttrConversions.h"
#include "core/diag/LogStream.h"

#include <algorithm>
#include <vector>

namespace {

// Player objects hold the player's id: the player class finds the player, or null once it is gone.
SLPlayer* holder(const LuaPlus::LuaObject& self)
{
    // Every method below starts here and treats null as "do nothing" or as its neutral answer, so
    // a script may keep a player object longer than the player lives.
    const CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    return players ? players->playerOf(self) : nullptr;
}

SLPersonManager* holdingsPersons() { return SLPersonManager::getInstance(); }

/// The person behind a person object the script handed over; null for anything else.
SLPerson* scriptPerson(const LuaPlus::LuaObject& object)
{
    const SLPersonSC* persons = SLPersonSC::getInstance();
    return persons ? persons->personOf(object) : nullptr;
}

LuaPlus::LuaObject personObject(SLPerson* person)
{
    SLPersonSC* persons = SLPersonSC::getInstance();
    // A missing person and a missing person class both give nil, so callers can pass on a failed
    // lookup unchecked.
    return person && persons ? persons->objectOf(person) : slscript::nil();
}

LuaPlus::LuaObject cityObject(int cityId)
{
    // City lookups in this file report failure as a negative id. Catching it here lets callers
    // pass their result straight in.
    if (cityId < 0) return slscript::nil();
    LuaPlus::LuaObject city = SLCityFace::get().getCityScriptObject(cityId);
    return city.isNil() ? slscript::nil() : city;
}

/**
 * A person in another player's service stays there: hiring it here would leave it in two
 * players' lists at once. One WARNING names the refusal.
 */
bool servesAnother(const SLPerson& person, const SLPlayer& player, const char* method)
{
    const SLPlayer* owner = person.getPlayer();
    // A person in nobody's service, or already in this player's, may go on. True means the caller
    // has to stop before it changes anything.
    if (!owner || owner == &player) return false;
    OCC::LogStream::writeLine("WARNING", std::string("CStrategicPlayerSC::") + method + ": \"" + person.getKey() + "\" serves \"" +
                                             owner->getNationKey() + "\", not \"" + player.getNationKey() + "\"; nothing changes");
    return true;
}

CStrategicPlayerHoldingsSC& holdings()
{
    // The player class keeps the pointer to this object with each registered method. A static
    // object stays at one address until the program ends, so those pointers remain good when a
    // player class is made anew.
    static CStrategicPlayerHoldingsSC methods;
    return methods;
}

/// Registrations of the higher libraries: plain functions, so keeping them between games holds no state.
std::vector<CStrategicPlayerHoldingsSC::Extension>& extensions()
{
    // The list is built on first use, so a library may add its registrar during static
    // initialisation, whatever order the source files are initialised in.
    static std::vector<CStrategicPlayerHoldingsSC::Extension> list;
    return list;
}

}  // namespace

void CStrategicPlayerHoldingsSC::registerOn(CStrategicPlayerSC& players)
{
    using H = CStrategicPlayerHoldingsSC;
    // The methods belong to the player's script class but run on this one shared object. Which
    // player is meant comes only from the self argument of each call.
    H* h = &holdings();
    players.registerMethod("get_cities_count", h, &H::get_cities_count);
    players.registerMethod("get_capital", h, &H::get_capital);
    players.registerMethod("get_capital_pos", h, &H::get_capital_pos);
    players.registerMethod("get_nearest_city", h, &H::get_nearest_city);
    players.registerMethod("get_all_cities", h, &H::get_all_cities);
    players.registerMethod("get_random_city", h, &H::get_random_city);
    players.registerMethod("select_city", h, &H::select_city);
    players.registerMethod("deselect_city", h, &H::deselect_city);
    players.registerMethod("get_persons_count", h, &H::get_persons_count);
    players.registerMethod("can_hire_persons", h, &H::can_hire_persons);
    players.registerMethod("add_person", h, &H::add_person);
    players.registerMethod("add_quest_person", h, &H::add_quest_person);
    players.registerMethod("set_main_person", h, &H::set_main_person);
    players.registerMethod("get_main_person", h, &H::get_main_person);
    players.registerMethod("has_main_person", h, &H::has_main_person);
    players.registerMethod("get_person", h, &H::get_person);
    players.registerMethod("get_persons", h, &H::get_persons);
    players.registerMethod("discharge_person", h, &H::discharge_person);
    players.registerMethod("discharge_all_persons", h, &H::discharge_all_persons);
    players.registerMethod("hire_new_main_person", h, &H::hire_new_main_person);
    players.registerMethod("select_person", h, &H::select_person);
    players.registerMethod("teleport_persons_to_home", h, &H::teleport_persons_to_home);
    players.registerMethod("set_army_squads_limit", h, &H::set_army_squads_limit);
    players.registerMethod("add_timer", h, &H::add_timer);
    players.registerMethod("remove_timer", h, &H::remove_timer);
    players.registerMethod("has_timer", h, &H::has_timer);
    // Registrars added earlier run last, after the methods above are in place. One added later is
    // run by addExtension itself.
    for (Extension registrar : extensions()) registrar(players);
}

void CStrategicPlayerHoldingsSC::addExtension(Extension registrar)
{
    // A registrar is kept once however often it is added, so registerOn does not run it twice for
    // the same player class.
    if (std::find(extensions().begin(), extensions().end(), registrar) == extensions().end()) extensions().push_back(registrar);
    // When the player class already exists, registerOn may have passed, so the registrar runs at
    // once. Otherwise it waits in the list for registerOn.
    if (CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance()) registrar(*players);
}

// --- cities

int CStrategicPlayerHoldingsSC::get_cities_count(Self self)
{
    const SLPlayer* player = holder(self);
    // This counts names, including any that lead to no city, so it can exceed the number of
    // entries get_all_cities fills.
    return player ? int(player->getCityNames().size()) : 0;
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_capital(Self self)
{
    const SLPlayer* player = holder(self);
    return player ? cityObject(SLCityFace::get().getResidenceCity(player->getId())) : slscript::nil();
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_capital_pos(Self self)
{
    // The zero point stands for both a missing player and a missing capital. It is set again when
    // the lookup fails, so nothing written to it on the way can reach the script.
    Vector3 pos(0, 0, 0);
    if (const SLPlayer* player = holder(self))
        if (!SLCityFace::get().getCapitalPos(player->getId(), pos)) pos = Vector3(0, 0, 0);
    return luaconv::Vector3ToLuaTable(pos);
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_nearest_city(Self self, Object point)
{
    const SLPlayer* player = holder(self);
    if (!player) return slscript::nil();
    // An argument that cannot be read as a point falls back to the zero point, and the search runs
    // from there.
    return cityObject(player->getNearestCity(luaconv::LuaTableToVector3(point, Vector3(0, 0, 0)), false));
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_all_cities(Self self)
{
    LuaPlus::LuaObject list = slscript::newTable();
    const SLPlayer* player = holder(self);
    if (!player) return list;
    // Keys are the positions in the city list: a name that gives no city leaves its key empty.
    const std::vector<std::string>& names = player->getCityNames();
    // With three names of which the second gives no city, the list has keys 0 and 2. A script
    // should walk the keys present and not stop at the first gap.
    for (size_t i = 0; i < names.size(); ++i) {
        const int cityId = SLCityFace::get().getCityIdByName(names[i]);
        if (cityId >= 0) slscript::setAt(list, int(i), cityObject(cityId));
    }
    return list;
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_random_city(Self self)
{
    const SLPlayer* player = holder(self);
    // The empty list is turned away before the draw, which needs at least one name to choose from.
    if (!player || player->getCityNames().empty()) return slscript::nil();
    const std::vector<std::string>& names = player->getCityNames();
    const int drawn = StrategicRandom::current().nextBelow(int(names.size()));
    // If the drawn name gives no city the answer is nil; there is no second draw.
    return cityObject(SLCityFace::get().getCityIdByName(names[size_t(drawn)]));
}

void CStrategicPlayerHoldingsSC::select_city(Self self, std::string name, bool flag)
{
    const SLPlayer* player = holder(self);
    // -1 covers both a missing player and an unknown name, so the single test below also guards
    // the use of player.
    const int cityId = player ? SLCityFace::get().getCityIdByName(name) : -1;
    if (cityId >= 0) SLScriptControlFace::get().selectCity(player->getId(), cityId, flag);
}

void CStrategicPlayerHoldingsSC::deselect_city(Self self)
{
    if (const SLPlayer* player = holder(self)) SLScriptControlFace::get().deselectCity(player->getId());
}

// --- persons

int CStrategicPlayerHoldingsSC::get_persons_count(Self self)
{
    const SLPlayer* player = holder(self);
    // All ids in the player's list count, including persons that get_persons passes over because
    // they are not in the game.
    return player ? int(player->getPersons().size()) : 0;
}

bool CStrategicPlayerHoldingsSC::can_hire_persons(Self self)
{
    const SLPlayer* player = holder(self);
    return player && player->canHirePerson();
}

void CStrategicPlayerHoldingsSC::add_person(Self self, Object person)
{
    SLPlayer* player = holder(self);
    SLPerson* hired = player ? scriptPerson(person) : nullptr;
    const SLPersonManager* persons = holdingsPersons();
    // The person must be available for hire today, the rule add_quest_person leaves out. A refusal
    // is silent, so a script that needs to know has to look the person up afterwards.
    if (hired && persons && SLPersonManagerSC::isAvailableForHireToday(*persons, hired->getId()))
        player->hirePerson(hired, Vector3(0, 0, 0));
}

void CStrategicPlayerHoldingsSC::add_quest_person(Self self, Object person)
{
    // A quest gives its person whatever the hiring rules say.
    SLPlayer* player = holder(self);
    SLPerson* hired = player ? scriptPerson(person) : nullptr;
    // Being in another player's service is the one bar that still holds here. The test comes
    // before both the hiring and the flag, so a refused person is left as it was.
    if (!hired || servesAnother(*hired, *player, "add_quest_person")) return;
    player->hirePerson(hired, Vector3(0, 0, 0));
    hired->setFlag(SLPerson::FlagQuestPerson, true);
}

void CStrategicPlayerHoldingsSC::set_main_person(Self self, Object person)
{
    SLPlayer* player = holder(self);
    // An object that is no person leaves the present main person in place.
    if (SLPerson* main = player ? scriptPerson(person) : nullptr) player->setMainPerson(main);
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_main_person(Self self)
{
    const SLPlayer* player = holder(self);
    return personObject(player ? player->findMainPerson() : nullptr);
}

bool CStrategicPlayerHoldingsSC::has_main_person(Self self, std::string name)
{
    const SLPlayer* player = holder(self);
    const SLPerson* main = player ? player->findMainPerson() : nullptr;
    // The comparison is with the person's key, not a displayed name. Without a main person the
    // answer is false, even for an empty name.
    return main && main->getKey() == name;
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_person(Self self, std::string name)
{
    const SLPlayer* player = holder(self);
    return personObject(player ? player->getPerson(name) : nullptr);
}

LuaPlus::LuaObject CStrategicPlayerHoldingsSC::get_persons(Self self, std::string profession)
{
    LuaPlus::LuaObject list = slscript::newTable();
    const SLPlayer* player = holder(self);
    const SLPersonManager* persons = holdingsPersons();
    if (!player || !persons) return list;
    // Keys are the positions in the person list: a person passed over leaves its key empty.
    const std::vector<int>& ids = player->getPersons();
    for (size_t i = 0; i < ids.size(); ++i) {
        SLPerson* person = persons->getPerson(ids[i]);
        // An id without a person, or a person out of the game, is passed over whatever profession
        // was asked for.
        if (!person || !person->isInGame()) continue;
        // An empty profession means no filter. For ids 7, 9 and 12 where only 9 lacks the
        // profession, the list has keys 0 and 2.
        if (!profession.empty() && !person->getAbilities().hasProfession(profession)) continue;
        slscript::setAt(list, int(i), personObject(person));
    }
    return list;
}

void CStrategicPlayerHoldingsSC::discharge_person(Self self, std::string name)
{
    SLPlayer* player = holder(self);
    const SLPersonManager* persons = holdingsPersons();
    SLPerson* person = player && persons ? persons->getPersonByName(name) : nullptr;
    if (!person) return;
    // The panels are reset first, while the person is still in the player's service, so that they
    // do not go on showing someone who has just been sent away.
    if (person->isSelected()) SLScriptControlFace::get().resetPanelsForDischarge();
    player->dischargePerson(person);
}

void CStrategicPlayerHoldingsSC::discharge_all_persons(Self self)
{
    SLPlayer* player = holder(self);
    const SLPersonManager* persons = holdingsPersons();
    if (!player || !persons) return;
    // A copy: each removal changes the list.
    const std::vector<int> ids = player->getPersons();
    for (int id : ids) {
        // The id leaves the player's list even when no person stands behind it; only a person that
        // is found is also taken out of the game.
        player->removePerson(id);
        if (SLPerson* person = persons->getPerson(id)) person->removeFromGame();
    }
    // The check runs once, after the whole list is gone, so the player is judged on the final
    // state and not after each removal.
    player->checkAlive();
}

void CStrategicPlayerHoldingsSC::teleport_persons_to_home(Self self, int owner, std::string zoneCity, std::string homeCity)
{
    SLPlayer* player = holder(self);
    if (!player) return;
    // A name that gives no city passes none: any zone, each person's nearest city.
    const SLCityFace& cities = SLCityFace::get();
    player->teleportPersonsToHome(owner, cities.getCityIdByName(zoneCity), cities.getCityIdByName(homeCity));
}

void CStrategicPlayerHoldingsSC::hire_new_main_person(Self self, std::string name, bool dismiss)
{
    SLPlayer* player = holder(self);
    const SLPersonManager* persons = holdingsPersons();
    SLPerson* chosen = player && persons ? persons->getPersonByName(name) : nullptr;
    if (!chosen) return;
    // The old main person is fetched before anything changes. Once setMainPerson has run, the same
    // search would no longer lead to the one to dismiss. It may be null.
    SLPerson* old = player->findMainPerson();
    // Dismissing the old main person must not send away the one just named.
    if (old == chosen || servesAnother(*chosen, *player, "hire_new_main_person")) return;
    // Without room for both, the old main person goes whatever the script asked.
    if (!dismiss && !player->canHirePerson()) dismiss = true;

    Vector3 capital(0, 0, 0);
    const bool hasCapital = SLCityFace::get().getCapitalPos(player->getId(), capital);
    const CStrategicMap* map = CStrategicMap::getInstance();
    Vector3 place(0, 0, 0);
    // The newcomer takes the old main person's place when that lies on the player's own territory,
    // or when there is no capital to go to. If the old one stands on foreign land, or no map can
    // tell whose land it is, the capital is used instead.
    if (old && (!hasCapital || (map && map->getPlayerOfTerritory(old->getPos()) == player))) {
        place = old->getPos();
    } else if (hasCapital) {
        place = capital;
    } else {
        // This is reached only with neither a capital nor an old main person: the first city in
        // the list is the last resort. -1 stands for both an empty list and a name that gives no
        // city.
        const int first = player->getCityNames().empty() ? -1 : SLCityFace::get().getCityIdByName(player->getCityNames().front());
        // Giving up here, before hirePerson, leaves the player and the chosen person unchanged.
        if (first < 0) {
            OCC::LogStream::writeLine("WARNING", "CStrategicPlayerSC::hire_new_main_person: player \"" + player->getNationKey() +
                                                     "\" has no city and no main person to stand in for; \"" + name + "\" is not hired");
            return;
        }
        place = SLCityFace::get().getCityPos(first);
    }
    // Without an old main person there is nobody to send away. Clearing the flag keeps the last
    // block from using a null pointer, also when lack of room had just set it.
    if (!old) dismiss = false;
    // The order matters: the new person is hired, then made main, and only then does the old one
    // go, so the old one is no longer main when it is removed.
    player->hirePerson(chosen, place);
    player->setMainPerson(chosen);
    if (dismiss) {
        // As in discharge_all_persons, the person leaves the player's list first and the game
        // second.
        player->removePerson(old->getId());
        old->removeFromGame();
    }
}

void CStrategicPlayerHoldingsSC::select_person(Self self, Object person, bool flag)
{
    const SLPlayer* player = holder(self);
    // Anything that is not a person is ignored, and the present selection stays as it is.
    if (const SLPerson* chosen = player ? scriptPerson(person) : nullptr)
        SLScriptControlFace::get().selectPerson(player->getId(), chosen->getId(), flag);
}

// --- squads

void CStrategicPlayerHoldingsSC::set_army_squads_limit(Self self, int n)
{
    // The limit is capped at 50: a script asking for 80 gets 50, while 30 stays 30. The new value
    // replaces the old one and is not added to it.
    if (SLPlayer* player = holder(self)) player->ArmySquadsLimit = std::min(n, 50);
}

// --- timers

void CStrategicPlayerHoldingsSC::add_timer(Self self, std::string name, int days, std::string function, Object params)
{
    // The function is given by name, and params is the script's own Lua value, handed on without
    // being read here. The name is what remove_timer and has_timer find the timer by.
    if (SLPlayer* player = holder(self)) player->addTimer(name, days, function, params);
}

void CStrategicPlayerHoldingsSC::remove_timer(Self self, std::string name)
{
    if (SLPlayer* player = holder(self)) player->removeTimer(name);
}

bool CStrategicPlayerHoldingsSC::has_timer(Self self, std::string name)
{
    const SLPlayer* player = holder(self);
    // Only the timer's presence is told; the days it has left are not.
    return player && player->getTimer(name) != nullptr;
}
