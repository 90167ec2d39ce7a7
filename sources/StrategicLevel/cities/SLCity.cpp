/** @file SLCity.cpp A city: construction from its start entry, its queries, agents and timers, its save. */
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "render/objects/PolylineRenderObject.h"

#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"

#include "StrategicLevel/cities/SCCityFactors.h"
#include "StrategicLevel/cities/SLCitySC.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "core/attr/OIPAttribute.h"
#include "app/media/MediaCenter.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using ScriptMgr::LuaQuote;

namespace {

// The select sound all cities share: one plays at a time, while a city is selected.
int g_selectSound = -1;

// A g_selectSound other than -1 means a sound is already held, so selecting a second city before
// the first is deselected starts no second one.
void playSelectSound(MediaCenter* media)
{
    if (g_selectSound == -1 && media) g_selectSound = media->playGuiSound("SelectCity", 1, 1.0f);
}

void stopSelectSound(MediaCenter* media)
{
    // The handle is forgotten below even when there is no media centre to stop it, so the next
    // selection can start a sound again.
    if (g_selectSound != -1 && media) media->stopSound(g_selectSound, true, 0);
    g_selectSound = -1;
}

// A value that is not a number fails both comparisons and comes back unchanged.
float clampTo(float value, float low, float high) { return value < low ? low : value > high ? high : value; }

bool hasChildOfType(const AttrHolder& node, const char* name, int type)
{
    // A child of the right name but another type counts as absent, so the caller can fall back to
    // the keyed form instead of reading the wrong kind of value.
    const Attr::AttributePtr& child = node.getAttribute(name);
    return child && child->getType() == type;
}

}  // namespace

// Takes names, numbers and flags from the start entry. The owner and the buildings are left to
// initFromStartData, so until then the city has neither. A null entry gives an empty name and no
// warnings about absent numbers.
SLCity::SLCity(SLCityWorld& world, int id, const OIP::IAttribute* params, const Vector3& position)
    : m_world(world), Id(id), ParamsNode(params), m_position(position)
{
    Name = params ? params->name().c_str() : "";
    LocalizedName = GetString("IDS_" + Name);
    DailyQueue = std::make_unique<SLDailyProcessesQueue<SLCity, SLCityCommand>>(this);
    // An absent number overrides the factor's default with 0: the entry is told about, it is not guessed at.
    for (const char* key : {"Nation", "Population", "ProductionSpeed"})
        if (params && !params->findChild(key))
            OCC::LogStream::writeLine("WARNING", "SLCity: the city \"" + Name + "\" has no start \"" + key + "\"" +
                                                     (std::string(key) == "Nation" ? "; it starts without owner" : "; it starts with 0"));
    // Read as a signed number so that a negative entry can be reported: -50 is warned about and
    // stored as 0, while 12000 is cut to 10000 without a word.
    const int population = slparams::getInt(params, "Population", 0);
    if (population < 0)
        OCC::LogStream::writeLine("WARNING", "SLCity: the city \"" + Name + "\" starts with the population " +
                                                 std::to_string(population) + "; it starts with 0");
    Factors.Population = clampTo(float(population), 0.0f, 10000.0f);
    Factors.ProductionSpeed = float(slparams::getInt(params, "ProductionSpeed", 0));
    Factors.Separatism = clampTo(float(slparams::getInt(params, "Separatism", 0)), 0.0f, 100.0f);
    CityType = slparams::getString(params, "CityType");
    ZoneId = slparams::getString(params, "ZoneId");
    m_port = slparams::getBool(params, "IsPort", false);
    // Made last, so that it is handed a city whose name and factors are already set.
    Politics = std::make_unique<SLCityPolitics>(*this);
}

SLCity::~SLCity()
{
    // The queue and the politics were both given this city, so they are destroyed while its other
    // members still exist.
    DailyQueue.reset();
    Politics.reset();
    // Scripts may outlive the city and keep its object. Dropping the entry here, and that of the
    // factors below, stops them from reaching freed memory; the two flags skip this when no object
    // was made.
    if (m_hasScriptObject)
        if (SLCitySC* scripts = m_world.cityScripts()) scripts->forgetObject(this);
    if (m_factorsShown)
        if (SCCityFactors* scripts = m_world.factorScripts()) scripts->forget(&Factors);
}

