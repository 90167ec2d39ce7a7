/** @file SLPerson.cpp A person's states, queries, names and price, its update, border rules, sea travel and save tree. */
#include "StrategicLevel/players/persons/SLPerson.h"

#include "StrategicLevel/map/calendar/DayPeriod.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLSpyAbility.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/diag/VerboseLevels.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"
#include "render/objects/PolylineRenderObject.h"
#include "world/decals/GroundPath.h"
#include "world/decals/GroundRings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs a person of the strategic map through its life: hiring, border crossings, walks, voyages,
// daily growth and the save tree. update() moves the person, runs its commands on every third step
// and then its voyage; dailyUpdate() handles experience, skill reloads, spying and daily
// processes. Steps go through setPos(), where checkBorder() accepts the point, stops the person or
// holds the step back. Commands and Lua hooks can take the person out of the game midway, so the
// in-game, dead and updating flags are tested again after them. Path searches borrow the map's
// shared territory rules and restore those they report as changed.
bool SLPerson::s_revealAll = false;

namespace {

// The load asks this before it reads a typed attribute, so a missing child or one of another type
// counts as absent and the default is used.
bool hasChildOfType(const AttrHolder& node, const char* name, int type)
{
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

SLPlayer* playerOfTerritory(const Vector3& point)
{
    const CStrategicMap* map = CStrategicMap::getInstance();
    return map ? map->getPlayerOfTerritory(point) : nullptr;
}

// The owner of the zone the person stands in, from the zone city its last position change found.
SLPlayer* playerOfZone(int zoneCity)
{
    // A missing zone city and a city without an owner both end as -1 here, so the caller gets null
    // for either and needs a single test.
    const int owner = zoneCity >= 0 ? SLCityFace::get().getCityOwner(zoneCity) : -1;
    return owner >= 0 ? SLPlayersFace::get().getPlayer(owner) : nullptr;
}

// True when the AI also plays the local player. Questions and refusal boxes are then held back,
// since nobody would answer them.
bool myPlayerAI()
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && players->isMyPlayerAIEnabled();
}

// -1 stands for "no relation to speak of" when either player is missing; callers compare the
// result with a named relation and so need no null test of their own.
int relation(const SLPlayer* a, const SLPlayer* b)
{
    return a && b ? SLRelationsFace::get().getRelationType(a->getId(), b->getId()) : -1;
}

// A person's death is logged as a day-less entry: the AI log's readers group the deaths apart from the days.
void deathLogLine(const std::string& key)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "Level#SL\tDay#0\tSubType#Common\tSLOperations#setPersonDead\tSLPerson#" << (key.empty() ? "Rebel" : key);
    OCC::LogStream::endl(log);
}

/// Logs a part of a person's save that does not load; false, for the person's load to fail with it.
bool loadError(const char* text)
{
    OCC::LogStream::writeLine("ERROR", text);
    return false;
}

// Reads the entry of the current difficulty from the named table; the default of 1 leaves the
// multiplied price or experience as it was.
float difficultyCoef(const char* table)
{
    const OIP::IAttribute* node = slparams::child(slparams::child(SLPersonManager::gameParams(), "DifficultyCoef"), table);
    return slparams::getFloat(node, SLPersonManager::getDifficulty(), 1.0f);
}

}  // namespace

// --- sea travel

SLSeaTravel::SLSeaTravel(SLPerson& person)
    : m_person(person), m_line(std::make_unique<SLPathRO>(SLMovableGameObject::getScene(), &CStrategicMap::getSurfaceHeightAt)),
      m_landLine(std::make_unique<SLPathRO>(SLMovableGameObject::getScene(), &CStrategicMap::getSurfaceHeightAt))
{
    // Both lines exist for the whole life of the voyage object and start hidden; selecting the
    // person, planning a voyage or sailing shows them.
    m_line->setVisible(false);
    m_landLine->setVisible(false);
}

SLSeaTravel::~SLSeaTravel() = default;

// The old points go first, so a failed lookup leaves no stale way behind. The map's path is copied
// because update() erases the points the boat has passed. This prepares the way and its line
// without putting the person to sea, so moveToCityBySea() can use it as a preview.
bool SLSeaTravel::buildSeaPath(int departureCity, int landingCity)
{
    m_points.clear();
    const CStrategicMap* map = CStrategicMap::getInstance();
    const std::vector<Vector3>* path = map ? map->getSeaPath(departureCity, landingCity) : nullptr;
    if (!path) return false;
    m_points = *path;
    m_line->setPath(20.0f, 20.0f, 32.0f, SLCityFace::get().getCityPos(departureCity), m_points, kLineTexture);
    return true;
}

// The state changes after the path was found, so a failure leaves the person ashore. From here on
// the boat's position moves by itself while the person keeps standing where it embarked, until
// update() lands it.
bool SLSeaTravel::enterSeaMode(int departureCity, int landingCity)
{
    if (!buildSeaPath(departureCity, landingCity)) return false;
    m_seaMode = true;
    m_departure = departureCity;
    m_landing = landingCity;
    m_boat = SLCityFace::get().getCityPos(departureCity);
    const SLPlayer* owner = m_person.getPlayer();
    const bool mine = owner && owner->isMyPlayer();
    m_line->setVisible(SLPerson::s_revealAll || mine);
    if (mine) SLShellFace::get().playSound3D("SeaMode", m_person.getPos());
    return true;
}

// May be called for a person that is not at sea: stop() and removeFromGame() do so without asking.
// It then drops a planned way and its lines, and the sound stays out because it depends on
// m_seaMode.
void SLSeaTravel::leaveSeaMode()
{
    const SLPlayer* owner = m_person.getPlayer();
    if (m_seaMode && owner && owner->isMyPlayer()) SLShellFace::get().playSound3D("SeaMode", m_person.getPos());
    m_seaMode = false;
    m_line->setVisible(false);
    m_line->clear();
    m_landLine->setVisible(false);
    m_landLine->clear();
    m_points.clear();
    m_departure = m_landing = -1;
}

void SLSeaTravel::setVisible(bool visible)
{
    // A planned voyage shows its way before the boat sails, so the player sees where it will land.
    m_line->setVisible(visible);
    m_landLine->setVisible(visible);
}

void SLSeaTravel::setSeaPath(const Vector3& start, const std::vector<Vector3>& points)
{
    m_points = points;
    m_line->setPath(20.0f, 20.0f, 32.0f, start, m_points, kLineTexture);
}

void SLSeaTravel::showLandLeg(const Vector3& point)
{
    if (m_landing < 0) return;
    const Vector3 port = SLCityFace::get().getCityPos(m_landing);
    // A leg the search cannot find still shows its straight line, as far as the route got.
    std::vector<Vector3> route;
    m_person.findRoute(port, point, &route, true);
    m_landLine->setPath(16.0f, 16.0f, 32.0f, port, route, SLMovableGameObject::kPathTexture);
}

int SLSeaTravel::findNearestPort() const
{
    const SLCityFace& cities = SLCityFace::get();
    const Vector3 here = m_person.getPos();
    std::vector<std::pair<float, int>> ports;
    for (int city = 0; city < cities.getCityCount(); ++city) {
        if (!cities.isCityPort(city)) continue;
        // Height is left out, so the straight distance is measured on the map plane.
        const Vector3 d = cities.getCityPos(city) - here;
        ports.emplace_back(Vector3(d.x, 0, d.z).length(), city);
    }
    std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int shortest = -1;
    float best = 0.0f;
    for (const auto& [distance, city] : ports) {
        const float length = m_person.getPathLength(cities.getCityPos(city));
        if (length < 0.0f) continue;
        // A port just across a bay may be a long walk round it: a near one without a detour wins.
        if (length <= 1.5f * distance) return city;
        if (shortest < 0 || length < best) shortest = city, best = length;
    }
    return shortest;
}

