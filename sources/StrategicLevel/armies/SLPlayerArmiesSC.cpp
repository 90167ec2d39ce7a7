/** @file SLPlayerArmiesSC.cpp The player's army methods: the list of its armies, morale, new squads and its nation's templates. */
#include "StrategicLevel/armies/SLPlayerArmiesSC.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/script/CStrategicPlayerHoldingsSC.h"
#include "StrategicLevel/players/script/SLScriptValues.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Player objects hold the player's id: the player class finds the player, or null once it is gone.
SLPlayer* armyHolder(const LuaPlus::LuaObject& self)
{
    const CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance();
    // Null has two sources, a player class that does not exist yet and a player that is gone;
    // callers treat both alike.
    return players ? players->playerOf(self) : nullptr;
}

// One object serves all players, so m_addSquadsResult is shared between them. It is a
// function-local static because the registrations keep its address and need it to stay valid after
// registerArmyMethods returns.
SLPlayerArmiesSC& armyMethods()
{
    static SLPlayerArmiesSC methods;
    return methods;
}

// Callback given to addExtension by install. It adds the methods to the player's script class, so
// scripts call them on a player object although SLPlayerArmiesSC carries them out.
void registerArmyMethods(CStrategicPlayerSC& players)
{
    using M = SLPlayerArmiesSC;
    M* m = &armyMethods();
    addPlayerScriptMethod(players, "get_all_armies", m, &M::get_all_armies);
    addPlayerScriptMethod(players, "set_moral_armies", m, &M::set_moral_armies);
    addPlayerScriptMethod(players, "add_squads", m, &M::add_squads);
    addPlayerScriptMethod(players, "get_add_squads_result", m, &M::get_add_squads_result);
    addPlayerScriptMethod(players, "add_squad_cost_factor", m, &M::add_squad_cost_factor);
    addPlayerScriptMethod(players, "add_squads_cost_factor", m, &M::add_squads_cost_factor);
    addPlayerScriptMethod(players, "mul_squads_time_to_build", m, &M::mul_squads_time_to_build);
}

/// The nation's templates the player builds.
std::vector<SLSquadParams*> nationTemplates(const SLPlayer& player)
{
    std::vector<SLSquadParams*> found;
    // Without a squad manager the list stays empty, and the loops of the callers simply do
    // nothing.
    if (SLSquadManager* squads = SLSquadManager::getInstance()) squads->getTemplatesOfNation(player.getUnitsNation(), found);
    return found;
}

// Matches a whole piece exactly, including case; a part of a name does not count.
bool listed(const std::vector<std::string>& pieces, const std::string& name)
{
    return std::find(pieces.begin(), pieces.end(), name) != pieces.end();
}

/// A template's name up to its last "_" ("Rifles_N" → "Rifles"): the key of its display name.
std::string displayKey(const std::string& templateName)
{
    // Searches from the end, so "Rifles_Elite_N" keeps "Rifles_Elite". A name without "_" is used
    // whole.
    const size_t cut = templateName.rfind('_');
    return cut == std::string::npos ? templateName : templateName.substr(0, cut);
}

}  // namespace

void SLPlayerArmiesSC::install() { CStrategicPlayerHoldingsSC::addExtension(&registerArmyMethods); }

// Lists persons' armies first, then for each city its garrison and, if built, its fortification.
// Keys start at 0, so a Lua ipairs loop, which starts at 1, would miss the first entry. One person
// in the game and one fortified city give keys 0, 1 and 2.
LuaPlus::LuaObject SLPlayerArmiesSC::get_all_armies(Self self)
{
    LuaPlus::LuaObject list = slscript::newTable();
    const SLPlayer* player = armyHolder(self);
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // An unknown player yields an empty table rather than nil, so a script can still walk the
    // result.
    if (!player) return list;
    SLForcesFace& forces = SLForcesFace::get();
    int key = 0;
    for (int id : player->getPersons()) {
        const SLPerson* person = persons ? persons->getPerson(id) : nullptr;
        if (!person || !person->isInGame()) continue;
        LuaPlus::LuaObject army = forces.getArmyScriptObject(SLArmyRef::person(id));
        // The key advances only when an army was found, so a person without one leaves no gap.
        if (!army.isNil()) slscript::setAt(list, key++, army);
    }
    for (const std::string& name : player->getCityNames()) {
        const int cityId = SLCityFace::get().getCityIdByName(name);
        if (cityId < 0) continue;
        // A city without a garrison still takes its key.
        slscript::setAt(list, key++, forces.getArmyScriptObject(SLArmyRef::garrison(cityId)));
        if (SLFortificationsFace::get().isBuilt(cityId))
            slscript::setAt(list, key++, forces.getArmyScriptObject(SLArmyRef::fortification(cityId)));
    }
    return list;
}

