/** @file CPoliticSystem.cpp The relations table from its file, and a player's switches, hooks, notices and save. */
#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/politics/CPoliticSystem.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/Attr.h"
#include "core/attr/XmlValues.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/LuaCall.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The order follows politics::System less one, so id 3 (Monarchism) sits at index 2. The same
// spellings are matched against the relations file and build the text keys and the Lua hook names,
// so a renamed entry has to change in all of them.
const char* const kSystemNames[politics::kSystemCount] = {"Communism", "Fascism",   "Monarchism", "Oligarchism",
                                                          "Anarchism", "Socialism", "Democracy"};

// Refuses 0 as well, so an id that passes can index kSystemNames or the table after subtracting
// one.
bool isSystem(int id) { return id >= 1 && id <= politics::kSystemCount; }

// What another nation thinks of a switch: it likes a system it counts as Conformist.
constexpr float kLikedSwitch = 20.0f;
constexpr float kDislikedSwitch = -10.0f;

}  // namespace

// --- the relations table

bool PoliticalRelations::loadFile(const std::string& path)
{
    TiXmlDocument document;
    const TiXmlElement* all = LoadXmlDocument(path, document, true);
    return load(all, path);
}

bool PoliticalRelations::load(const TiXmlElement* all, const std::string& path)
{
    if (!all) {
        OCC::LogStream::writeLine("ERROR", "Can not init CPoliticSystem (<All> node not find): " + path);
        return false;
    }
    const TiXmlElement* relations = all->FirstChildElement("PoliticalRelations");
    if (!relations) {
        OCC::LogStream::writeLine("ERROR", "Cannot init CPoliticSystem (<PoliticalRelations> node not find): " + path);
        return false;
    }
    // The returns above come before this line, so a failed load leaves the cells as they were.
    // Filling them first gives every pair the file leaves out its default, and from here on
    // empty() is false even if no entry follows.
    m_cells.assign(politics::kSystemCount * politics::kSystemCount, politics::kConformists);
    for (const TiXmlElement* entry = relations->FirstChildElement("PoliticalSystem"); entry;
         entry = entry->NextSiblingElement("PoliticalSystem")) {
        const std::string rowName = LoadStringFromXml(entry, "PoliticalSystem", "");
        const int row = CPoliticSystem::getSystemId(rowName);
        if (row == 0) {
            OCC::LogStream::writeLine("WARNING", "PoliticalRelations::load: \"" + path + "\" describes \"" + rowName +
                                                     "\", which is no political system; it is skipped");
            continue;
        }
        const char* lists[] = {"Conformists", "Opportunists", "Dissidents"};
        // The position in lists is stored as the bloc number, so the three names must stay in the
        // order of politics::Faction.
        for (int faction = 0; faction < 3; ++faction)
            for (const std::string& name : SplitString(LoadStringFromXml(entry, lists[faction], ""), ";")) {
                const int column = CPoliticSystem::getSystemId(name);
                if (column == 0) {
                    // An empty piece names nothing, so it is passed over without a warning.
                    if (!name.empty())
                        OCC::LogStream::writeLine("WARNING", "PoliticalRelations::load: \"" + path + "\" lists \"" + name +
                                                                 "\" under " + rowName + "'s " + lists[faction] +
                                                                 ", which is no political system; it is skipped");
                    continue;
                }
                // Rows are the judging system, columns the judged one: Monarchism (3) listed under
                // Fascism (2) lands in cell 1 * 7 + 2 = 9.
                m_cells[(row - 1) * politics::kSystemCount + (column - 1)] = faction;
            }
    }
    return true;
}

int PoliticalRelations::cell(int row, int column) const
{
    // The -1 equals no politics::Faction value, so callers that compare the result with a bloc
    // simply find no match.
    if (m_cells.empty() || !isSystem(row) || !isSystem(column)) return -1;
    return m_cells[(row - 1) * politics::kSystemCount + (column - 1)];
}

// The set is added to and not cleared, so a caller that wants one bloc alone passes an empty one.
// A system of 0, as for a player without politics, matches no bloc and adds nothing.
void PoliticalRelations::collectBloc(int system, int faction, std::set<int>& out) const
{
    for (int n = 1; n <= politics::kSystemCount; ++n)
        if (n != system && cell(system, n) == faction) out.insert(n);
}

// --- a player's politics

CPoliticSystem::CPoliticSystem(SLCityWorld& world, int playerId, const PoliticalRelations& relations, int initial)
    : m_world(world), m_playerId(playerId), m_relations(relations)
{
    // Without the table nobody can say what a system thinks of the others: the player keeps none.
    if (m_relations.empty()) return;
    // An initial id outside 1..7 is ignored and leaves m_current at 0 with empty blocs. No notice
    // can appear from here, because m_attached is still false.
    setCurrentPolitics(initial, true);
    // Reading would fall back to 1.0 anyway, but store() writes only what the map holds, so this
    // puts all seven systems into the save.
    for (int id = 1; id <= politics::kSystemCount; ++id) m_personCostFactors[id] = 1.0f;
}