// Works in two phases. While points remain, the boat heads for the first of them and the method
// returns; once the list is empty, a later call lands the person. A landing that waits for the
// player's answer leaves the voyage in place, so the second phase runs again on the next call.
void SLSeaTravel::update()
{
    if (!m_seaMode) return;
    if (!m_points.empty()) {
        Vector3 v(m_points.front().x - m_boat.x, 0, m_points.front().z - m_boat.z);
        // A point counts as reached within 1 unit. The list may become empty here, hence the
        // second test before the next heading is taken.
        if (v.length() < 1.0f) m_points.erase(m_points.begin());
        if (!m_points.empty()) {
            v = Vector3(m_points.front().x - m_boat.x, 0, m_points.front().z - m_boat.z);
            // A boat exactly on its point has no direction; normalizing that zero vector is
            // skipped and the boat stays put for this step.
            if (v.squaredLength() > 0.0f) v = v.normalizedCopy();
            // The base class's speed is named on purpose: the overridden one adds the bonuses for
            // a General, a Leader and the owner's land, which do not count at sea. A base speed of
            // 2 and a sea factor of 1.5 move the boat 3 units in a step. A negative speed counts
            // as 0.
            const float speed = std::max(0.0f, m_person.SLMovableGameObject::getSpeedFactor());
            const SLPlayer* owner = m_person.getPlayer();
            const float seaFactor = owner ? owner->getFactors().get(ftPersonSeaModeSpeed) : 1.0f;
            m_boat = m_boat + v * (speed * seaFactor);
        }
        return;
    }
    if (m_landing < 0) return leaveSeaMode();
    const int landing = m_landing;
    // Whether a land route would have led there is asked from where the fleet set out (the person stands there
    // all the voyage): from the port itself there always is one, and its guns would never fire.
    const bool underGuns = landsUnderNavalGuns(landing);
    // Landing goes through the border rules like a step on land, so this call can move the person,
    // ask the player and leave it in place, or stop it and thereby end the voyage. The tests below
    // tell these outcomes apart.
    m_person.setPos(SLCityFace::get().getCityPos(landing));
    const SLPlayer* owner = m_person.getPlayer();
    if (owner && owner->isMyPlayer() && !myPlayerAI() && m_person.getZoneCityId() != landing) return;  // asked; tried again
    // A person that may not be on the land where it now stands is taken off the voyage and set
    // down at a city its owner names as nearest. placeAt() is used because setPos() would apply
    // the border rules again.
    if (!m_person.canMoveOnTerritory(m_person.getPos(), true)) {
        leaveSeaMode();
        m_person.stop();
        if (owner) {
            const int home = owner->getNearestCity(m_person.getPos(), false);
            if (home >= 0) m_person.placeAt(SLCityFace::get().getCityPos(home));
        }
        return;
    }
    // The border rules may have called stop() inside setPos(), which ended the voyage already;
    // squads must not be lost for a landing that did not take place.
    if (!m_seaMode) return;
    if (underGuns) {
        SLArmiesFace::get().loseRandomSquads(m_person.getId(), kNavalBaseLoss);
        SLPlayerGuiFace::get().showTextBox(
            GetSpecString("IDS_MSG_OnNavalBaseInfluence", SLCityFace::get().getCityDisplayName(landing), L"", L""));
    }
    leaveSeaMode();
}

// The guns fire on a person with squads that lands at a foreign, non-allied city with a
// "NavalBase" and had no way there over land. A city without an owner counts as foreign too. The
// route search comes last, after the cheaper tests have ruled out the other cases.
bool SLSeaTravel::landsUnderNavalGuns(int landing) const
{
    const SLPlayer* owner = m_person.getPlayer();
    const SLCityFace& cities = SLCityFace::get();
    const int cityOwner = cities.getCityOwner(landing);
    if (!owner || cityOwner == owner->getId() || (cityOwner >= 0 && owner->isAlly(cityOwner))) return false;
    if (!cities.hasCityBuilding(landing, "NavalBase") || !m_person.hasSquads()) return false;
    return !m_person.checkPathTo(cities.getCityPos(landing), SLFastPathFinder::LandOnly);
}

// Puts the boat back on a way that was built anew from its start. The points before the one
// nearest to the boat are dropped: if the third of five points is nearest, the first two go and
// the boat heads for the third. Without this it would sail back to the beginning.
void SLSeaTravel::resumeAt(const Vector3& boat)
{
    if (!m_seaMode || m_points.empty()) return;
    size_t nearest = 0;
    float best = -1.0f;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const float d = (m_points[i] - boat).squaredLength();
        if (best < 0.0f || d < best) best = d, nearest = i;
    }
    m_points.erase(m_points.begin(), m_points.begin() + long(nearest));
    m_boat = boat;
}

// Plans the route over land and sea and walks its nodes from the end, so the port found is where
// the last sea leg comes ashore. For a route city, port A, port B, goal with the sea between A and
// B, that is B. A route without a sea leg gives -1, as does no route.
int SLSeaTravel::findLandingPort(const Vector3& point) const
{
    SLFastPathFinder* routes = SLFastPathFinder::getInstance();
    if (!routes) return -1;
    const bool changed = m_person.setupTerritoryPassability();
    std::vector<int> nodes;
    const bool found = routes->findPath(m_person.getPos(), point, &nodes, SLFastPathFinder::All);
    // The rules belong to the map and are shared, so they are restored before the result is looked
    // at; otherwise the early return below would leave this person's rules in force for the next
    // search.
    if (changed) CStrategicMap::getInstance()->prepareTerritoryRules(false, m_person.getPlayerId(), false);
    if (!found || nodes.size() < 2) return -1;
    for (size_t i = nodes.size() - 1; i > 0; --i) {
        const SLFastPathFinder::Edge* edge = routes->findEdge(nodes[i - 1], nodes[i]);
        if (edge && edge->kind == SLFastPathFinder::Sea) return routes->getNode(nodes[i])->city;
    }
    return -1;
}

// --- the person

SLPerson::SLPerson(int id, const OIP::IAttribute* entry)
    : SLMovableGameObject(CStrategicPassabilityMap::Land), m_id(id), m_params(entry)
{
    // The static makes the binding happen once, with the first person made, and not again for the
    // others.
    static const bool bound = bindVerboseClass<SLPerson>("SLPerson");
    (void)bound;
    m_key = entry ? entry->name().c_str() : "";
    m_actions = std::make_unique<ObjectCmdQueue<SLPerson>>(nullptr, this);
    m_dailyProcesses = std::make_unique<SLDailyProcessesQueue<SLPerson, SLPersonCommand>>(this);
    m_sea = std::make_unique<SLSeaTravel>(*this);
    // The starting dates hold for a person made without a parameter entry, such as one that has no
    // record in the persons' table.
    m_birth = GameDate(0, 1, 1);
    m_death = GameDate(0, 1, 1);
    if (entry) {
        m_birth = GameDate::parse(slparams::getString(entry, "tmBirth", "0.0.0"), "%d.%d.%d");
        m_death = GameDate::parse(slparams::getString(entry, "tmDead", "0.0.0"), "%d.%d.%d");
        m_politicType = slparams::getInt(entry, "dwPoliticType", 0);
        m_portrait = slparams::getString(entry, "strFilePhoto", "portrait");
        m_nation = slparams::getString(entry, "Nation", "");
        setFlag(FlagQuestPerson, slparams::getBool(entry, "ForQuest", false));
        setFlag(FlagScienceFactor, true);
        setFlag(FlagCanUpgrade, false);
        m_expGrowingCoef = difficultyCoef("PersonExpGrowing");
    }
    m_abilities = std::make_unique<SLPersonAbilities>(*this);
    // Set last: onLevelUp() tests it, so levels given while the abilities are being made play no
    // sound.
    m_constructed = true;
}