void SLCity::initFromStartData()
{
    SLCityPartsFace& parts = m_world.parts();
    const std::string nation = slparams::getString(ParamsNode, "Nation");
    const int owner = m_world.playersFace().getPlayerIdByName(nation);
    if (owner < 0 && !nation.empty())
        OCC::LogStream::writeLine("WARNING", "SLCity: the city \"" + Name + "\" names the nation \"" + nation +
                                                 "\", which is no player; it starts without owner");
    // An id that names no player changes nothing in setStartOwner, so the city simply stays
    // without owner.
    setStartOwner(owner);
    // Once the owner is known, so that the start level is classified under its system.
    Politics->refreshDissentLevel();
    // The names are separated by spaces; the empty pieces that doubled spaces may give are
    // skipped.
    for (const std::string& building : SplitString(slparams::getString(ParamsNode, "Buildings"), " "))
        if (!building.empty()) parts.addBuilding(Id, building);
    IsPlaced = true;
}

// Gives the city its owner at the start of a campaign, leaving no trace of a change of hands: no
// old player, day 0, state 0. An unknown player or the present owner changes nothing.
void SLCity::setStartOwner(int playerId)
{
    SLPlayer* player = m_world.playersFace().getPlayer(playerId);
    if (!player || playerId == PlayerId) return;
    // Must come before PlayerId changes, because getPlayer finds the old owner through it.
    if (SLPlayer* old = getPlayer()) old->removeCity(Name);
    PlayerId = playerId;
    Nation = player->getNationKey();
    PlayerChangingDay = 0;
    OldPlayerId = -1;
    GameState = 0;
    player->addCity(Name);
    // The local player's city starts with automatic building off, any other player's with it on.
    IsAutoBuilding = !player->isMyPlayer();
}

std::string SLCity::getTacticMap() const { return slparams::getString(ParamsNode, "TacticMap"); }

SLPlayer* SLCity::getPlayer() const { return m_world.playersFace().getPlayer(PlayerId); }

LuaPlus::LuaObject SLCity::getScriptObject()
{
    // Made on first request and then reused. While there is no script class the empty object is
    // returned and the flag stays false, so a later call tries again.
    if (!m_hasScriptObject) {
        if (SLCitySC* scripts = m_world.cityScripts()) {
            ScriptObject = scripts->createObject(this);
            m_hasScriptObject = true;
        }
    }
    return ScriptObject;
}

LuaPlus::LuaObject SLCity::getFactorsScriptObject()
{
    SCCityFactors* scripts = m_world.factorScripts();
    if (!scripts) return LuaPlus::LuaObject();
    // Tells the destructor that a handle to Factors may be out and must be forgotten.
    m_factorsShown = true;
    return scripts->createObject(&Factors);
}

float SLCity::getRealLifeQuality() const
{
    // The bonus is a percentage held to 0 to 200: a quality of 50 with a bonus of 150 gives 75,
    // and a bonus of 250 counts as 200 and gives 100.
    return Factors.LifeQuality * clampTo(Factors.BonusLifeQuality, 0.0f, 200.0f) * 0.01f;
}

float SLCity::getGrowthRate(bool bare) const
{
    // A population of 1000 gives 0.4, and 100 gives 0.04, which the next line lifts to 0.05 unless
    // there is an epidemic. Unless the bare rate is asked for, life quality then scales it: 0.4 at
    // a quality of 50 becomes 0.2.
    float rate = Factors.Population * 0.0004f;
    if (!IsEpidemic && rate < 0.05f) rate = 0.05f;
    return bare ? rate : rate * Factors.LifeQuality * 0.01f;
}

float SLCity::getEpidemicChance() const
{
    // Life quality works against the epidemic bonus: with both bonuses at 100 and a quality of 50
    // the chance is (100 - 50) * 0.01 = 0.5. Once quality outweighs the bonus the chance stays at
    // 0.
    return std::max(0.0f, Factors.BonusEpidemic - Factors.BonusLifeQuality * Factors.LifeQuality * 0.01f) * 0.01f;
}