std::string CPoliticSystem::getSystemName(int id) { return isSystem(id) ? kSystemNames[id - 1] : "NeutralFaction"; }

// Reverses getSystemName by an exact, case-sensitive comparison; "NeutralFaction" is not in the
// list and so comes back as 0.
int CPoliticSystem::getSystemId(const std::string& name)
{
    for (int id = 1; id <= politics::kSystemCount; ++id)
        if (name == kSystemNames[id - 1]) return id;
    return 0;
}

int CPoliticSystem::getFactionId(const std::string& name)
{
    if (name == "Conformists") return politics::kConformists;
    if (name == "Opportunists") return politics::kOpportunists;
    return politics::kDissidents;
}

std::string CPoliticSystem::getFactionKeyName(int faction)
{
    switch (faction) {
    case politics::kConformists: return "Conformists";
    case politics::kOpportunists: return "Opportunists";
    case politics::kDissidents: return "Dissidents";
    default: return "";
    }
}

std::wstring CPoliticSystem::getLocalizedName(int id) { return GetString("IDS_" + getSystemName(id)); }

// The pointer leads into m_blocs, whose sets a switch clears and refills in place: a caller that
// keeps it sees the new blocs, and one that is iterating must not trigger a switch.
const std::set<int>* CPoliticSystem::getFactionSystems(int faction) const
{
    return faction >= 0 && faction < 3 ? &m_blocs[faction] : nullptr;
}

bool CPoliticSystem::isInFaction(int faction, int system) const
{
    // setCurrentPolitics leaves the current system out of all three sets, so it has to be
    // recognised here.
    if (faction == politics::kConformists && system == m_current) return true;
    const std::set<int>* bloc = getFactionSystems(faction);
    return bloc && bloc->count(system) != 0;
}

// A player that is not found or not yet prepared counts as not started, which keeps the bonus
// hooks, the panels and the relations out of a switch made during setup.
bool CPoliticSystem::isStarted() const
{
    const SLPlayer* player = m_world.playersFace().getPlayer(m_playerId);
    return player && player->isPrepared();
}

void CPoliticSystem::callBonusHook(int system, bool taking) const
{
    SLPlayer* player = m_world.playersFace().getPlayer(m_playerId);
    CStrategicPlayerSC* scripts = m_world.playerScripts();
    if (!player || !scripts) return;
    // A failing hook is logged by the call; the switch goes on, so the player never stays half-switched.
    ScriptMgr::CallLuaGlobal("sl_set_political_bonus_" + getSystemName(system), {scripts->createObject(player), taking});
}

// The order matters: the old bonus is withdrawn and both panels hear of the old and new ids first,
// then m_current and the blocs change, and only then do the steps run that read the new system.
// The notify flag governs the relations alone; the message depends on m_attached and m_loading.
void CPoliticSystem::setCurrentPolitics(int system, bool notify)
{
    // Returning on the current system keeps its bonus from being withdrawn and given again and the
    // relations from moving twice. load() sets m_current to 0 to get past this test.
    if (!isSystem(system) || system == m_current) return;
    // A loaded player's factors already hold its system's bonus: the hooks would give it twice.
    const bool started = isStarted() && !m_loading;
    const int old = m_current;
    if (started) callBonusHook(old, false);
    if (started) m_world.politicsGui().politicalSystemChanged(m_playerId, old, system);
    if (started) m_world.buildPanel().switchPoliticalHouses(m_playerId, old, system);
    // Must stand before changeRelations(), the new bonus hook, the message and the log line, all
    // of which read m_current.
    m_current = system;
    for (std::set<int>& bloc : m_blocs) bloc.clear();
    for (int n = 1; n <= politics::kSystemCount; ++n) {
        // The current system gets -1 and so enters no bloc.
        const int faction = n == m_current ? -1 : m_relations.cell(m_current, n);
        if (faction >= 0 && faction < 3) m_blocs[faction].insert(n);
    }
    if (started && notify) changeRelations();
    SLPlayer* player = m_world.playersFace().getPlayer(m_playerId);
    // The panel refresh and the message below wait for attach(), whereas the hooks and the
    // relations depend only on the player being started.
    if (m_attached && player && player->isMyPlayer()) m_world.politicsGui().updateLeftPanel();
    if (started) callBonusHook(m_current, true);
    // A loaded save restores the system it had: nothing new to tell the player.
    if (m_attached && !m_loading && player && !player->isRebel())
        m_world.politicsGui().postSystemMessage(m_playerId, player->getName(), getLocalizedName(m_current));
    // Runs for each accepted switch, including those made by the constructor and by load().
    writeLogLine();
}