SLPerson::~SLPerson()
{
    // The queues go first: their commands may still ask their person, and leave it alone.
    m_destroying = true;
    m_actions.reset();
    m_dailyProcesses.reset();
}

int SLPerson::getPlayerId() const { return m_player ? m_player->getId() : -1; }

// The in-game flag follows the owner: a null player takes the person out of the game, another puts
// it in. The order matters at the top, where the old m_player is still needed to see that the
// person was free until now. An info panel is removed again when the person loses its owner.
void SLPerson::setPlayer(SLPlayer* player)
{
    // A person given to a player starts without the choices it made for another.
    if (!m_player && m_abilities && !m_loading) m_abilities->cancelSelectedSkills(true);
    m_inGame = player != nullptr;
    m_player = player;
    SLFishInfoPanelManager* panels = SLFishInfoPanelManager::getInstance();
    if (!getInfoPanel()) {
        if (panels && m_params) setInfoPanel(panels->createInfo(SLFishInfoPanel::KindPerson, this));
    } else if (!player) {
        if (panels) panels->removeInfo(getInfoPanel());
        setInfoPanel(nullptr);
    }
}

// Works once per stay in the game; a second call returns at the flag. The script hook and the
// skill cancelling run while the owner is still set, so they can still ask for it. During a load
// both are left out. The person itself lives on and can be hired again, since m_isDead is not
// touched.
void SLPerson::removeFromGame()
{
    if (!m_inGame) return;
    if (!m_loading) ScriptMgr::CallLuaGlobal("sl_skills_on_person_remove_from_game", {m_id});
    if (!m_loading) m_abilities->cancelSelectedSkills(true);
    m_factors.reset();
    cancelFortification();
    // Orders end with the person's part in the game: a person hired again starts without them.
    m_sea->leaveSeaMode();
    // When a running command caused the removal, clearing the queue now would delete that command
    // under its own feet. The clear is put off, and update() does it once the queue has returned.
    if (m_updatingActions && m_actions->getCurrentCommand()) m_clearActionsPending = true;
    else m_actions->clear(false, false);
    m_inGame = false;
    setPlayer(nullptr);
    removeFromScene();
    if (SLFishInfoPanel* panel = getInfoPanel()) panel->hide();
    destroyFish();
    // The army goes with the person's part in the game; a person hired again raises a new one.
    SLArmiesFace::get().removePersonArmy(m_id);
    clearCitiesInRadiuses();
}

void SLPerson::setPersonDead()
{
    removeFromGame();
    // removeFromGame() returns early for a person that was not in the game, so the army is removed
    // here as well; a dead person keeps none in either case.
    SLArmiesFace::get().removePersonArmy(m_id);
    m_isDead = true;
    deathLogLine(m_key);
}

// The id has to leave the owner's list first, because setPersonDead() clears m_player and the list
// could not be found afterwards.
void SLPerson::killSelf()
{
    if (m_player) {
        std::vector<int>& persons = m_player->persons();
        persons.erase(std::remove(persons.begin(), persons.end(), m_id), persons.end());
    }
    setPersonDead();
}

bool SLPerson::isMainPerson() const { return m_player && m_player->getMainPerson() == m_id; }

bool SLPerson::hasSquads() const { return SLForcesFace::get().getSquadCount(SLArmyRef::person(m_id)) > 0; }

bool SLPerson::isArmedOrSpy() const { return hasSquads() || m_abilities->hasSpyAbility(); }

bool SLPerson::isLeader() const { return m_abilities->hasProfession("Leader"); }

float SLPerson::getLevelRating() const
{
    const int maxLevel = SLPersonAbilities::getMaxLevel();
    // A configuration without a top level would divide by zero: the rating of level 0 then.
    if (maxLevel <= 0) return 0.5f;
    // Scales the total level to 0.5 .. 2.5 between level 0 and the top level: level 5 of 10 gives
    // 0.5 × 2 + 0.5 = 1.5.
    return float(m_abilities->getTotalLevel()) / float(maxLevel) * 2.0f + 0.5f;
}

// Gives the largest current ring among the professions marked "IsArmy" in the game parameters, cut
// to a whole number: 12.7 becomes 12. Without such a ring the result is -1 and `profession` is
// left untouched. On equal radii the first profession is kept.
int SLPerson::getMaxArmyRadius(std::string* profession) const
{
    float best = -1.0f;
    const OIP::IAttribute* professions = slparams::child(SLPersonManager::gameParams(), "PersonProfessions");
    UnitRadiusSet& rings = const_cast<SLPerson*>(this)->getGroundRings();
    // The rings are those of the professions, named after them.
    for (const SLProfession& p : m_abilities->getProfessions()) {
        const SLUnitRadius* ring = rings.findRing(p.name);
        if (!ring || !slparams::getBool(slparams::child(professions, p.name), "IsArmy", false)) continue;
        if (ring->currentRadius > best) {
            best = ring->currentRadius;
            if (profession) *profession = p.name;
        }
    }
    return best < 0.0f ? -1 : int(best);
}

// A timer is identified by its name together with the player it runs for, so one person can carry
// a "WatchMode" timer for several players at once.
AbstractCommand* SLPerson::findTimer(const std::string& name, int playerId) const
{
    for (SLPersonCommand* process : m_dailyProcesses->findProcesses("SLPersonTimerCmd"))
        if (auto* timer = dynamic_cast<SLPersonTimerCmd*>(process); timer && timer->Name == name && timer->PlayerId == playerId) return process;
    return nullptr;
}

std::wstring SLPerson::getLocalizedName(bool biography) const
{
    // The id -1 has no parameter entry to take a name from; this fixed text names it in each of
    // the three name methods.
    if (m_id == -1) return GetString("IDS_FaithfulForces");
    return biography ? GetRecordTitle("IDS_ShortBio_" + m_key) : GetString("IDS_Fullname_" + m_key);
}

std::wstring SLPerson::getFullName() const
{
    if (m_id == -1) return GetString("IDS_FaithfulForces");
    return GetString(slparams::getString(m_params, "strFirstName")) + L" " + GetString(slparams::getString(m_params, "strLastName"));
}

std::wstring SLPerson::getName() const
{
    if (m_id == -1) return GetString("IDS_FaithfulForces");
    const std::string first = slparams::getString(m_params, "strFirstName");
    const std::wstring firstText = first.empty() ? std::wstring() : GetString(first);
    const std::wstring last = GetString(slparams::getString(m_params, "strLastName"));
    // The first name is shortened to its initial: "Abc" and "Def" give "A. Def". With no first
    // name the last one stands alone, without a stray dot.
    return firstText.empty() ? last : firstText.substr(0, 1) + L". " + last;
}