void SLPlayerArmiesSC::set_moral_armies(Self self, float value, bool add)
{
    const SLPlayer* player = armyHolder(self);
    const SLArmiesManager* armies = SLArmiesManager::getInstance();
    if (!player || !armies) return;
    // Works on the armies the manager lists under the player's id, without going through their
    // script objects.
    for (SLArmy* army : armies->getArmiesOf(player->getId())) army->setMoral(value, add);
}

// Spreads new squads over the player's garrisons and built fortifications, starting with the army
// that has the fewest squads. The list alternates template and count, as in "Rifles_N, 3, Tanks_N,
// 2". Nothing is returned; the text describing the outcome waits in m_addSquadsResult for
// get_add_squads_result.
void SLPlayerArmiesSC::add_squads(Self self, std::string list)
{
    const SLPlayer* player = armyHolder(self);
    SLArmyLookup* lookup = SLArmyLookup::get();
    if (!player || !lookup || list.empty()) return;
    // Cleared only after the checks above, so a call they turn away leaves the previous text in
    // place.
    m_addSquadsResult.clear();

    // The field squads is a snapshot used only for sorting; the room in an army is worked out
    // later from its live count.
    struct Candidate {
        int squads;
        SLArmy* army;
        int cityId;
        bool fortification;
    };
    std::vector<Candidate> candidates;
    for (const std::string& name : player->getCityNames()) {
        const int cityId = SLCityFace::get().getCityIdByName(name);
        if (cityId < 0) continue;
        // The true asks for the garrison to be created if there is none yet, so a city that never
        // had one can still receive squads.
        if (SLArmy* garrison = lookup->findArmy(SLArmyRef::garrison(cityId), true))
            candidates.push_back({garrison->getSquadCount(), garrison, cityId, false});
        if (SLFortificationsFace::get().isBuilt(cityId))
            if (SLArmy* fort = lookup->findArmy(SLArmyRef::fortification(cityId), true))
                candidates.push_back({fort->getSquadCount(), fort, cityId, true});
    }
    // The counts are taken once, before anything is added; equals keep the city list's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.squads < b.squads; });

    const std::vector<std::string> pieces = SplitString(list, ", ");
    // An odd number of pieces means a template lacks its count; the whole list is refused before
    // any squad is made.
    if (pieces.size() % 2 != 0) return;
    // Declared outside the loop over pairs, so the next template goes on at the army where the
    // last one stopped. With room for 2 and 5 squads, "Rifles_N, 3, Tanks_N, 2" puts two Rifles in
    // the first army, then one Rifles and both Tanks in the second, which keeps room for 2.
    size_t cursor = 0;
    for (size_t pair = 0; pair < pieces.size(); pair += 2) {
        const std::string& type = pieces[pair];
        // Text that does not begin with a number gives 0, and the while loop then skips the pair,
        // as it does for a negative count.
        int count = std::atoi(pieces[pair + 1].c_str());
        while (count > 0) {
            // All armies are full. The message depends on whether anything was placed before, and
            // it replaces the text collected so far. Squads already made stay, and the remaining
            // pairs are dropped.
            if (cursor >= candidates.size()) {
                m_addSquadsResult = GetString(m_addSquadsResult.empty() ? "IDS_MSG_OnMyPlayerAddSquadsFailed" : "IDS_MSG_OnMyPlayerAddSquadsNotAll");
                return;
            }
            const Candidate& at = candidates[cursor];
            // Computed anew on each pass, since createSquad changes the count. It can be negative
            // when the limit was lowered below the present size, hence the test for <= 0.
            const int room = std::min(at.army->SquadsLimit, SLArmy::kMaxSquads) - at.army->getSquadCount();
            if (room <= 0) {
                ++cursor;
                continue;
            }
            const int wanted = std::min(room, count);
            int made = 0;
            for (int i = 0; i < wanted; ++i)
                if (at.army->createSquad(type)) ++made;
            // A template that makes no squad is not reported as placed; the pair's count is used up all the same.
            if (made < wanted)
                OCC::LogStream::writeLine("ERROR", "SLPlayerArmiesSC::add_squads: " + std::to_string(wanted - made) + " squads of \"" +
                                                       type + "\" could not be made");
            if (made > 0) {
                // A fortification is shown as the word for it followed directly by the city's
                // name, a garrison by the city's name alone.
                const std::wstring place = at.fortification ? GetString("IDS_Fortification") + GetString("IDS_" + SLCityFace::get().getCityName(at.cityId))
                                                            : GetString("IDS_" + SLCityFace::get().getCityName(at.cityId));
                if (!m_addSquadsResult.empty()) m_addSquadsResult += L", ";
                m_addSquadsResult += GetSpecString("IDS_MSG_OnMyPlayerAddSquads_Format", std::to_wstring(made),
                                                   GetString("IDS_" + displayKey(type)), place);
            }
            // Reduced by the squads tried, not by those made. The break then gives up the rest of
            // this pair, so a template that fails is not tried again in the following armies; the
            // next pair starts at the same army.
            count -= wanted;
            if (made < wanted) break;
        }
    }
    // Reached only when the armies did not run out; the joined entries become the first argument
    // of the closing message.
    m_addSquadsResult = GetSpecString("IDS_MSG_OnMyPlayerAddSquads", m_addSquadsResult, L"", L"");
}

