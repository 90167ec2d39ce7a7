/** @file SLLiveBattleWorld.cpp What a battle reads and changes of the running campaign. */
#include "StrategicLevel/battles/SLLiveBattleWorld.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityCommands.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaCall.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>

namespace {

// An id of -1 stands for nobody throughout this world, so negative ids give null without asking
// the manager.
SLPlayer* livePlayer(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && id >= 0 ? players->getPlayer(id) : nullptr;
}

// A person who is dead or out of the game counts as absent here. Methods built on this helper then
// give their empty answer, so whatever concerns a falling person has to be asked before he is
// killed.
SLPerson* livePerson(int id)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* p = persons ? persons->getPerson(id) : nullptr;
    return p && p->isInGame() && !p->isDead() ? p : nullptr;
}

// Looks a city up by id; null without a city manager, as with an unknown id, so callers need one
// test only.
SLCity* liveCity(int id)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    return cities ? cities->getCityById(id) : nullptr;
}

/// The city's works, when the fortifications' face is the manager that keeps them (a test's face keeps none).
SLFortification* liveFortification(int cityId)
{
    auto* forts = dynamic_cast<SLFortificationManager*>(&SLFortificationsFace::get());
    return forts ? forts->get(cityId) : nullptr;
}

// The create argument goes on to the lookup. Plain queries pass false so that looking for an army
// does not bring one into being; getGarrison and getFortificationArmy pass true.
SLArmy* liveArmy(const SLArmyRef& ref, bool create)
{
    SLArmyLookup* lookup = SLArmyLookup::get();
    return lookup ? lookup->findArmy(ref, create) : nullptr;
}

// Measures in all three dimensions, so a difference in height counts too: an offset of (3, 0, 4)
// is 5 away, and (3, 12, 4) is 13.
float distanceOf(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// Answers -1 while there are no players, which livePlayer then turns into null.
int SLLiveBattleWorld::getLocalPlayer() const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getMyPlayerId() : -1;
}

// With no local player the answer is true, so callers treat the battle as one without a human to
// ask.
bool SLLiveBattleWorld::isLocalPlayerAI() const
{
    const SLPlayer* me = livePlayer(getLocalPlayer());
    return !me || me->isAIControlled();
}

// Each call with on set needs one later call without it, because the fortification counts its
// uses. The person matters only when the hold begins; letting go ignores him. A city without works
// is passed over.
void SLLiveBattleWorld::holdFortification(int cityId, int personId, bool on)
{
    SLFortification* fort = liveFortification(cityId);
    if (!fort) return;
    on ? fort->use(personId) : fort->release();
}

bool SLLiveBattleWorld::hasPlayersFlag(unsigned bit) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // The flag is narrowed to eight bits, so only values from 0 to 255 arrive unchanged.
    return players && players->hasFlag(uint8_t(bit));
}

std::string SLLiveBattleWorld::getPlayerKey(int playerId) const
{
    const SLPlayer* p = livePlayer(playerId);
    return p ? p->getNationKey() : std::string();
}

void SLLiveBattleWorld::addIndustry(int playerId, float amount)
{
    // Industry is the player's resource number 0. An unknown player gets nothing, and the amount
    // is passed on with its sign.
    if (SLPlayer* p = livePlayer(playerId)) p->addResource(0, amount, 0);
}

bool SLLiveBattleWorld::hasPerson(int personId) const { return livePerson(personId) != nullptr; }

// A dead person has no player here: the answer is -1, the same as for an unknown id.
int SLLiveBattleWorld::getPersonPlayer(int personId) const
{
    const SLPerson* p = livePerson(personId);
    return p ? p->getPlayerId() : -1;
}

std::string SLLiveBattleWorld::getPersonKey(int personId) const
{
    const SLPerson* p = livePerson(personId);
    return p ? p->getKey() : std::string();
}

SLArmy* SLLiveBattleWorld::getPersonArmy(int personId)
{
    if (!livePerson(personId)) return nullptr;
    SLArmy* a = liveArmy(SLArmyRef::person(personId), false);
    // An army without squads is reported as no army, so a caller that gets a pointer has something
    // to fight with.
    return a && !a->isEmpty() ? a : nullptr;
}

// The origin stands for a missing person, and since it is also a valid place, use hasPerson where
// the difference matters.
Vector3 SLLiveBattleWorld::getPersonPos(int personId) const
{
    const SLPerson* p = livePerson(personId);
    return p ? p->getPos() : Vector3(0, 0, 0);
}