// Adds the base, profession and level prices, then multiplies. With a base of 100, three
// professions at 50 for each extra one and a total level of 4 at 10 each, the sum is 100 + 2 × 50
// + 40 = 240. A person of another nation costs 480, a political coefficient of 1.5 makes it 720,
// and a hiring factor of 0.1 makes it 792. The difficulty changes the price for the local player
// alone. Without a player the cost is 0.
float SLPerson::getHiringCost(const SLPlayer* player) const
{
    if (!player) return 0.0f;
    float base = slcvars::ai_slPersonCostBase->getFloat();
    if (m_wantsArmy || m_abilities->hasSpyAbility()) base += slcvars::ai_slPersonCostProfession->getFloat();
    // A person without any profession pays no negative share for the professions it lacks.
    const int extra = std::max(int(m_abilities->getProfessions().size()) - 1, 0);
    float cost = base + float(extra) * slcvars::ai_slPersonCostExProfession->getFloat() +
                 float(m_abilities->getTotalLevel()) * slcvars::ai_slPersonCostLevel->getFloat();
    if (m_nation != player->getNationKey()) cost *= 2.0f;
    cost *= SLPoliticsFace::get().politicalCoefficient(player->getId(), m_politicType);
    cost *= 1.0f + player->getFactors().get(ftSpyHiringCost);
    if (player->isMyPlayer()) cost *= difficultyCoef("PersonCost");
    return cost;
}

void SLPerson::update(int step)
{
    PROFILE_SCOPE("SLPerson::update");
    m_lastStep = step;
    if (!m_inGame || m_isDead) return;
    SLMovableGameObject::update();
    // Commands run on every third step. m_updatingActions is up meanwhile, so that stop() or
    // removeFromGame() called from inside a command marks the queue for clearing; the clear
    // follows right after the update.
    if (step % 3 == 0) {
        m_updatingActions = true;
        m_actions->update();
        m_updatingActions = false;
        if (m_clearActionsPending) {
            m_actions->clear(false, false);
            m_clearActionsPending = false;
        }
        if (m_inGame && !m_isDead)
            if (SLSpyAbility* spy = m_abilities->getSpyAbility()) spy->updateAntiSpyWatchers();
    }
    // A command may have killed or removed the person. stop() then drops what is left of its way
    // and voyage, and the later parts are skipped.
    if (!m_inGame || m_isDead) return stop();
    // Checked every 40 steps: the owner of the zone hears that a person of another player stands
    // there. The person's own land and unowned zones report nothing.
    if (step % 40 == 0) {
        const int city = getZoneCityId();
        const int owner = city >= 0 ? SLCityFace::get().getCityOwner(city) : -1;
        if (city >= 0 && owner >= 0 && owner != getPlayerId()) SLPlayerAIFace::get().onForeignPerson(owner, m_id);
    }
    m_sea->update();
}

void SLPerson::dailyUpdate(int day)
{
    if (!m_inGame || m_isDead) return;
    const bool tutorial = SLPlayerGuiFace::get().isTutorial();
    const bool mine = m_player && m_player->isMyPlayer();
    // In a tutorial the other players' persons have no day at all, while the local player's
    // persons have theirs without the weekly experience below.
    if (!mine && tutorial) return;
    if (IsWeeklyDay(day, 0) && !tutorial) {
        const SLPersonManager* manager = SLPersonManager::getInstance();
        const int weekly = manager ? manager->getWeeklyExperience() : 0;
        const float coef = mine ? m_expGrowingCoef : 1.0f;
        // The fraction is cut off: a weekly 10 with a coefficient of 0.75 gives 7. The
        // difficulty's coefficient applies to the local player's persons; the others grow at 1.
        const int amount = int(coef * float(weekly));
        if (amount != 0) m_abilities->addExperience(float(amount), "");
    }
    m_abilities->updateSkillsReloading();
    if (SLSpyAbility* spy = m_abilities->getSpyAbility()) spy->dailyUpdate();
    if (!m_inGame || m_isDead) return;  // the search may have cost the person its freedom
    m_dailyProcesses->dailyUpdate();
    // The window shows the day's experience and reload days, not yesterday's.
    SLPlayerGuiFace::get().refreshPersonWindow(m_id);
    if (!mine) goToHome();
}

// Ends the voyage, the orders and the walk together. It can be called by a command of this same
// queue, in which case the clear is left to update(). Dropping the crossing flag makes the next
// step into neutral land ask again, which is what the "No" answer in checkBorder() relies on.
void SLPerson::stop()
{
    m_sea->leaveSeaMode();
    if (m_updatingActions && m_actions->getCurrentCommand()) m_clearActionsPending = true;
    else m_actions->clear(false, false);
    SLMovableGameObject::stop();
    setFlag(FlagNeutralCrossing, false);
}

// General is tested before Leader, so a person with both professions gets the General's factor
// alone. The factor enters as bonus + 1, and a person with neither uses a bonus of 1, which gives
// twice the base speed. On its owner's land the country factor multiplies the result.
float SLPerson::getSpeedFactor() const
{
    float bonus = 1.0f;
    if (m_player && m_abilities->hasProfession("General")) bonus = m_player->getFactors().get(ftGeneralSpeed);
    else if (m_player && m_abilities->hasProfession("Leader")) bonus = m_player->getFactors().get(ftLeaderSpeed);
    float speed = (bonus + 1.0f) * SLMovableGameObject::getSpeedFactor();
    if (m_player && playerOfZone(getZoneCityId()) == m_player) speed *= m_player->getFactors().get(ftPersonCountrySpeed);
    return speed;
}

void SLPerson::onStop()
{
    // Scripts hear of stops on land by a living person in the game; a voyage's start or a load
    // would otherwise look to them like the end of a walk.
    if (!isSeaMode() && m_inGame && !m_isDead && !m_loading) ScriptMgr::CallLuaGlobal("sl_skills_on_person_stop", {m_id});
}

SLFish* SLPerson::createFish()
{
    SLFishManager* tokens = SLFishManager::getInstance();
    if (!tokens) return nullptr;
    // An existing token is destroyed before its successor is made, so the person does not hold
    // two. The cast below relies on KindPerson yielding an SLPersonFish.
    destroyFish();
    auto* token = static_cast<SLPersonFish*>(tokens->createFish(SLFish::KindPerson));
    token->setPathSource(this);
    setFish(token);
    return token;
}

void SLPerson::setTokenVisible(bool visible)
{
    if (SLFish* token = getFish()) token->setVisible(visible);
}

void SLPerson::setHighlighted(bool on)
{
    SLFish* token = getFish();
    // While a level-up or cast effect plays, the outline belongs to that effect, and m_highlighted
    // also keeps its old value.
    if (!token || hasFlag(FlagLevelUpEffect) || hasFlag(FlagCastEffect)) return;
    // A selected person stays lit when the cursor leaves it; this is why deselect() calls the base
    // class before it turns the light off.
    m_highlighted = on || isSelected();
    if (auto* figure = dynamic_cast<CPolyLineRenderObject*>(token->getModel()))
        figure->setOutlineColour(m_highlighted ? kHighlightOutline : kPlainOutline);
}