// Judges the switch from the other side: what counts is whether the other nation's system regards
// the new one as Conformist, not how the new system regards theirs. The player itself, rebels and
// neutrals are left out.
void CPoliticSystem::changeRelations()
{
    const SLPlayersManager* players = m_world.players();
    CRelationsManager* relations = m_world.relations();
    const SLPoliticsManager* politics = m_world.politics();
    if (!players || !relations || !politics) return;
    for (int other = 0; other < players->getPlayerCount(); ++other) {
        const SLPlayer* p = players->getPlayer(other);
        if (other == m_playerId || !p || p->isRebel() || p->isNeutral()) continue;
        // A nation's own system counts as Conformist to it, so a nation that takes it is liked.
        const CPoliticSystem* theirs = politics->getSystem(other);
        // A nation without a politics object cannot like the switch, so it counts as disliking it
        // and the relation drops by 10.
        const bool liked = theirs && theirs->isInFaction(politics::kConformists, m_current);
        relations->addMutualRelationValue(m_playerId, other, liked ? kLikedSwitch : kDislikedSwitch);
    }
}

void CPoliticSystem::writeLogLine() const
{
    std::ostream& line = OCC::LogStream::beginEntry("MESSAGE");
    line << OCC::LogKey("Level") << "SL" << '\t' << OCC::LogKey("Day") << 0 << '\t' << OCC::LogKey("SubType") << "AI" << '\t'
         << OCC::LogKey("Player") << m_world.playersFace().getPlayerKey(m_playerId) << '\t' << OCC::LogKey("SLOperations")
         << "setCurrentPolitics" << '\t' << getSystemName(m_current);
    OCC::LogStream::endl(line);
}

// Catches up on the hook that a system chosen before the start did not get. Nothing here remembers
// that it ran, so a second call runs the hook again.
void CPoliticSystem::applyCurrentBonus()
{
    if (m_current != 0) callBonusHook(m_current, true);
}

float CPoliticSystem::getPersonCostFactor(int system) const
{
    const auto it = m_personCostFactors.find(system);
    return it == m_personCostFactors.end() ? 1.0f : it->second;
}

void CPoliticSystem::setPersonCostFactor(int system, float factor) { m_personCostFactors[system] = factor; }

float CPoliticSystem::getAverageCityDissent() const
{
    const SLPlayer* player = m_world.playersFace().getPlayer(m_playerId);
    const SLCityManager* cities = m_world.cities();
    if (!player || !cities) return 0.0f;
    float sum = 0.0f;
    int count = 0;
    // A name the manager does not know is left out of both the sum and the count, so it does not
    // pull the mean towards 0: found cities at 30 and 50 give 40.
    for (const std::string& name : player->getCityNames())
        if (SLCity* city = cities->getCity(name)) {
            sum += city->getPolitics().getDissentLevel();
            ++count;
        }
    return count ? sum / float(count) : 0.0f;
}

void CPoliticSystem::store(const AttrHolder& playerNode) const
{
    const AttrHolder node = playerNode.getObjectAttribute("CPoliticSystem", true);
    node.getIntAttribute("CurrentPolitics", true)->setValue(m_current);
    std::string text;
    // Holds the longest entry: 11 characters for the id, 47 for the largest negative float with
    // six decimals, two underscores and the terminator make 61.
    char buffer[64];
    // Writes id and factor in turn, in rising id order, for example "1_1.000000_2_0.500000_".
    for (const auto& [system, factor] : m_personCostFactors) {
        std::snprintf(buffer, sizeof buffer, "%d_%f_", system, double(factor));
        text += buffer;
    }
    node.getStringAttribute("PersonCostFactorMap", true)->setValue(text);
}

bool CPoliticSystem::load(const AttrHolder& playerNode)
{
    const AttrHolder node = playerNode.getObjectAttribute("CPoliticSystem", false);
    if (!node) return false;
    const Attr::IntPtr saved = node.getIntAttribute("CurrentPolitics", false);
    // A missing value reads as 0, and a saved 0 is handled alike: no warning, no switch, and the
    // system from the constructor stays.
    const int system = saved ? saved->getValue() : 0;
    if (saved && system != 0 && !isSystem(system))
        OCC::LogStream::writeLine("WARNING", "CPoliticSystem::load: the player \"" + m_world.playersFace().getPlayerKey(m_playerId) +
                                                 "\" has the saved \"CurrentPolitics\" " + std::to_string(system) +
                                                 ", which is no political system; it keeps " + getSystemName(m_current));
    if (isSystem(system)) {
        m_loading = true;
        // Without the reset, a saved system equal to the present one would return early from
        // setCurrentPolitics, with no rebuilt blocs and no log line.
        m_current = 0;
        setCurrentPolitics(system, false);
        // Has to be cleared again, or later switches would run without hooks and messages.
        m_loading = false;
    }
    const std::vector<std::string> pieces = SplitString(Attr::getStringValue(node.getStringAttribute("PersonCostFactorMap", false), ""), "_");
    // Pieces are read two at a time, id then factor; an empty or odd set changes no factor.
    // Entries overwrite id by id, so ids missing from the text keep the factor they had.
    if (!pieces.empty() && pieces.size() % 2 == 0)
        for (size_t i = 0; i < pieces.size(); i += 2)
            m_personCostFactors[std::atoi(pieces[i].c_str())] = float(StringToFloat(pieces[i + 1]));
    return true;
}