std::vector<SLPerson*> SLCity::getPersonsInZone(int playerId) const
{
    PROFILE_SCOPE("SLCity::getPersonsInZone");
    std::vector<SLPerson*> found;
    found.reserve(10);
    const SLPlayersManager* players = m_world.players();
    const SLPersonManager* persons = m_world.persons();
    if (!players || !persons) return found;
    for (int p = 0; p < players->getPlayerCount(); ++p) {
        // A negative playerId asks for the persons of all players; otherwise the loop's index is
        // compared as a player id.
        if (playerId >= 0 && p != playerId) continue;
        for (int id : players->getPlayer(p)->getPersons())
            if (SLPerson* person = persons->getPerson(id); person && person->isInGame() && person->getZoneCityId() == Id)
                found.push_back(person);
    }
    return found;
}

// Disbands a squad of this city's garrison and deletes it, so after true the caller's pointer is
// dead. False means the squad is null or not in the garrison, and it is left alone.
bool SLCity::dismissSquad(SLSquad* squad)
{
    SLArmyLookup* armies = m_world.armies();
    SLArmy* garrison = armies && squad ? armies->findArmy(SLArmyRef::garrison(Id), false) : nullptr;
    if (!garrison || !garrison->getSquads().contains(squad)) return false;
    // Taken out of the garrison before the delete below, or the army would keep a pointer to a
    // dead squad.
    garrison->removeSquad(squad);
    // The squad's people return to the city up to the limit: 9990 plus a cost of 30 gives 10000.
    // Their number is worked out for the present owner, and without parameters nobody returns.
    if (const SLSquadParams* params = squad->getParams())
        Factors.Population = std::clamp(Factors.Population + GetSquadPopulationCost(*params, getPlayer()), 0.0f, 10000.0f);
    delete squad;
    return true;
}

// Calls the Lua hooks for each person in the game and each profession whose radius holds this
// city; when both flags are set, going out runs before entry for a pair.
void SLCity::runRadiusHooks(bool goingOut, bool entry)
{
    const SLPersonManager* persons = m_world.persons();
    SLPersonSC* personScripts = m_world.personScripts();
    if (!persons || !personScripts || (!goingOut && !entry)) return;
    // A hook may remove persons or change their professions: the walk runs over the ids and a copy
    // of each one's professions, and looks the person up again before each pair.
    std::vector<int> ids;
    for (const SLPerson* person : persons->getPersons()) ids.push_back(person->getId());
    const LuaPlus::LuaObject self = getScriptObject();
    for (int id : ids) {
        SLPerson* person = persons->getPerson(id);
        if (!person || !person->isInGame()) continue;
        const std::vector<SLProfession> professions = person->getAbilities().getProfessions();
        for (const SLProfession& profession : professions) {
            // The hooks of the previous profession may have removed this person, so the pointer is
            // fetched anew before it is used.
            person = persons->getPerson(id);
            if (!person || !person->isInGame() || !person->isCityInRadius(Id, profession.name)) continue;
            const LuaPlus::LuaObject who = personScripts->objectOf(person);
            // A hook that fails ends the whole walk, not just this person's part, so the remaining
            // persons get no call.
            if (goingOut && !ScriptMgr::CallLuaGlobal("sl_skills_on_city_going_out_from_radius", {who, self, profession.name}).ok()) return;
            if (entry && !ScriptMgr::CallLuaGlobal("sl_skills_on_city_entry_in_radius", {who, self, profession.name}).ok()) return;
        }
    }
}

int SLCity::getFreeGarrisonPlaces() const
{
    const SLForcesFace& forces = m_world.forces();
    const SLArmyRef garrison = SLArmyRef::garrison(Id);
    // Squads already ordered take up places too. With a limit of 60, 12 squads and 3 orders it is
    // 50 - 12 - 3 = 35. The result is not floored, so an overfull garrison gives a negative
    // number.
    return std::min(forces.getSquadLimit(garrison), 50) - forces.getSquadCount(garrison) - m_world.parts().countSquadQueries(Id, "");
}