// Adds the squads of one player's persons around a point. The person given as self is left out,
// because his squads are already in the list; -1 leaves out nobody.
void SLLiveBattleWorld::addPersonsInReach(int playerId, const Vector3& point, float radius, SLArmySquads& out, int self)
{
    const SLPlayer* owner = livePlayer(playerId);
    if (!owner) return;
    for (int id : owner->getPersons()) {
        const SLPerson* p = livePerson(id);
        // Persons at sea take no part in a battle on land, however near they are.
        if (!p || id == self || p->isSeaMode()) continue;
        const SLArmy* a = liveArmy(SLArmyRef::person(id), false);
        if (!a) continue;
        const float d = distanceOf(p->getPos(), point);
        // Either reach is enough, his own or the one given, and the limit itself counts. At
        // distance 50 a radius of 40 does not take him in, but his own reach of 60 does.
        if (d <= float(p->getMaxArmyRadius()) || d <= radius) out.addAll(a->getSquads());
    }
}

// Gathers the side of one person: his own squads first, then the owner's garrisons and finished
// works, and last the owner's other persons nearby.
void SLLiveBattleWorld::collectSquadsInReachOfPerson(int personId, SLArmySquads& out)
{
    const SLPerson* p = livePerson(personId);
    if (!p) return;
    // A person without an army (a spy, an envoy) draws nobody in.
    const SLArmy* own = liveArmy(SLArmyRef::person(personId), false);
    if (!own) return;
    // His own squads go in before the reach is looked at, so a person with no reach still fights,
    // only alone.
    out.addAll(own->getSquads());
    const int reach = p->getMaxArmyRadius();
    if (reach <= 0) return;
    const float r = float(reach);
    const Vector3 at = p->getPos();
    // The owner's garrisons near him, and his finished works near him or whose battle ring he stands in.
    if (const SLPlayer* owner = p->getPlayer()) {
        const SLFortificationsFace& forts = SLFortificationsFace::get();
        for (int cityId : owner->getCities()) {
            const SLCity* c = liveCity(cityId);
            if (!c) continue;
            // The garrison is measured from the city and the works from their own place, so one of
            // the two can join without the other. This limit is strict: a garrison at exactly the
            // reach stays out.
            if (distanceOf(c->getPos(), at) < r)
                if (const SLArmy* garrison = liveArmy(SLArmyRef::garrison(cityId), false)) out.addAll(garrison->getSquads());
            // Only 0 days left means finished works; a building under way has more, and one never
            // begun has -1. Neither joins.
            if (!forts.hasFortification(cityId) || forts.getDaysLeft(cityId) != 0) continue;
            const float d = distanceOf(forts.getPos(cityId), at);
            const SLFortification* fort = liveFortification(cityId);
            // The plain configured radius stands in when the face in use is not the manager and so
            // has no fortification object to ask.
            const float ring = fort ? fort->getBattleRadius() : slcvars::ai_slFortBattleRad->getFloat();
            // Two ways in: with a reach of 30 and works 35 away he does not reach them, but a
            // battle ring of 40 still covers him and they join.
            if (d < r || d <= ring)
                if (const SLArmy* works = liveArmy(SLArmyRef::fortification(cityId), false)) out.addAll(works->getSquads());
        }
    }
    // His own id goes along as self, otherwise his squads would be added a second time.
    addPersonsInReach(p->getPlayerId(), at, r, out, personId);
}

// Asks the manager directly instead of livePerson, so the answer holds for a person who has died
// as well.
bool SLLiveBattleWorld::isSpy(int personId) const
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    const SLPerson* p = persons ? persons->getPerson(personId) : nullptr;
    return p && p->getAbilities().hasSpyAbility();
}

void SLLiveBattleWorld::killPerson(int personId)
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // The living test is left out here too: any person the manager knows is passed to killSelf.
    if (SLPerson* p = persons ? persons->getPerson(personId) : nullptr) p->killSelf();
}

void SLLiveBattleWorld::returnPersonToCity(int personId, int cityId)
{
    if (SLPerson* p = livePerson(personId)) p->returnToCity(cityId);
}

int SLLiveBattleWorld::getPersonZoneCity(int personId) const
{
    const SLPerson* p = livePerson(personId);
    return p ? p->getZoneCityId() : -1;
}

float SLLiveBattleWorld::getPersonReach(int personId) const
{
    const SLPerson* p = livePerson(personId);
    // A negative reach is raised to 0, so the result can be used as a distance directly.
    return p ? float(std::max(p->getMaxArmyRadius(), 0)) : 0.0f;
}