// First rules out what needs no decision: no owner on either side, the person's own land, or a
// rebel owner. Then come the steps that may not be made at all (Stop), and last those the human
// player has to confirm (Refuse, with a question shown). Refuse leaves position and orders as they
// are, so that the step can be tried again after the answer.
SLPerson::BorderAnswer SLPerson::checkBorder(const Vector3& point)
{
    SLPlayer* owner = m_player;
    SLPlayer* land = playerOfTerritory(point);
    if (!land || land == owner || (owner && owner->isRebel())) return Accept;
    if (!owner) return Accept;
    const bool enemy = relation(owner, land) == SLRelationsFace::Opponents;
    const bool ally = relation(owner, land) == SLRelationsFace::Allies;
    if (enemy) {
        // Enemy land needs squads or the spy ability; rebel land is open to the unarmed too.
        if (!land->isRebel() && !isArmedOrSpy()) return Stop;
    } else if (!(land->isNeutral() || ally || (isForQuest() && owner->isNeutral()))) {
        // This is land of a player at peace that is neither neutral nor allied. The person must be
        // armed or protected, and squads may go further only for the local player, who can be
        // asked for the war. A person with squads of another player is stopped here.
        if (!(isArmedOrProtected() && (owner->isMyPlayer() || !hasSquads()))) return Stop;
    }
    // From here on it concerns squads of a human local player on land of neither an ally nor an
    // enemy. Other persons that passed the tests above go on without a question.
    if (!(owner->isMyPlayer() && !myPlayerAI() && !ally && !enemy && hasSquads())) return Accept;
    if (!land->isNeutral()) {
        // The player is asked for the war this step needs; the step waits for the answer.
        SLPlayerGuiFace::get().confirmWarDeclaration(m_id, land->getId());
        return Refuse;
    }
    // The flag says that the question for this crossing was put already. After "Yes" the pause
    // ends and the next attempt is accepted here; changePosition() then lowers the flag. After
    // "No" stop() lowers it. Without the flag the question would come up again at each attempt.
    if (hasFlag(FlagNeutralCrossing)) return Accept;
    const SLPlayer* here = playerOfZone(getZoneCityId());
    // Coming from neutral or unowned land is no new crossing, so walking on inside neutral
    // territory costs nothing more.
    if (!here || here->isNeutral()) return Accept;
    setFlag(FlagNeutralCrossing, true);
    const float value = slcvars::ai_slRelationDValueOnCrossing->getFloat();
    // A landing fleet is not asked: the relation with the others changes at once, the player gets
    // a notice and the step is accepted.
    if (isSeaMode()) {
        SLRelationsFace::get().addRelationValueWithAll(owner->getId(), value);
        SLPlayerGuiFace::get().showMessageBox("IDS_MSG_OnNeutralCrossing", "");
        return Accept;
    }
    // On its way to attack a neutral city the person needs no question (the attack programs bring the check).
    if (const auto* watch = dynamic_cast<const SLCheckCityPlayerCmd*>(m_actions->findCommandInTree("SLCheckCityPlayerCmd"))) {
        const SLPlayer* city = SLPlayersFace::get().getPlayer(SLCityFace::get().getCityOwner(watch->City));
        if (city && city->isNeutral()) return Accept;
    }
    // The buttons run Lua text, so the answer arrives after this method has returned. The person
    // is named by its id and not by a pointer, and the nation key is quoted because it becomes
    // part of the script.
    const std::string yes = "sl_add_relation_value_with_all(" + ScriptMgr::LuaQuote(owner->getNationKey()) + ", " +
                            ScriptMgr::LuaNumber(double(value)) + ") set_pause(false)";
    const std::string no = "SLPersMan:get_person(" + std::to_string(m_id) + "):stop() set_pause(false)";
    SLPlayerGuiFace::get().setPause(true);
    SLPlayerGuiFace::get().showMessageBox("IDS_MSG_OnNeutralCrossingConfirmation", "MsgBox/Yes|" + yes + "|MsgBox/No|" + no);
    return Refuse;
}

void SLPerson::setPos(const Vector3& point)
{
    switch (checkBorder(point)) {
    case Accept: return changePosition(point);
    case Stop: return stop();
    case Refuse: return;
    }
}

// The move itself, once the border rules have accepted it. The base class goes first, because the
// city radii and the visibility below are worked out from the new position. A person of another
// player that the local player can no longer see is deselected before its token is hidden, so no
// hidden person stays selected.
void SLPerson::changePosition(const Vector3& point)
{
    PROFILE_SCOPE("SLPerson::setPos");
    setFlag(FlagNeutralCrossing, false);
    SLMovableGameObject::setPos(point);
    updateCitiesInRadiuses();
    if (m_player && !m_player->isMyPlayer() && getFish()) {
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
        const bool visible = me ? isVisibleForPlayer(me, false) : true;
        if (!visible && isSelected()) deselect();
        setTokenVisible(visible);
    }
}

// Sets the person down without the border rules, for cases where a question or a stop would be out
// of place. Token visibility is not worked out anew here.
void SLPerson::placeAt(const Vector3& point)
{
    SLMovableGameObject::setPos(point);
    updateCitiesInRadiuses();
}

// Tells whether a destination is allowed, without moving or asking for a war. Unlike
// checkBorder(), it refuses a point on nobody's territory and a person without an owner. `quiet`
// suppresses the message box that tells the human player the reason.
bool SLPerson::canMoveOnTerritory(const Vector3& point, bool quiet) const
{
    if (!m_player) {
        OCC::LogStream::writeLine("ERROR", "SLPerson::canMoveOnTerritory: person " + std::to_string(m_id) + " has no owner");
        return false;
    }
    const SLPlayer* land = playerOfTerritory(point);
    if (!land) return false;
    // A person may always go about its own owner's land (the border rules accept it there too).
    if (land == m_player || land->isRebel()) return true;
    const bool tell = !quiet && m_player->isMyPlayer() && !myPlayerAI();
    if (relation(land, m_player) == SLRelationsFace::Opponents) {
        if (isArmedOrSpy()) return true;
        if (tell) SLPlayerGuiFace::get().showMessageBox("IDS_MSG_OnMovementOnEnemyRefusal", "");
        return false;
    }
    if (relation(land, m_player) == SLRelationsFace::Allies || isArmedOrProtected()) return true;
    if (tell) SLPlayerGuiFace::get().showMessageBox("IDS_MSG_OnMovementOnNeutralRefusal", "");
    return false;
}

// Shapes the map's shared territory rules for this person's next search, starting from the plain
// rules of its owner. A true result obliges the caller to call prepareTerritoryRules() again after
// the search. The rules depend on squads, spying, protection and orders, so they are set up anew
// for each search and not kept.
bool SLPerson::setupTerritoryPassability() const
{
    CStrategicMap* map = CStrategicMap::getInstance();
    if (!map || !m_player) return false;
    const int id = m_player->getId();
    map->prepareTerritoryRules(false, id, false);
    bool changed = false;
    const bool ai = m_player->isAIControlled();
    const bool spyWithoutSquads = m_abilities->hasSpyAbility() && !hasSquads();
    // One change of rules serves two cases below: AI persons other than spies without squads, and
    // persons neither armed nor protected. Someone in both cases gets it twice with the same
    // arguments.
    auto forbidNeutralAllowEnemies = [&] {
        map->setRelationTerritoryAllowed(SLRelationsFace::Neutral, true, id);
        map->setEnemyTerritoryCost(id);
        changed = true;
    };
    if (ai && !spyWithoutSquads) forbidNeutralAllowEnemies();
    if (!isArmedOrProtected()) forbidNeutralAllowEnemies();
    else if (ai) {
        const int neutral = SLPlayersManager::getInstance() ? SLPlayersManager::getInstance()->getPlayerIdByName("Neutral") : -1;
        if (neutral >= 0) map->setTerritoryAllowed(false, neutral);
    }
    if (!hasSquads() && !m_abilities->hasSpyAbility()) {
        map->setRelationTerritoryAllowed(SLRelationsFace::Opponents, true, id);
        changed = true;
    }
    if (!ai && hasFlag(FlagOrder) && hasSquads()) {
        map->setRelationTerritoryAllowed(SLRelationsFace::Neutral, true, id);
        changed = true;
    }
    if (const int here = map->getPlayerIdOfTerritory(getPos()); here >= 0) map->setTerritoryAllowed(false, here);
    return changed;
}