bool SLCity::canBuildSquad(const std::string& templateName) const
{
    const SLCityParts* parts = m_world.cityParts();
    const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(Id) : nullptr;
    SLSquadManager* squads = m_world.squads();
    // The city's construction stack and the squad manager must both agree; if either is absent the
    // answer is no.
    return stack && squads && stack->canQueueSquad(templateName) && squads->canBuildInCity(Id, templateName);
}

// Puts out squad types, not template names, each one once per construction type that has a
// buildable template. The results are added to what the caller's list already holds.
void SLCity::getBuildableSquadTemplates(std::vector<std::string>& out) const
{
    SLSquadManager* squads = m_world.squads();
    if (!squads) return;
    const SLPlayer* owner = getPlayer();
    // A city without owner falls back on its own nation key to choose the templates.
    const std::string nation = owner ? owner->getUnitsNation() : Nation;
    for (const std::string& type : squads->getConstructionTypes()) {
        std::vector<std::string> names;
        squads->getTemplatesOfTypeForNation(type, nation, names);
        // One buildable template is enough for its type.
        for (const std::string& name : names)
            if (squads->canBuildInCity(Id, name)) {
                out.push_back(type);
                break;
            }
    }
}

// Adds the garrison's squads and those still on order together. Orders are added to the counts the
// caller passes in, so the map should start empty for a plain total.
void SLCity::countSquadsByType(std::map<std::string, int>& counts) const
{
    if (SLArmyLookup* armies = m_world.armies())
        if (const SLArmy* garrison = armies->findArmy(SLArmyRef::garrison(Id), false)) garrison->countSquadsBySLType(counts);
    const SLCityParts* parts = m_world.cityParts();
    const SLLocalConstructionStack* stack = parts ? parts->getConstructionStack(Id) : nullptr;
    SLSquadManager* squads = m_world.squads();
    if (!stack) return;
    for (const auto& query : stack->getSquadQueries()) {
        // An order counts under its template's kind, as the garrison's squads do; an unknown template under its own name.
        const SLSquadParams* params = squads ? squads->getSquadParams(query->SquadType) : nullptr;
        ++counts[params ? params->SLType : query->SquadType];
    }
}

bool SLCity::hasBordersOn(int playerId) const
{
    const SLZoneBorders* borders = m_world.borders();
    if (!borders) return false;
    std::vector<int> neighbours;
    // Neighbours come from the zone borders, and one city of the player's among them is enough.
    borders->getNeighbourCities(Id, neighbours);
    const SLCityFace& cities = m_world.cityFace();
    for (int city : neighbours)
        if (cities.getCityOwner(city) == playerId) return true;
    return false;
}

// Gathers the squads of the city's built fortification and of its owner's persons near enough on
// land. The garrison's own squads are not added, and of each army just group 0 is taken.
void SLCity::collectSquadsInReach(std::vector<SLSquad*>& out) const
{
    SLArmyLookup* armies = m_world.armies();
    if (!armies) return;
    auto addAll = [&out](const SLArmy* army) {
        if (army)
            for (SLSquad* squad : army->getSquads().getGroup(0)) out.push_back(squad);
    };
    if (m_world.fortifications().isBuilt(Id)) addAll(armies->findArmy(SLArmyRef::fortification(Id), false));
    const SLPlayer* owner = getPlayer();
    const SLPersonManager* persons = m_world.persons();
    if (!owner || !persons) return;
    for (int id : owner->getPersons()) {
        const SLPerson* person = persons->getPerson(id);
        // A person at sea adds no squads, however near the city.
        if (!person || !person->isInGame() || person->isSeaMode()) continue;
        SLArmy* army = armies->findArmy(SLArmyRef::person(id), false);
        if (!army) continue;
        // Exactly at the radius is out of reach.
        if ((person->getPos() - m_position).length() < float(person->getMaxArmyRadius())) addAll(army);
    }
}

bool SLCity::isSeaCity() const
{
    const SLFastPathFinder* routes = m_world.seaRoutes();
    const SLFastPathFinder::Node* node = routes ? routes->getNode(Id) : nullptr;
    if (!node) return false;
    // Decided by the route graph alone, not by the IsPort entry: one sea edge at the city's node
    // makes it a sea city.
    for (const SLFastPathFinder::Edge& edge : node->edges)
        if (edge.kind == SLFastPathFinder::Sea) return true;
    return false;
}