// Without zone borders the list is empty, which callers see as a city without neighbours.
std::vector<int> SLLiveBattleWorld::getNeighbourCities(int cityId) const
{
    std::vector<int> out;
    if (const SLZoneBorders* borders = SLZoneBorders::getInstance()) borders->getNeighbourCities(cityId, out);
    return out;
}

bool SLLiveBattleWorld::areAllies(int playerId, int otherId) const
{
    // The ids are tested first, so the relations are not asked about nobody. The relation is read
    // from the first player towards the second.
    return playerId >= 0 && otherId >= 0 && SLRelationsFace::get().getRelationType(playerId, otherId) == SLRelationsFace::Allies;
}

void SLLiveBattleWorld::addPersonExperience(int personId, int amount)
{
    // Only a living person gains experience, so it must be given out before a fallen one is
    // killed.
    if (SLPerson* p = livePerson(personId)) p->getAbilities().addExperience(float(amount), std::string());
}

bool SLLiveBattleWorld::hasCity(int cityId) const { return liveCity(cityId) != nullptr; }

// Read from the city at each call, so after captureCity it names the new owner at once.
int SLLiveBattleWorld::getCityOwner(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    return c ? c->PlayerId : -1;
}

std::string SLLiveBattleWorld::getCityKey(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    return c ? c->getKeyName() : std::string();
}

Vector3 SLLiveBattleWorld::getCityPos(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    return c ? c->getPos() : Vector3(0, 0, 0);
}

// The city is checked first, because the lookup is asked to create: an unknown id must not lead to
// a garrison for a city that does not exist.
SLArmy* SLLiveBattleWorld::getGarrison(int cityId) { return liveCity(cityId) ? liveArmy(SLArmyRef::garrison(cityId), true) : nullptr; }

SLArmy* SLLiveBattleWorld::getFortificationArmy(int cityId)
{
    // Works still being built have no army to fight with, so the lookup, which may create one, is
    // reached only for finished works.
    if (!liveCity(cityId) || !SLFortificationsFace::get().isBuilt(cityId)) return nullptr;
    return liveArmy(SLArmyRef::fortification(cityId), true);
}

bool SLLiveBattleWorld::isFortificationVisible(int cityId) const { return SLFortificationsFace::get().isVisible(cityId); }

// Gathers the defenders of a city or of its works: their own army, then the owner's persons around
// the place attacked. Other garrisons are not drawn in, unlike in the battle of a person.
void SLLiveBattleWorld::collectSquadsInReachOfCity(int cityId, bool fortification, SLArmySquads& out)
{
    const SLCity* c = liveCity(cityId);
    if (!c) return;
    // Null for works not yet built; the persons nearby are still collected then.
    SLArmy* own = fortification ? getFortificationArmy(cityId) : getGarrison(cityId);
    if (own) out.addAll(own->getSquads());
    // The works stand at a place of their own, so the distances must be taken from there and not
    // from the city.
    const Vector3 at = fortification ? SLFortificationsFace::get().getPos(cityId) : c->getPos();
    // The works draw in the owner's persons within their own battle ring.
    const SLFortification* fort = fortification ? liveFortification(cityId) : nullptr;
    addPersonsInReach(c->PlayerId, at, fort ? fort->getBattleRadius() : slcvars::ai_slFortBattleRad->getFloat(), out, -1);
}

// The zone under the point decides first. If there is no map, or the zone's name fits no city, a
// city less than 1 unit from the point is taken; if there is none, the answer is -1.
int SLLiveBattleWorld::getCityAt(const Vector3& point) const
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!cities) return -1;
    if (map) {
        const SLCity* c = cities->getCity(map->getZoneMap().getCityName(point));
        if (c) return c->getId();
    }
    // Without zones the city standing on the point answers.
    for (int id = 0; id < cities->getCityCount(); ++id)
        if (distanceOf(cities->getCityPos(id), point) < 1.0f) return id;
    return -1;
}

std::string SLLiveBattleWorld::getTacticMap(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    return c ? c->getTacticMap() : std::string();
}

bool SLLiveBattleWorld::isInRebellion(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    // State 1 is the rebellion; stopRebellion and captureCity set it back to 0 in their short
    // forms.
    return c && c->GameState == 1;
}

// Ends a rebellion in favour of the person who fought it, which can hand the city to his player.
void SLLiveBattleWorld::stopRebellion(int cityId, int personId)
{
    SLCity* c = liveCity(cityId);
    if (!c) return;
    // The cities' own end of a rebellion, where it is built; the short form below stands in without it.
    if (SLCityParts* parts = SLCityParts::getInstance()) {
        // The cities' parts do the whole work when they exist; going on below would end the
        // rebellion a second time.
        parts->stopRebellion(*c, personId);
        return;
    }
    c->GameState = 0;
    const int winner = getPersonPlayer(personId);
    // The city changes hands only if the winner is alive and of another player. When the owner's
    // own general puts the rebellion down, the state is cleared and the city stays with him.
    if (winner >= 0 && winner != c->PlayerId) captureCity(cityId, winner, 6);
}