// The destination is tested first, so a forbidden goal costs no search. A caller that wants a yes
// or no passes a null route, and the points then go into a scratch list. The person's own path is
// not changed; findPath() is the method that sets it.
bool SLPerson::findRoute(const Vector3& from, const Vector3& to, std::vector<Vector3>* route, bool quiet) const
{
    if (!canMoveOnTerritory(to, quiet)) return false;
    CStrategicMap* map = CStrategicMap::getInstance();
    CStrategicPassabilityMap* passability = map ? map->getPassabilityMap() : nullptr;
    if (!passability) return false;
    const bool changed = setupTerritoryPassability();
    std::vector<Vector3> scratch;
    const bool found = passability->findPath(getLayer(), &map->getHeightMap(), from, to, route ? *route : scratch);
    if (changed) map->prepareTerritoryRules(false, getPlayerId(), false);
    return found;
}

bool SLPerson::checkPathTo(const Vector3& to, int mode) const
{
    SLFastPathFinder* routes = SLFastPathFinder::getInstance();
    if (!routes) return false;
    const bool changed = setupTerritoryPassability();
    const bool found = routes->checkPath(getPos(), to, mode);
    if (changed) CStrategicMap::getInstance()->prepareTerritoryRules(false, getPlayerId(), false);
    return found;
}

// A negative length means that there is no route finder to ask; findNearestPort() skips ports with
// a negative length, so it must not be read as a short way.
float SLPerson::getPathLengthTo(const Vector3& to, int mode) const
{
    SLFastPathFinder* routes = SLFastPathFinder::getInstance();
    if (!routes) return -1.0f;
    const bool changed = setupTerritoryPassability();
    const float length = routes->getPathLength(getPos(), to, mode);
    if (changed) CStrategicMap::getInstance()->prepareTerritoryRules(false, getPlayerId(), false);
    return length;
}

void SLPerson::clearActionsForProgram()
{
    // Deleting the command the queue is running would pull it from under its own update.
    m_actions->clear(m_updatingActions && m_actions->getCurrentCommand(), false);
}

bool SLPerson::findPath(const Vector3& to, bool quiet)
{
    std::vector<Vector3> route;
    if (!findRoute(getPos(), to, &route, quiet)) return false;
    setPath(route);
    // A quiet search sets the path without telling the scripts, and a fortification in progress
    // goes on; the loud one counts as a fresh order to move and ends it.
    if (!quiet) onMove();
    return true;
}

void SLPerson::onMove()
{
    if (!m_loading) ScriptMgr::CallLuaGlobal("sl_skills_on_person_move", {m_id});
    cancelFortification();
}

void SLPerson::select()
{
    if (isSelected()) return;
    m_sea->setVisible(true);
    SLMovableGameObject::select();
    setHighlighted(true);
}

void SLPerson::deselect()
{
    if (!isSelected()) return;
    m_sea->setVisible(false);
    SLMovableGameObject::deselect();
    // Lit again at the next hover when the cursor still stands on it.
    setHighlighted(false);
}

// Goes from the cheap and certain answers to the costly one. The owner and its allies see the
// person, as do a player with a running watch and the owner of the zone with its allies. After
// that, the persons of the viewer and of its allies are searched for one with this person in
// reach. A null viewer sees nothing.
bool SLPerson::isVisibleForPlayer(const SLPlayer* viewer, bool ignoreRevealAll) const
{
    PROFILE_SCOPE("SLPerson::isVisibleForPlayer");
    if (!viewer || viewer == m_player) return viewer != nullptr;
    if (!ignoreRevealAll && s_revealAll) return true;
    if (relation(m_player, viewer) == SLRelationsFace::Allies) return true;
    // The flag is a quick test that spares the search through the daily processes for persons
    // nobody watches.
    if (hasFlag(FlagWatch) && findTimer("WatchMode", viewer->getId())) return true;
    // A spy without squads shows only to whoever watches it, and to the watchers' allies.
    if (!hasSquads() && m_abilities->hasSpyAbility()) return m_abilities->getSpyAbility()->isWatchedBy(viewer, true);
    if (const SLPlayer* land = playerOfZone(getZoneCityId()))
        if (land == viewer || relation(viewer, land) == SLRelationsFace::Allies) return true;
    const SLPersonManager* manager = SLPersonManager::getInstance();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!manager || !players) return false;
    std::vector<int> watchers = SLRelationsFace::get().getPlayersWithRelation(viewer->getId(), SLRelationsFace::Allies);
    watchers.push_back(viewer->getId());
    const Vector3& here = getPos();
    for (int watcher : watchers) {
        const SLPlayer* player = players->getPlayer(watcher);
        if (!player) continue;
        for (int id : player->getPersons()) {
            const SLPerson* other = manager->getPerson(id);
            if (!other || other == this) continue;
            const float reach = other->getAbilities().getMaxRadius();
            // Squares are compared to save the root, and the limit itself lies outside: with a
            // reach of 30 a person at distance 30 is not seen.
            if (reach > 0.0f && (other->getPos() - here).squaredLength() < reach * reach) return true;
        }
    }
    return false;
}

void SLPerson::radiusHook(const char* hook, int city, const std::string& profession)
{
    // The cities' own script methods call these hooks too: both hand over the same script objects.
    SLPersonSC* scripts = SLPersonSC::getInstance();
    if (!scripts) return;
    ScriptMgr::CallLuaGlobal(hook, {scripts->objectOf(this), SLCityFace::get().getCityScriptObject(city), profession});
}

// Compares the distance of the cities with each profession's radius and calls a script hook on the
// change alone, not while a city stays in or out. With a radius of 50 a city at 50 enters and one
// at 50.1 leaves. The list is changed before the hook runs, so a script that asks isCityInRadius()
// gets the new state. During a load the lists are updated without hooks.
void SLPerson::updateCitiesInRadiuses()
{
    PROFILE_SCOPE("SLPerson::updateCitiesInRadiuses");
    if (!m_player) return;
    const SLCityFace& cities = SLCityFace::get();
    // A hook may move, kill or re-level the person: the work runs on a copy of the professions and
    // stops as soon as the person has left the game.
    const std::vector<SLProfession> professions = m_abilities->getProfessions();
    std::vector<std::vector<int>*> lists;
    for (const SLProfession& p : professions) lists.push_back(&m_citiesInRadiuses[p.name]);  // map nodes stay put
    const int count = cities.getCityCount();
    for (int city = 0; city < count; ++city) {
        const float d = (cities.getCityPos(city) - getPos()).length();
        for (size_t i = 0; i < professions.size(); ++i) {
            const SLProfession& p = professions[i];
            // Tested before each use of `lists`, because a hook may have cleared the map; its
            // pointers would then lead to deleted lists.
            if (!m_player || m_isDead || m_citiesInRadiuses.empty()) return;
            std::vector<int>& list = *lists[i];
            const auto it = std::find(list.begin(), list.end(), city);
            if (p.radius >= d && it == list.end()) {
                list.push_back(city);
                if (!m_loading) radiusHook("sl_skills_on_city_entry_in_radius", city, p.name);
            } else if (p.radius < d && it != list.end()) {
                *it = list.back();
                // The last entry fills the gap, which is cheap and changes the order; the order of
                // the cities in a list carries no meaning here.
                list.pop_back();
                if (!m_loading) radiusHook("sl_skills_on_city_going_out_from_radius", city, p.name);
            }
        }
    }
}