// --- agents and timers

void SLCity::addAgent(int playerId)
{
    // A "Purge" timer of any player, which is what -1 asks for, blocks the hiring. The local
    // player is told by a message box; for others the call simply does nothing.
    if (findTimer("Purge", -1)) {
        if (SLPlayer* player = m_world.playersFace().getPlayer(playerId); player && player->isMyPlayer())
            SLShellFace::get().showMessageBoxHT("IDS_MSG_OnAgentHiringFailed", "city|" + WStringToString(LocalizedName));
        return;
    }
    // This test keeps the rule of one agent per player, on which removeAgent relies when it stops
    // at the first match.
    if (!hasAgent(playerId)) DailyQueue->addProcess(new SLCityAgent(playerId));
}

bool SLCity::hasAgent(int playerId) const
{
    // Every agent is asked, not only the first: a city holds at most one agent of each player.
    for (SLCityCommand* agent : DailyQueue->findProcesses("SLCityAgent"))
        if (playerId == -1 || static_cast<SLCityAgent*>(agent)->PlayerId == playerId) return true;
    return false;
}

void SLCity::removeAgent(int playerId)
{
    // The cast is sound because the queue was asked for this class name.
    for (SLCityCommand* agent : DailyQueue->findProcesses("SLCityAgent"))
        if (static_cast<SLCityAgent*>(agent)->PlayerId == playerId) {
            DailyQueue->removeCommand(agent);
            return;
        }
}

void SLCity::removeAllAgents()
{
    for (SLCityCommand* agent : DailyQueue->findProcesses("SLCityAgent")) DailyQueue->removeCommand(agent);
}

void SLCity::addTimer(SLCityTimerCmd* timer)
{
    if (!timer) return;
    // Set before the queue receives the timer, so the queue does not hold one that lacks its city.
    timer->setCity(this);
    DailyQueue->addProcess(timer);
}

SLCityTimerCmd* SLCity::findTimer(const std::string& name, int playerId) const
{
    for (SLCityCommand* process : DailyQueue->findProcesses("SLCityTimerCmd")) {
        auto* timer = static_cast<SLCityTimerCmd*>(process);
        // -1 matches a timer of any player; of several with the same name the first the queue
        // lists is returned, and removeTimer takes out that one alone.
        if ((playerId == -1 || timer->PlayerId == playerId) && timer->Name == name) return timer;
    }
    return nullptr;
}

std::vector<SLCityTimerCmd*> SLCity::getTimers() const
{
    std::vector<SLCityTimerCmd*> timers;
    for (SLCityCommand* process : DailyQueue->findProcesses("SLCityTimerCmd")) timers.push_back(static_cast<SLCityTimerCmd*>(process));
    return timers;
}

void SLCity::removeTimer(const std::string& name, int playerId)
{
    if (SLCityTimerCmd* timer = findTimer(name, playerId)) DailyQueue->removeCommand(timer);
}

// --- hilite and flashing

void SLCity::setHilite(bool on)
{
    // A selected city cannot lose its hilite: a request to turn it off is turned into on.
    if (IsSelected) on = true;
    // Touches the hilite bit alone and keeps the other flags, which are saved along with it.
    Flags = on ? Flags | kHiliteFlag : Flags & ~kHiliteFlag;
    // The token's disc shows it: a light rim while hilited, the dark one the map draws it with otherwise.
    const SLFishManager* tokens = m_world.tokens();
    const SLFish* token = tokens ? tokens->getFish(m_tokenSlot) : nullptr;
    // A city without a token, or whose token has another kind of model, keeps the flag but shows
    // no rim.
    if (auto* disc = token ? dynamic_cast<CPolyLineRenderObject*>(token->getModel()) : nullptr)
        disc->setOutlineColour(on ? kHiliteRim : kPlainRim);
}

void SLCity::select()
{
    playSelectSound(m_world.media());
    IsSelected = true;
    setHilite(true);
}

void SLCity::deselect()
{
    stopSelectSound(m_world.media());
    // Cleared before setHilite, which would otherwise force the hilite to stay on.
    IsSelected = false;
    setHilite(false);
}