// Returned by value, so a caller can walk the list while captureCity changes the player's own.
std::vector<int> SLLiveBattleWorld::getCitiesOfPlayer(int playerId) const
{
    const SLPlayer* p = livePlayer(playerId);
    return p ? p->getCities() : std::vector<int>();
}

int SLLiveBattleWorld::getDissent(int cityId) const
{
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    // An unknown city gives 0, the same number as the lowest state, so it cannot be told apart by
    // this value.
    return city ? int(city->getPolitics().getDissentState()) : 0;
}

void SLLiveBattleWorld::startRebellion(int cityId) { SLCityPartsFace::get().startRebellion(cityId, true); }

// Hands a city to another player, through the cities' parts where they exist and otherwise by the
// steps below. Capturing a city one already owns does nothing, so no owner's list gets the city
// twice.
void SLLiveBattleWorld::captureCity(int cityId, int playerId, int reason)
{
    SLCity* c = liveCity(cityId);
    SLPlayer* captor = livePlayer(playerId);
    if (!c || !captor || c->PlayerId == playerId) return;
    if (SLCityParts* parts = SLCityParts::getInstance()) {
        // This object must have a name: a temporary would end with its own line, while it has to
        // last until the capture below is done.
        const SLCityParts::BattleCapture inBattle(*parts);
        parts->captureCity(*c, playerId, 6);
        return;
    }
    // Kept because PlayerId is overwritten below, and both OldPlayerId and the diplomacy still
    // need the former owner.
    const int previous = c->PlayerId;
    // The city leaves the old owner's list before PlayerId changes, while the city can still name
    // him.
    if (SLPlayer* old = c->getPlayer()) old->removeCity(c->getKeyName());
    c->OldPlayerId = previous;
    c->PlayerId = playerId;
    c->Nation = captor->getNationKey();
    c->PlayerChangingDay = 0;
    c->GameState = 0;
    captor->addCity(c->getKeyName());
    // Cities of other players build on their own; one taken by the local player waits for his
    // orders.
    c->IsAutoBuilding = !captor->isMyPlayer();
    // An existing garrison goes over to the captor; asking without creation leaves an ungarrisoned
    // city as it is.
    if (SLArmy* garrison = liveArmy(SLArmyRef::garrison(cityId), false)) garrison->setPlayer(playerId);
    // Told last, when the city, both players' lists and the garrison already show the new owner.
    SLDiplomacyFace::get().onCityCaptured(cityId, previous, playerId);
    OCC::LogStream::writeLine("MESSAGE", "The city \"" + c->getKeyName() + "\" passes to \"" + captor->getNationKey() +
                                             "\" (reason " + std::to_string(reason) + ")");
}

// The record is filed under the city's zone, not the city, so both the city and the zone map must
// exist or nothing is written.
void SLLiveBattleWorld::addBattleHistory(int cityId, int type, int wonPlayerId, int lostPlayerId)
{
    const SLCity* c = liveCity(cityId);
    SLZoneMap* zones = SLZoneMap::getInstance();
    if (!c || !zones) return;
    SLBattleRecord record;
    record.kind = type;
    record.winner = wonPlayerId;
    record.loser = lostPlayerId;
    // The level this world was given supplies the date; the running one is asked only without it.
    // With neither, the record keeps its default date.
    if (level) record.date = level->getCurrentDate();
    else if (const CStrategicLevel* running = CStrategicLevel::getInstance()) record.date = running->getCurrentDate();
    zones->addBattleHistory(c->getZoneId(), record);
}

bool SLLiveBattleWorld::isTutorial() const { return SLPlayerGuiFace::get().isTutorial(); }

void SLLiveBattleWorld::showMessage(const std::string& textKey) { SLPlayerGuiFace::get().showMessageBox(textKey, ""); }