bool SLPerson::isCityInRadius(int city, const std::string& profession) const
{
    const auto it = m_citiesInRadiuses.find(profession);
    return it != m_citiesInRadiuses.end() && std::find(it->second.begin(), it->second.end(), city) != it->second.end();
}

bool SLPerson::isPointInRing(const std::string& ring, const Vector3& point) const
{
    // The ring's edge lies outside (strictly less), whereas the city lists above count a city
    // exactly on the radius as inside. A ring the person does not have contains no point.
    const SLUnitRadius* r = const_cast<SLPerson*>(this)->getGroundRings().findRing(ring);
    return r && (point - getPos()).length() < r->currentRadius;
}

bool SLPerson::isPointInMaxRadius(const Vector3& point) const { return (point - getPos()).length() < m_abilities->getMaxRadius(); }

void SLPerson::onLevelUp(const std::string&)
{
    // Only the local player hears his own persons grow; the starting levels a person is made or
    // loaded with are no news.
    if (m_constructed && !m_loading && m_player && m_player->isMyPlayer()) SLShellFace::get().playGuiSound("Level-up");
}

void SLPerson::playLevelUpAnimation() const { SLPlayerGuiFace::get().playTokenAnimation(m_id, "PersonLevelUp", 3.0f); }
void SLPerson::flashCast() const { SLPlayerGuiFace::get().playTokenAnimation(m_id, "PersonCast", 3.0f); }

// Finds the first sea leg of the combined route, whose near end is the departure port, and queues
// the walk there followed by the voyage to the landing city. False means that nothing was queued.
// With a null `queue` the person's own queue takes the orders and starts on them at once; a given
// queue is left for its owner to run.
bool SLPerson::moveToCityBySea(int landingCity, AbstractCmdQueue* queue)
{
    if (landingCity < 0 || !m_player) return false;
    const ScriptMgr::LuaCallResult asked = ScriptMgr::CallLuaGlobal("sl_quest_on_person_move_to_city_by_sea", {m_id, landingCity});
    // A quest script can forbid the voyage by answering something other than true; when the
    // function does not exist, the voyage goes ahead.
    if (asked.called && !asked.isTrue()) return false;
    SLFastPathFinder* routes = SLFastPathFinder::getInstance();
    if (!routes) return false;
    const bool changed = setupTerritoryPassability();
    std::vector<int> nodes;
    const bool found = routes->findPath(getPos(), SLCityFace::get().getCityPos(landingCity), &nodes, SLFastPathFinder::All);
    if (changed) CStrategicMap::getInstance()->prepareTerritoryRules(false, getPlayerId(), false);
    if (!found || nodes.size() < 2) return false;
    int departure = -1;
    for (size_t i = 0; i + 1 < nodes.size() && departure < 0; ++i) {
        const SLFastPathFinder::Edge* edge = routes->findEdge(nodes[i], nodes[i + 1]);
        if (edge && edge->kind == SLFastPathFinder::Sea) {
            departure = routes->getNode(nodes[i])->city;
            // The sea leg has to start at a city, since the port's position and sea path are
            // looked up by city id.
            if (departure < 0) return false;
        }
    }
    if (departure < 0 || !m_sea->buildSeaPath(departure, landingCity)) return false;
    // The walk to the departure port, then the voyage once there, unless the landing port changed
    // hands on the way.
    AbstractCmdQueue& into = queue ? *queue : *m_actions;
    // The walk ends within this distance of the port, and it grows with the speed so that a fast
    // person does not step past it: a speed of 2.6 gives 3 + 5 = 8.
    const int tolerance = int(getSpeedFactor() + 0.5f) + 5;
    auto* walk = new SLGoToPointActionCmd(this, SLCityFace::get().getCityPos(departure), tolerance, "SLPerson::moveToCityBySea");
    queueProgram(walk, landingCity, SLCityFace::get().getCityOwner(landingCity), new SLSeaModeActionCmd(this, landingCity), into);
    if (!queue) m_actions->update();
    if (m_player->isMyPlayer() && !myPlayerAI()) m_sea->setVisible(true);
    return true;
}

bool SLPerson::moveToPointBySea(const Vector3& point, AbstractCmdQueue& queue)
{
    if (!moveToCityBySea(m_sea->findLandingPort(point), &queue)) return false;
    if (m_player->isMyPlayer() && !myPlayerAI()) {
        m_sea->showLandLeg(point);
        m_sea->setVisible(true);
    }
    return true;
}

// More than a question: if no way leads there over land, the voyage is ordered in the person's own
// queue. A true answer can therefore leave the person already on its way to a port, while a true
// answer by land has queued nothing.
bool SLPerson::canReachCity(int city)
{
    if (city < 0) return false;
    if (checkPathTo(SLCityFace::get().getCityPos(city), SLFastPathFinder::LandOnly)) return true;
    return moveToCityBySea(m_sea->findLandingPort(SLCityFace::get().getCityPos(city)));
}

// Writes a node "Person_<id>" under `parent`, which load() reads back. The parts keep their own
// names and formats, so a name changed here has to change in load() too.
void SLPerson::store(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("Person_" + std::to_string(m_id), true);
    node.getIntAttribute("Id", true)->setValue(m_id);
    bool inGame = m_inGame;
    // The list points at the fields so that the load can fill them; the save only reads them.
    node.getBinaryAttribute("SLPersonBinary", true)->setValue(const_cast<SLPerson*>(this)->savedFields(inGame).pack());
    SLGameObject::store(node);
    SLMovableGameObject::store(node);
    m_factors.store(node, "PersonFactors");
    node.getStringAttribute("Name", true)->setValue(m_key);
    // The owner is written for a person in the game alone. A load takes a node without "PlayerId"
    // as a free person, so this attribute also carries the in-game state.
    if (m_inGame && m_player) node.getIntAttribute("PlayerId", true)->setValue(m_player->getId());
    node.getStringAttribute("Flags", true)->setValue(std::to_string(m_flags));
    SLForcesFace::get().storeHeldArmy(SLArmyRef::person(m_id), node);
    bool anyCities = false;
    for (const auto& entry : m_citiesInRadiuses) anyCities = anyCities || !entry.second.empty();
    if (anyCities) {
        const AttrHolder radiuses = node.getObjectAttribute("CitiesInRadiuses", true);
        for (const auto& [profession, cities] : m_citiesInRadiuses) {
            // Professions without cities in reach are left out. The others are written as ids with
            // a space after each, such as "3 7 12 ", which the load splits again.
            if (cities.empty()) continue;
            std::string text;
            for (int city : cities) text += std::to_string(city) + " ";
            radiuses.getStringAttribute(profession, true)->setValue(text);
        }
    }
    m_abilities->store(node);
    m_actions->save(node.getObjectAttribute("ActionCmdQueue", true));
    m_dailyProcesses->store(node);
    if (m_task) {
        const AttrHolder task = node.getObjectAttribute("TaskAI", true);
        task.getIntAttribute("Type", true)->setValue(m_task->type);
        task.getStringAttribute("Name", true)->setValue(m_task->name);
    }
}