void SLCity::setFlashing(bool on, uint32_t now)
{
    IsFlashing = on;
    if (!on) {
        // Flashing may stop in its lit half, so the hilite is put out; a selected city keeps it.
        setHilite(false);
        return;
    }
    // A duration of 0 means no time limit: the city flashes until it is told to stop.
    FlashDuration = 0;
    FlashPeriod = 500;
    // Both times start at now, so the first toggle comes a full period later.
    FlashStart = FlashLastToggle = now;
}

void SLCity::updateFlashing(uint32_t now, bool underCursor)
{
    if (!IsFlashing) return;
    // The difference of unsigned times stays right when the clock wraps: from 0xFFFFFFF0 to 0x10
    // it is 32. Comparing now with a computed end time would fail there.
    if (FlashDuration != 0 && now - FlashStart >= uint32_t(FlashDuration)) {
        setHilite(false);
        return;
    }
    // With a period of 500 a city started at 0 toggles at 500 and again at 1000. Toggling pauses
    // while the city is selected or under the cursor and resumes afterwards.
    if (!IsSelected && now - FlashLastToggle >= uint32_t(FlashPeriod) && !underCursor) {
        FlashLastToggle = now;
        setHilite(!isHilited());
    }
}

// The name is quoted for Lua, so a quotation mark in it cannot end the string early and break the
// script.
std::string SLCity::getClickScript() const { return "sl_game_msg_log_on_city_name_click(" + LuaQuote(Name) + ")"; }

std::string SLCity::getSelectScript() const { return "\tSL:get_my_player():select_city(" + LuaQuote(Name) + ",false)"; }

// --- save and load

namespace {

// The city's own state in its stored order; the keyed form of older saves names each field the same way.
RecordFields cityFields(SLCity& city)
{
    // Save and load both use this list, so they agree on the order. The binary record goes by
    // position: a field put in the middle would shift those behind it in existing saves, while one
    // added at the end is merely reported as a gap.
    return RecordFields()
        .add("PlayerId", city.PlayerId)
        .add("OldPlayerId", city.OldPlayerId)
        .add("PlayerChangingDay", city.PlayerChangingDay)
        .add("GameState", city.GameState)
        .add("Nation", city.Nation)
        .add("IsEpidemic", city.IsEpidemic)
        .add("EpidemicStartTime", city.EpidemicStartTime)
        .add("IsAutoBuilding", city.IsAutoBuilding)
        .add("mBuildingForAIBuilding", city.mBuildingForAIBuilding);
}

}  // namespace

void SLCity::serializeStateStore(const AttrHolder& node) const
{
    // The list points at the fields so that the load can fill them; the save only reads them.
    node.getBinaryAttribute("SLCity", true)->setValue(cityFields(const_cast<SLCity&>(*this)).pack());
}

void SLCity::serializeStateLoad(const AttrHolder& node)
{
    RecordFields fields = cityFields(*this);
    std::vector<const char*> gaps;
    if (!hasChildOfType(node, "SLCity", Attr::TYPE_BINARY)) {
        // The keyed form reports the keys it did not find, so both branches end in the same list
        // of gaps.
        gaps = fields.readKeyed(node);
    } else {
        // A record cut short gives the fields it holds whole; the rest keep their values.
        const int read = fields.unpack(node.getBinaryAttribute("SLCity", false)->getValue());
        // Every field from the first one not read is a gap. If 4 were read, the gaps run from
        // "Nation" to "mBuildingForAIBuilding", five warnings; a negative result counts as none
        // read.
        for (size_t i = size_t(read < 0 ? 0 : read); i < fields.size(); ++i) gaps.push_back(fields.key(i));
    }
    for (const char* key : gaps)
        OCC::LogStream::writeLine("WARNING", "SLCity::load() : the city \"" + Name + "\" has no saved \"" + key +
                                                 "\"; it keeps its value");
}