// Must be called before the person is killed, because livePerson no longer finds a dead one and
// nothing would be posted.
void SLLiveBattleWorld::postPersonDeath(int personId)
{
    const SLPerson* p = livePerson(personId);
    if (!p) return;
    // Written to the log first, with the keys instead of the display names, and whoever the owner
    // is.
    OCC::LogStream::writeLine("MESSAGE", "IDS_MSG_OnPersonDeadInBattle: \"" + p->getKey() + "\" of \"" + getPlayerKey(p->getPlayerId()) + "\"");
    // The message log tells every player's loss; a click on the name shows the person.
    const SLPlayer* owner = p->getPlayer();
    // Posted for a person without an owner too; the player's name is then empty.
    SLPlayerGuiFace::get().postGameMessage(
        6, "IDS_MSG_OnPersonDeadInBattle",
        {{"person", p->getFullName(), "sl_game_msg_log_on_person_name_click(" + std::to_string(p->getId()) + ")"}},
        owner ? owner->getName() : std::wstring());
    // The player's own general who fell is told in a box as well: the battle's report counts squads, not him.
    if (owner && owner->isMyPlayer()) SLPlayerGuiFace::get().showHyperTextBox("", "IDS_MSG_OnPersonDeadInBattle", {{"person", p->getFullName(), ""}}, "");
}

void SLLiveBattleWorld::showYieldBox(int cityId, const std::string& yesScript, const std::string& noScript)
{
    // An unknown city only leaves the name empty. The box still appears, since the scripts behind
    // its buttons carry the battle on.
    const SLCity* c = liveCity(cityId);
    // A question in the rich-text box: Proceed (Yes) goes to the city, Close (No) only settles the captives.
    SLPlayerGuiFace::get().showHyperTextBox("", "IDS_MSG_CityYieldWithoutCombat", {{"city", c ? c->getName() : std::wstring(), ""}},
                                            "Yes|" + yesScript + "|No|" + noScript);
}

// The box has a single button, so the script given is its only answer. A missing captor or city
// shows as an empty name.
void SLLiveBattleWorld::showCityLostBox(int cityId, int captorId, const std::string& okScript)
{
    const SLCity* c = liveCity(cityId);
    const SLPlayer* captor = livePlayer(captorId);
    SLPlayerGuiFace::get().showHyperTextBox("", "IDS_MSG_OnMyCityCapture",
                                            {{"nation", captor ? captor->getName() : std::wstring(), ""},
                                             {"city", c ? c->getName() : std::wstring(), ""}},
                                            "OK|" + okScript);
}

void SLLiveBattleWorld::autoSave(const std::string& nameKey)
{
    // The save's name is looked up in the string table from the key. Without a level there is
    // nothing to save and the call does nothing.
    if (level) level->autoSave(GetString(nameKey));
}

// Calls a global script function by name, with the person's id as its one argument.
void SLLiveBattleWorld::callPersonHook(const std::string& function, int personId) { ScriptMgr::CallLuaGlobal(function, {personId}); }

void SLLiveBattleWorld::runScript(const std::string& text)
{
    // Without a script manager the text is dropped, and the caller is not told.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(text);
}

float SLLiveBattleWorld::getCityPopulation(int cityId) const
{
    const SLCity* c = liveCity(cityId);
    return c ? c->getFactors().Population : 0.0f;
}

void SLLiveBattleWorld::setCityPopulation(int cityId, float population)
{
    // The number is stored as given, with no limits, so the caller has to keep it from falling
    // below zero.
    if (SLCity* c = liveCity(cityId)) c->getFactors().Population = population;
}

// The list is a copy, so a caller can go through it and destroy buildings on the way.
std::vector<std::string> SLLiveBattleWorld::getCityBuildings(int cityId) const
{
    const SLCityParts* parts = SLCityParts::getInstance();
    const SLBuildings* buildings = parts ? parts->getBuildings(cityId) : nullptr;
    return buildings ? buildings->getBuilt() : std::vector<std::string>();
}

void SLLiveBattleWorld::destroyCityBuilding(int cityId, const std::string& key)
{
    const SLCityParts* parts = SLCityParts::getInstance();
    // A city without buildings, or a game without the cities' parts, has nothing to remove and is
    // passed over.
    if (SLBuildings* buildings = parts ? parts->getBuildings(cityId) : nullptr) buildings->removeBuilding(key);
}

// Lengthens a running timer or starts one: with 10 days set, 5 more make 15, while without a timer
// of that name a new one of 5 days begins.
void SLLiveBattleWorld::extendCityTimer(int cityId, const std::string& name, int days)
{
    SLCity* c = liveCity(cityId);
    if (!c) return;
    // The search and the new timer use the same -1, so a timer made here is the one a later call
    // looks for. The new object is handed to the city; nothing here deletes it.
    if (SLCityTimerCmd* timer = c->findTimer(name, -1)) timer->Duration += days;
    else c->addTimer(new SLCityTimerCmd(name, -1, days, std::string(), LuaPlus::LuaObject()));
}