// One list serves both directions, so save and load cannot drift apart. The order of the calls is
// the layout of the packed record, and a shorter record fills the list from its start: new fields
// belong at the end.
RecordFields SLPerson::savedFields(bool& inGame)
{
    // Whether the person was in the game is stored for older builds; a load takes it from the saved owner instead.
    return RecordFields()
        .add("PoliticType", m_politicType)
        .add(nullptr, inGame)
        .add("IsDead", m_isDead)
        .add("EffectNameSel", m_effectSel)
        .add("EffectNameUnsel", m_effectUnsel)
        .add("AntiKillerFactor", m_antiKiller);
}

// Reads the parts in an order they depend on: the owner before whatever asks for it, the position
// before the token is placed, the abilities before their rings. A damaged part makes the result
// false and the reading goes on. An unknown owner or unreadable flags cause a warning alone.
bool SLPerson::load(const AttrHolder& node)
{
    // The person's present part in the game ends before m_loading goes up, so this removal still
    // calls its script hook; what follows stays silent until the flag is lowered at the end.
    if (m_inGame) removeFromGame();
    m_sea->leaveSeaMode();
    m_loading = true;
    if (hasChildOfType(node, "Id", Attr::TYPE_INTEGER) && node.getIntAttribute("Id", false)->getValue() != m_id)
        OCC::LogStream::writeLine("WARNING", "SLPerson::load() : the save of person " + std::to_string(m_id) + " names another id");
    // Every part is read, so the log names each that fails; one that fails fails the person.
    bool whole = true;
    bool inGame = false;
    RecordFields fields = savedFields(inGame);
    if (hasChildOfType(node, "SLPersonBinary", Attr::TYPE_BINARY)) {
        // An older build's shorter record gives the fields it holds whole; the rest keep their values. A record
        // that is no whole chunk, or has bytes left over that make no whole field, is damage, as in the person's
        // other records.
        const Attr::DataChunkPtr& record = node.getBinaryAttribute("SLPersonBinary", false)->getValue();
        if (fields.unpack(record) < 0) whole = loadError("SLPerson::load() : \"SLPersonBinary\" is not a whole record");
        else if (fields.cutInsideAField()) whole = loadError("SLPerson::load() : \"SLPersonBinary\" is cut inside a field");
    } else {
        // The keyed form of older saves: a field it does not hold starts from nothing.
        m_politicType = 0, m_isDead = false, m_effectSel.clear(), m_effectUnsel.clear(), m_antiKiller = 0.0f;
        fields.readKeyed(node);
    }
    m_factors.load(node, "PersonFactors");
    if (!m_actions->load(node.getObjectAttribute("ActionCmdQueue", false))) whole = loadError("SLPerson::load() : ActionsCmdQueue loading failed!!!");
    const int playerId = hasChildOfType(node, "PlayerId", Attr::TYPE_INTEGER) ? node.getIntAttribute("PlayerId", false)->getValue() : -1;
    SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* owner = players && playerId >= 0 ? players->getPlayer(playerId) : nullptr;
    if (playerId >= 0 && !owner)
        OCC::LogStream::writeLine("WARNING", "SLPerson::load() : person " + std::to_string(m_id) + " names the unknown player " +
                                                 std::to_string(playerId) + "; it stays free");
    setPlayer(owner);
    if (!SLGameObject::load(node)) whole = loadError("SLPerson::load() : SLGameObject loading failed!!!");
    if (!SLMovableGameObject::load(node)) whole = loadError("SLPerson::load() : SLMovableGameObject loading failed!!!");
    const std::string flags = Attr::getStringValue(node.getStringAttribute("Flags", false), "");
    if (!flags.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(flags.c_str(), &end, 10);
        // The text has to be a number to its last character: "12" is taken, while "12a" leaves the
        // flags as they were.
        if (end && *end == '\0') m_flags = unsigned(value);
        else OCC::LogStream::writeLine("WARNING", "SLPerson::load() : \"Flags\" of person " + std::to_string(m_id) + " is no number");
    }
    // An older save keeps the army among the armies' own; theirs is read after the persons.
    if (hasChildOfType(node, "Army", Attr::TYPE_OBJECT) && !SLForcesFace::get().loadHeldArmy(SLArmyRef::person(m_id), node))
        whole = loadError("SLPerson::load() : SLArmy loading failed!!!");
    if (m_inGame) {
        if (!getFish()) createFish();
        addToScene();
        // The base class's setPos() places the person at its loaded point without the border
        // rules, which could stop it or put a question to the player in the middle of a load.
        SLMovableGameObject::setPos(getPos());
        if (SLFishInfoPanel* panel = getInfoPanel(); panel && m_player->isMyPlayer()) panel->show();
    }
    clearCitiesInRadiuses();
    if (const AttrHolder radiuses = node.getObjectAttribute("CitiesInRadiuses", false)) {
        const int cityCount = SLCityFace::get().getCityCount();
        for (const auto& [profession, child] : radiuses) {
            if (!child || child->getType() != Attr::TYPE_STRING) continue;
            const std::string text = child->getText();
            if (text.empty()) continue;
            std::vector<int>& list = m_citiesInRadiuses[profession];
            for (const std::string& token : SplitString(text, " ")) {
                char* end = nullptr;
                const long city = std::strtol(token.c_str(), &end, 10);
                // Tokens that are no number and ids outside the present city count are dropped, so
                // a list holds ids that may be passed to the city calls.
                if (end && *end == '\0' && city >= 0 && city < cityCount) list.push_back(int(city));
            }
        }
    }
    if (!m_abilities->load(node)) whole = loadError("SLPerson::load() : SLPersonAbilities loading failed!!!");
    // The movable part's load cleared the ground rings: every profession draws its ring again.
    for (const SLProfession& p : std::vector<SLProfession>(m_abilities->getProfessions())) m_abilities->addProfessionRadius(p.name);
    if (!m_dailyProcesses->load(node)) whole = loadError("SLPerson::load() : SLDailyProcessesQueue loading failed!!!");
    // The owner's war AI was loaded with the players. An older save names the carrier in the task instead, and the
    // war AI links it once every person is loaded.
    m_task = nullptr;
    // A task belongs to the owner's war AI, so a person without an owner gets none. The person
    // keeps a pointer that findTask() gives for the saved name and type.
    if (const AttrHolder task = m_player ? node.getObjectAttribute("TaskAI", false) : AttrHolder()) {
        const int type = hasChildOfType(task, "Type", Attr::TYPE_INTEGER) ? task.getIntAttribute("Type", false)->getValue() : 10;
        const std::string name = Attr::getStringValue(task.getStringAttribute("Name", false), "");
        m_task = SLWarAIFace::get().findTask(m_player->getId(), name, type);
    }
    m_loading = false;
    // A packed number that is no number would reach the person's walks and the killers' odds as garbage: the
    // person does not load (a save is then refused).
    if (!std::isfinite(m_antiKiller) || !std::isfinite(SLMovableGameObject::getSpeedFactor())) {
        OCC::LogStream::writeLine("WARNING", "SLPerson::load() : person " + std::to_string(m_id) + " has a saved factor that is no number");
        return false;
    }
    return whole;
}