void SLCity::checkOwnerIds()
{
    // Every caller of getPlayer trusts these ids, so a save naming no player loses them.
    const SLPlayersFace& players = m_world.playersFace();
    // -1 is the valid mark for no owner and is passed without a warning.
    if (PlayerId != -1 && !players.getPlayer(PlayerId)) {
        OCC::LogStream::writeLine("WARNING", "SLCity::load() : the city \"" + Name + "\" has the saved \"PlayerId\" " +
                                                 std::to_string(PlayerId) + ", which names no player; it has no owner");
        PlayerId = -1;
    }
    if (OldPlayerId != -1 && !players.getPlayer(OldPlayerId)) {
        OCC::LogStream::writeLine("WARNING", "SLCity::load() : the city \"" + Name + "\" has the saved \"OldPlayerId\" " +
                                                 std::to_string(OldPlayerId) + ", which names no player; it becomes -1");
        OldPlayerId = -1;
    }
    const std::string key = players.getPlayerKey(PlayerId);
    // A city without owner, including one that lost its id just above, keeps its saved nation.
    if (PlayerId != -1 && Nation != key) {
        OCC::LogStream::writeLine("WARNING", "SLCity::load() : the city \"" + Name + "\" has the saved \"Nation\" \"" + Nation +
                                                 "\", not its owner's \"" + key + "\"; it takes its owner's");
        Nation = key;
    }
}

void SLCity::store(const AttrHolder& node) const
{
    // All parts write under the one city node, each under its own names, and load finds them again
    // by those names.
    serializeStateStore(node);
    SLGameObject::store(node);
    Factors.store(node);
    m_world.forces().storeHeldArmy(SLArmyRef::garrison(Id), node);
    m_world.parts().store(Id, node);
    Politics->store(node);
    node.getStringAttribute("Flags", true)->setValue(std::to_string(Flags));
    DailyQueue->store(node);
}

bool SLCity::load(const AttrHolder& node)
{
    if (!node) return false;
    // Selection is not part of the save, so a loaded city starts unselected.
    IsSelected = false;
    serializeStateLoad(node);
    // Runs before the parts are read, so that whatever asks for the owner from here on gets a real
    // player or none.
    checkOwnerIds();
    SLGameObject::load(node);
    // Every part is read, so the log names each that fails; one that fails fails the city.
    bool whole = true;
    // The comma puts both the log line and the flag under the one condition. Later parts are still
    // read after a failure, so on false the city may be partly filled from the save.
    const auto part = [&whole](bool loaded, const char* what) {
        if (!loaded) OCC::LogStream::writeLine("ERROR", what), whole = false;
    };
    part(Factors.load(node, Name), "SLCity::load() : CityFactors loading failed!!!");
    // An older save keeps the garrison among the armies' own, which are read after the cities.
    if (const Attr::AttributePtr& army = node.getAttribute("Army"); army && army->getType() == Attr::TYPE_OBJECT)
        part(m_world.forces().loadHeldArmy(SLArmyRef::garrison(Id), node), "SLCity::load() : SLArmy loading failed!!!");
    part(m_world.parts().load(Id, node), "SLCity::load() : the city's parts loading failed!!!");
    part(Politics->load(node), "SLCity::load() : SLCityPolitics loading failed!!!");
    const std::string flags = Attr::getStringValue(node.getStringAttribute("Flags", false), "");
    if (!flags.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(flags.c_str(), &end, 10);
        // The whole text must be a number: "12" is taken, "12x" is warned about and leaves Flags
        // as they were. Such a value does not fail the load.
        if (end && *end == '\0')
            Flags = uint32_t(value);
        else
            OCC::LogStream::writeLine("WARNING", "SLCity::load() : the city \"" + Name + "\" has the saved \"Flags\" \"" + flags +
                                                     "\", which is no number; they keep their value");
    }
    part(DailyQueue->load(node), "SLCity::load() : SLDailyProcessesQueue loading failed!!!");
    // The loaded commands need their city again, so agents and timers are joined to it here, after
    // the queue has been read.
    for (SLCityCommand* process : DailyQueue->findProcesses("SLCityAgent")) static_cast<SLCitySkillInfluenceCmd*>(process)->setCity(this);
    for (SLCityTimerCmd* timer : getTimers()) timer->setCity(this);
    // The build panel is told in either case, since the city's state may have changed even when a
    // part failed.
    m_world.buildPanel().cityChanged(Id);
    return whole;
}