// The text belongs to the last add_squads call, not to a particular player, so a script has to
// read it before the next such call. The player is only checked for existence.
std::wstring SLPlayerArmiesSC::get_add_squads_result(Self self) { return armyHolder(self) ? m_addSquadsResult : std::wstring(); }

void SLPlayerArmiesSC::add_squad_cost_factor(Self self, std::string type, float value)
{
    SLSquadManager* squads = SLSquadManager::getInstance();
    if (!armyHolder(self) || !squads) return;
    // The value is added, not multiplied: 1.0 raised twice by 0.2 gives 1.4. The template is
    // looked up by name in the shared manager, without regard to the player's nation.
    if (SLSquadParams* params = squads->getSquadParams(type)) params->CostFactor += value;
}

void SLPlayerArmiesSC::add_squads_cost_factor(Self self, float value, std::string types)
{
    const SLPlayer* player = armyHolder(self);
    if (!player) return;
    const std::vector<std::string> pieces = SplitString(types, ", ");
    // An empty types text selects all templates of the nation; otherwise the filter compares
    // SLType, not the template's name.
    for (SLSquadParams* params : nationTemplates(*player))
        if (types.empty() || listed(pieces, params->SLType)) params->CostFactor += value;
}

// Scales the build time of the nation's templates that pass both filters; an empty filter lets
// everything through.
void SLPlayerArmiesSC::mul_squads_time_to_build(Self self, float factor, std::string types, std::string prefixes)
{
    const SLPlayer* player = armyHolder(self);
    if (!player) return;
    const std::vector<std::string> typeList = SplitString(types, ", ");
    const std::vector<std::string> prefixList = SplitString(prefixes, ", ");
    for (SLSquadParams* params : nationTemplates(*player)) {
        if (!types.empty() && !listed(typeList, params->SLType)) continue;
        // Cuts at the first "_", unlike displayKey: "Rifles_Elite_N" gives "Rifles". Without "_",
        // find returns npos and substr keeps the whole name.
        const std::string prefix = params->name.substr(0, params->name.find('_'));
        if (!prefixes.empty() && !listed(prefixList, prefix)) continue;
        // The cast drops the fraction and the result is stored back, so calls build on each other:
        // 5 times 0.5 becomes 2, and a later factor of 2 gives 4, not 5.
        params->ProductionTime = int(float(params->ProductionTime) * factor);
    }
}
