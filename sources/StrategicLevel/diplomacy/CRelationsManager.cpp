/** @file CRelationsManager.cpp Relation records, levels, the change log, the start tables, the save tree and the relation Lua globals. */
#include "StrategicLevel/diplomacy/CRelationsManager.h"

#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>

#include <lua.hpp>

namespace {

using ScriptMgr::detail::argNumber;
using ScriptMgr::detail::argString;

// The leading decimal integer of a word after optional blanks and sign; 0 when there is none.
int leadingInt(const std::string& word) { return int(std::strtol(word.c_str(), nullptr, 10)); }

// Without a players manager the id is -1, for which the manager has no row, so callers can pass
// the result on untested.
int relationPlayerId(const std::string& name)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayerIdByName(name) : -1;
}

// The variable's four numbers as they stand; read per texel of the mini-map, so nothing is parsed or allocated.
Colour colourOf(const CVar* variable)
{
    if (!variable) return {};
    const float* f = variable->value.f;
    return {f[0], f[1], f[2], f[3]};
}

// --- the Lua globals; a name of no player makes each do nothing or answer 0.

int luaSetRelationType(lua_State* L)
{
    // A type name that is not recognised becomes Neutral, so a misspelled type makes the two
    // players neutral. delta is added to the value in both directions.
    const std::string a = argString(L, 1), b = argString(L, 2), type = argString(L, 3);
    const float delta = float(argNumber(L, 4));
    if (CRelationsManager* relations = CRelationsManager::getInstance())
        relations->setMutualRelationType(relationPlayerId(a), relationPlayerId(b), RelationTypeFromName(type), delta);
    return 0;
}

// Writes both directions, because the manager keeps a separate record for each player's view of
// the other.
int luaSetRelationValue(lua_State* L)
{
    const std::string a = argString(L, 1), b = argString(L, 2);
    const float value = float(argNumber(L, 3));
    if (CRelationsManager* relations = CRelationsManager::getInstance()) {
        const int ia = relationPlayerId(a), ib = relationPlayerId(b);
        relations->setRelationValue(ia, ib, value);
        relations->setRelationValue(ib, ia, value);
    }
    return 0;
}

// Reads only the first player's record towards the second. The two directions can differ, so the
// order of the names matters.
int luaGetRelationValue(lua_State* L)
{
    const std::string a = argString(L, 1), b = argString(L, 2);
    const CRelationsManager* relations = CRelationsManager::getInstance();
    const CRelationsManager::Relation* r = relations ? relations->getRelation(relationPlayerId(a), relationPlayerId(b)) : nullptr;
    lua_pushnumber(L, r ? r->Value : 0.0);
    return 1;
}

// Adds to both directions. If the two values differed before, they still differ by the same amount
// afterwards.
int luaAddRelationValue(lua_State* L)
{
    const std::string a = argString(L, 1), b = argString(L, 2);
    const float delta = float(argNumber(L, 3));
    if (CRelationsManager* relations = CRelationsManager::getInstance()) {
        const int ia = relationPlayerId(a), ib = relationPlayerId(b);
        relations->addRelationValue(ia, ib, delta);
        relations->addRelationValue(ib, ia, delta);
    }
    return 0;
}

int luaAddRelationValueWithAll(lua_State* L)
{
    const std::string a = argString(L, 1);
    const float delta = float(argNumber(L, 2));
    if (CRelationsManager* relations = CRelationsManager::getInstance()) relations->addRelationValueWithAll(relationPlayerId(a), delta);
    return 0;
}

int luaAddRelationValueByType(lua_State* L)
{
    const std::string a = argString(L, 1), type = argString(L, 2);
    const float delta = float(argNumber(L, 3));
    CRelationsManager* relations = CRelationsManager::getInstance();
    if (!relations) return 0;
    const int id = relationPlayerId(a);
    // The players are collected before any value changes. The lookup leaves out dead, neutral and
    // rebel players, so those keep their values.
    std::vector<int> found;
    relations->getPlayersWithRelation(id, RelationTypeFromName(type), found, nullptr);
    for (int other : found) {
        relations->addRelationValue(id, other, delta);
        relations->addRelationValue(other, id, delta);
    }
    return 0;
}

// The names of the players in the listed relations to the player, "|"-separated, in the order of the types.
std::string nationsByRelations(int id, const std::string& types)
{
    const CRelationsManager* relations = CRelationsManager::getInstance();
    std::string text;
    if (!relations) return text;
    // Types are handled in the order given, so "Opponents|Allies" lists enemies first. An unknown
    // type name is read as Neutral, and a type named twice lists its players twice.
    for (const std::string& type : SplitString(types, "|")) {
        std::vector<int> found;
        relations->getPlayersWithRelation(id, RelationTypeFromName(type), found, nullptr);
        for (int other : found) text += DiplomacyPlayerKey(other) + "|";
    }
    // Each key was added with a bar after it: "A|B|" becomes "A|B". The test matters because
    // pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

// Takes the player's id, not a name as the value functions do. An empty type list answers nil,
// while a list that matches nobody answers an empty string.
int luaGetNationsByRelations(lua_State* L)
{
    const int id = int(argNumber(L, 1));
    const std::string types = argString(L, 2);
    if (types.empty()) {
        lua_pushnil(L);
        return 1;
    }
    const std::string text = nationsByRelations(id, types);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int luaGetNationsTableByRelations(lua_State* L)
{
    const int id = int(argNumber(L, 1));
    const std::string types = argString(L, 2);
    lua_newtable(L);
    // Keys run from 1 without gaps, as Lua arrays expect. lua_rawset takes key and value off the
    // stack, so the table is on top again after each pass and is what gets returned.
    int key = 1;
    for (const std::string& name : SplitString(nationsByRelations(id, types), "|")) {
        lua_pushnumber(L, key++);
        lua_pushlstring(L, name.data(), name.size());
        lua_rawset(L, -3);
    }
    return 1;
}

// Each body gets its own instantiation, giving a plain function pointer for the table below. The
// lambda captures nothing because Body is a template argument; that is what lets it be passed as a
// callback.
template <int (*Body)(lua_State*)>
int guardedRelationGlobal(lua_State* L)
{
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

// The order must match kRelationGlobalBodies entry by entry. The count passed on registration is
// taken from this table, so a new global needs an entry in both.
const char* const kRelationGlobals[] = {
    "sl_set_relation_type",          "sl_set_relation_value",         "sl_get_relation_value",
    "sl_add_relation_value",         "sl_add_relation_value_with_all", "sl_add_relation_value_by_type",
    "sl_get_nations_by_relations",   "sl_get_nations_table_by_relations",
};

const sldiplomacy::LuaGlobalBody kRelationGlobalBodies[] = {
    guardedRelationGlobal<luaSetRelationType>,         guardedRelationGlobal<luaSetRelationValue>,
    guardedRelationGlobal<luaGetRelationValue>,        guardedRelationGlobal<luaAddRelationValue>,
    guardedRelationGlobal<luaAddRelationValueWithAll>, guardedRelationGlobal<luaAddRelationValueByType>,
    guardedRelationGlobal<luaGetNationsByRelations>,   guardedRelationGlobal<luaGetNationsTableByRelations>,
};

}  // namespace

// The match is exact and case-sensitive. "allies", an empty text or any other word gives Neutral,
// so a caller can't tell a typing error from a real Neutral.
int RelationTypeFromName(const std::string& name)
{
    if (name == "Allies") return SLRelationsFace::Allies;
    if (name == "Opponents") return SLRelationsFace::Opponents;
    if (name == "Protectorate") return SLRelationsFace::Protectorate;
    return SLRelationsFace::Neutral;
}

// Numbers outside the known types, such as the -1 that getRelationType gives for a missing record,
// are also written as "Neutral".
const char* RelationTypeToName(int type)
{
    switch (type) {
    case SLRelationsFace::Opponents: return "Opponents";
    case SLRelationsFace::Allies: return "Allies";
    case SLRelationsFace::Protectorate: return "Protectorate";
    default: return "Neutral";
    }
}

std::string DiplomacyPlayerKey(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayerKey(id) : std::string();
}

// An id without a player is not special, so false does not prove that the player exists.
bool IsSpecialPlayer(int id)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* player = players ? players->getPlayer(id) : nullptr;
    return player && (player->isNeutral() || player->isRebel());
}

CRelationsManager::CRelationsManager()
{
    SLRelationsFace::install(this);
    registerLuaGlobals();
    parseLevels();
}

CRelationsManager::~CRelationsManager()
{
    // Gives up the face only while it is still the installed one, so a manager installed later is
    // not disconnected.
    if (&SLRelationsFace::get() == this) SLRelationsFace::install(nullptr);
    removeLuaGlobals();
}

// Rebuilds the list from the config variable. "Good 20 60,Best 61 100" gives two levels; further
// words in an entry are ignored, and since words are split at blanks a level's name is a single
// word. The order of the entries counts in getRelationLevelName.
void CRelationsManager::parseLevels()
{
    m_levels.clear();
    const std::string text = slcvars::sl_diplomacyRelationLevels ? slcvars::sl_diplomacyRelationLevels->getString() : std::string();
    for (const std::string& entry : SplitString(text, ",")) {
        const std::vector<std::string> words = SplitString(entry, " ");
        if (words.size() < 3) {
            std::string shown;
            for (const std::string& word : words) shown += (shown.empty() ? "" : " ") + word;
            // A level without both bounds would name a range nobody meant.
            OCC::LogStream::writeLine("WARNING", "CRelationsManager: the relation level \"" + shown +
                                                     "\" of sl_diplomacyRelationLevels has no name, minimum and maximum; it is left out");
            continue;
        }
        // Bounds that are not numbers become 0, and nothing checks that the minimum is below the
        // maximum; a level with swapped bounds contains no value.
        m_levels.push_back({words[0], leadingInt(words[1]), leadingInt(words[2])});
    }
}

void CRelationsManager::registerLuaGlobals()
{
    m_globalsRegistered = sldiplomacy::RegisterLuaGlobals(kRelationGlobals, kRelationGlobalBodies, std::size(kRelationGlobals));
}

void CRelationsManager::removeLuaGlobals()
{
    // The names are removed only if registration reported success, and the flag is cleared so a
    // second call does nothing.
    if (m_globalsRegistered) sldiplomacy::RemoveLuaGlobals(kRelationGlobals, std::size(kRelationGlobals));
    m_globalsRegistered = false;
}

// Linear search; null for an unknown id. The pointer leads into m_rows and must not be kept across
// addPlayer or removePlayer.
CRelationsManager::PlayerRelations* CRelationsManager::findRow(int id)
{
    for (PlayerRelations& row : m_rows)
        if (row.id == id) return &row;
    return nullptr;
}

const CRelationsManager::PlayerRelations* CRelationsManager::findRow(int id) const
{
    // Shares the search with the non-const version. The cast is harmless because that search
    // writes nothing, and the result is const again.
    return const_cast<CRelationsManager*>(this)->findRow(id);
}

// Keeps the table complete in both directions: each existing row gains an entry for the new
// player, and the new row gains one for each existing player. An id already present is ignored, so
// its relations are not reset.
void CRelationsManager::addPlayer(int id, int initialType)
{
    if (findRow(id)) return;
    // The new row is added before the loop, which then only extends the rows' entries and not
    // m_rows itself, so the references it uses stay valid.
    m_rows.push_back({id, {}});
    Relation start;
    start.Type = initialType;
    for (PlayerRelations& row : m_rows) {
        row.entries.push_back({id, start});
        m_rows.back().entries.push_back({row.id, start});
    }
}

// Removes the player's own row and then the entry about the player in each remaining row, so no
// one-sided record stays behind. An unknown id changes nothing.
void CRelationsManager::removePlayer(int id)
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [id](const PlayerRelations& r) { return r.id == id; }), m_rows.end());
    for (PlayerRelations& row : m_rows)
        row.entries.erase(std::remove_if(row.entries.begin(), row.entries.end(), [id](const Entry& e) { return e.other == id; }),
                          row.entries.end());
}

// The record is directional: a's relation towards b, not the reverse. Null when either is unknown.
CRelationsManager::Relation* CRelationsManager::getRelation(int a, int b)
{
    PlayerRelations* row = findRow(a);
    if (!row) return nullptr;
    for (Entry& entry : row->entries)
        if (entry.other == b) return &entry.relation;
    return nullptr;
}

const CRelationsManager::Relation* CRelationsManager::getRelation(int a, int b) const
{
    return const_cast<CRelationsManager*>(this)->getRelation(a, b);
}

// -1 means there is no record, which callers must tell apart from the real types.
int CRelationsManager::getRelationType(int a, int b) const
{
    const Relation* r = getRelation(a, b);
    return r ? r->Type : -1;
}

// Changes one direction only; setMutualRelationType calls it twice. It is also the place where the
// time counter restarts, even when the new type equals the old.
void CRelationsManager::setRelationType(int a, int b, int type, float delta)
{
    // A player's relation to itself can't be set to anything but Allies, whatever was asked.
    if (a == b) type = Allies;
    if (!findRow(a)) return;
    if (Relation* r = getRelation(a, b)) {
        // A copy, not a reference: the record is overwritten below, while the sound test and the
        // log need the old type and value.
        const Relation before = *r;
        // Until the start tables are in, the previous type is set equal to the new one, so a
        // starting relation does not look like a change that happened in play.
        r->PrevType = m_initialised ? before.Type : type;
        r->Type = type;
        r->Value += delta;
        r->ChangingTime = 0;
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        // Only a real change to Opponents in the local player's own row plays the sound. A mutual
        // change makes two calls, but only one has the local player as a, so it sounds once,
        // whichever side declared the war.
        if (type == Opponents && before.Type != Opponents && players && players->getMyPlayerId() == a && a >= 0)
            SLDiplomacyGuiFace::get().playSound("DeclareWar");
        logChange(a, b, before, *r);
    }
    notifyChanged();
}

// Replaces the value instead of adding to it and leaves type and counters alone. A relation to
// oneself is ignored.
void CRelationsManager::setRelationValue(int a, int b, float value)
{
    if (a == b || !findRow(a)) return;
    if (Relation* r = getRelation(a, b)) {
        const Relation before = *r;
        r->Value = value;
        logChange(a, b, before, *r);
    }
    notifyChanged();
}

// Unlike setRelationValue, it requests no new border highlight. The value is not clamped, so
// repeated additions may leave every configured level.
void CRelationsManager::addRelationValue(int a, int b, float delta)
{
    if (a == b) return;
    Relation* r = getRelation(a, b);
    if (!r) return;
    const Relation before = *r;
    r->Value += delta;
    logChange(a, b, before, *r);
}

void CRelationsManager::setMutualRelationType(int a, int b, int type, float delta)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* pa = players ? players->getPlayer(a) : nullptr;
    const SLPlayer* pb = players ? players->getPlayer(b) : nullptr;
    // A relation with a neutral player can't become war or alliance: the type is forced to Neutral
    // in both directions, though delta still applies. setRelationType itself has no such guard.
    if ((pa && pa->isNeutral()) || (pb && pb->isNeutral())) type = Neutral;
    setRelationType(a, b, type, delta);
    setRelationType(b, a, type, delta);
}

void CRelationsManager::setMutualRelationValue(int a, int b, float value)
{
    setRelationValue(a, b, value);
    setRelationValue(b, a, value);
}

void CRelationsManager::addMutualRelationValue(int a, int b, float delta)
{
    addRelationValue(a, b, delta);
    addRelationValue(b, a, delta);
}

void CRelationsManager::addRelationValueWithAll(int playerId, float value)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Walks the ids from 0 to the player count. The player's own id needs no test here, because
    // addRelationValue ignores equal ids.
    for (int id = 0; players && id < players->getPlayerCount(); ++id) {
        const SLPlayer* p = players->getPlayer(id);
        if (p->isRebel() || p->isNeutral()) continue;
        addRelationValue(playerId, id, value);
        addRelationValue(id, playerId, value);
    }
}

// Adds a bound of the level to the current value; it does not move the value into the level. With
// "Good 20 60" and useMinimum, a value of 5 becomes 25. An unknown level changes nothing.
void CRelationsManager::addMutualRelationValueByLevel(int a, int b, const std::string& level, bool useMinimum)
{
    const RelationLevel* found = findRelationLevel(level);
    if (!found) return;
    const float delta = float(useMinimum ? found->min : found->max);
    addRelationValue(a, b, delta);
    addRelationValue(b, a, delta);
}

// Appends to out without clearing it, so one vector can collect several types. Nothing is added
// when a is unknown, neutral or a rebel.
void CRelationsManager::getPlayersWithRelation(int a, int type, std::vector<int>& out, const std::vector<int>* exclusions) const
{
    const PlayerRelations* row = findRow(a);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!row || !players || IsSpecialPlayer(a)) return;
    out.reserve(out.size() + row->entries.size());
    for (const Entry& entry : row->entries) {
        if (entry.other == a || entry.relation.Type != type) continue;
        const SLPlayer* b = players->getPlayer(entry.other);
        // Entries of dead players stay in the rows, so they have to be filtered here, together
        // with the neutral and rebel players.
        if (!b || !b->isAlive() || b->isNeutral() || b->isRebel()) continue;
        if (exclusions && std::find(exclusions->begin(), exclusions->end(), entry.other) != exclusions->end()) continue;
        out.push_back(entry.other);
    }
}

std::vector<int> CRelationsManager::getPlayersWithRelation(int player, int type) const
{
    std::vector<int> out;
    getPlayersWithRelation(player, type, out, nullptr);
    return out;
}

Colour CRelationsManager::getRelationColor(int a, int b) const
{
    PROFILE_SCOPE("CRelationsManager::getRelationColor");
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* pb = players ? players->getPlayer(b) : nullptr;
    // An unknown player is drawn like the pseudo players rather than read from a record that is not there.
    if (!pb || pb->isRebel() || pb->isNeutral()) return colourOf(slcvars::sl_relationColorOther);
    // Uses a's view of b. A Protectorate relation, or no relation at all, falls through to the
    // same colour as the neutral and rebel players.
    const Relation* r = getRelation(a, b);
    if (r && r->Type == Allies) return colourOf(slcvars::sl_relationColorAllies);
    if (r && r->Type == Opponents) return colourOf(slcvars::sl_relationColorEnemies);
    if (r && r->Type == Neutral) return colourOf(slcvars::sl_relationColorPeace);
    return colourOf(slcvars::sl_relationColorOther);
}

const CRelationsManager::RelationLevel* CRelationsManager::findRelationLevel(const std::string& name) const
{
    for (const RelationLevel& level : m_levels)
        if (level.name == name) return &level;
    return nullptr;
}

// For an unknown name min and max keep what they held, so the caller must set them beforehand.
void CRelationsManager::getRelationLevelRange(const std::string& name, float& min, float& max) const
{
    if (const RelationLevel* level = findRelationLevel(name)) {
        min = float(level->min);
        max = float(level->max);
    }
}

// Both bounds are inclusive and the first match wins: with "A 0 10,B 10 20" a value of 10 is "A".
// A fraction between whole-number levels, such as 10.5 for "A 0 10,B 11 20", belongs to none and
// gives an empty text.
std::string CRelationsManager::getRelationLevelName(float value) const
{
    for (const RelationLevel& level : m_levels)
        if (double(level.min) <= value && value <= double(level.max)) return level.name;
    return {};
}

// Each entry is followed by ", ", the last one included. An unknown player gives an empty text.
std::string CRelationsManager::describeRelations(int a) const
{
    std::string text;
    const PlayerRelations* row = findRow(a);
    if (!row) return text;
    for (const Entry& entry : row->entries)
        if (entry.other != a) text += DiplomacyPlayerKey(entry.other) + " " + RelationTypeToName(entry.relation.Type) + ", ";
    return text;
}

void CRelationsManager::initFromTables(const OIP::IAttribute* types, const OIP::IAttribute* values)
{
    // Without the type table the value table is not read either.
    if (!types) {
        OCC::LogStream::writeLine("WARNING", "CRelationsManager::initFromTables: no table of start relations; every relation stays Neutral");
        return;
    }
    // Shared by both tables: row names are the players whose view it is, cell names the players
    // viewed, and apply stores one cell. An unknown name costs only its own cells and a warning
    // each.
    auto walk = [](const OIP::IAttribute* table, auto&& apply) {
        for (uint32_t i = 0; i < table->childCount(); ++i) {
            const OIP::IAttribute* row = table->childAt(i);
            const int a = relationPlayerId(row->name().c_str());
            for (uint32_t j = 0; j < row->childCount(); ++j) {
                const OIP::IAttribute* cell = row->childAt(j);
                // The "Key" cell is a column of the row and not a player, so it is passed over
                // without a warning.
                if (std::string(cell->name().c_str()) == "Key") continue;
                const int b = relationPlayerId(cell->name().c_str());
                if (a < 0 || b < 0)
                    OCC::LogStream::writeLine("WARNING", std::string("CRelationsManager::initFromTables: \"") + table->name().c_str() +
                                                             "\" names no player in " + row->name().c_str() + "." +
                                                             cell->name().c_str() + "; it is skipped");
                else apply(a, b, cell);
            }
        }
    };
    // Goes through setRelationType one direction at a time, so the tables may start two players
    // with different views of each other. The delta of 0 leaves the values alone.
    walk(types, [this](int a, int b, const OIP::IAttribute* cell) {
        const std::string value = cell->valueText();
        setRelationType(a, b, RelationTypeFromName(value.empty() ? "Neutral" : value), 0.0f);
    });
    if (!values) return;
    walk(values, [this](int a, int b, const OIP::IAttribute* cell) { setRelationValue(a, b, float(leadingInt(cell->valueText()))); });
    // From now on setRelationType records the real previous type.
    m_initialised = true;
}

// ChangingTime counts downwards from the 0 set at the last type change: after three calls it is
// -3.
void CRelationsManager::dailyUpdate()
{
    for (PlayerRelations& row : m_rows)
        for (Entry& entry : row.entries) --entry.relation.ChangingTime;
}

void CRelationsManager::logChange(int a, int b, const Relation& before, const Relation& after) const
{
    std::string type = RelationTypeToName(before.Type);
    if (before.Type != after.Type) type += std::string(" -> ") + RelationTypeToName(after.Type);
    // The cast cuts the fraction off. From 10 to 12.5 the text is "12 (+2.5)"; a change smaller
    // than 0.01 is left out, so a pure type change shows the bare value.
    std::string value = std::to_string(int(after.Value));
    const float change = after.Value - before.Value;
    // Only the plus sign is added by hand, since a negative number brings its own minus.
    if (std::fabs(change) >= 0.01f) value += std::string(" (") + (change > 0 ? "+" : "") + FloatToStringFixed(change, 1) + ")";
    AILogLine("AI", DiplomacyPlayerKey(a), "", "").key("SLParams", "Relations").plain(DiplomacyPlayerKey(b)).plain(type).plain(value).write();
}

void CRelationsManager::notifyChanged() const
{
    SLZoneBorders* borders = SLZoneBorders::getInstance();
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    // Before the local player is known there is no viewpoint from which to highlight borders, so
    // changes made that early request nothing.
    if (!borders || !players || players->getMyPlayerId() == -1) return;
    borders->requestHighlight();
    if (CStrategicMap* map = CStrategicMap::getInstance()) map->setFlag(2, true);
}

// Writes each direction as its own cell, named by the ids as decimal text: three players give six
// cells. load reads the same names, so the two must change together.
void CRelationsManager::save(const AttrHolder& parent) const
{
    const AttrHolder node = parent.getObjectAttribute("CRelationsManager", true);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    for (int p = 0; players && p < players->getPlayerCount(); ++p) {
        const AttrHolder row = node.getObjectAttribute(std::to_string(p), true);
        for (int q = 0; q < players->getPlayerCount(); ++q) {
            // A player's relation to itself is not saved, and load skips such a record.
            const Relation* r = q != p ? getRelation(p, q) : nullptr;
            if (!r) continue;
            const AttrHolder cell = row.getObjectAttribute(std::to_string(q), true);
            cell.getIntAttribute("Type", true)->setValue(r->Type);
            cell.getIntAttribute("PrevType", true)->setValue(r->PrevType);
            cell.getIntAttribute("ChangingTime", true)->setValue(r->ChangingTime);
            cell.getFloatAttribute("Value", true)->setValue(r->Value);
        }
    }
}

// Fills the records that already exist and creates none, so the players must have been added
// first. It writes the fields directly, without setRelationType, so no sound is played, nothing is
// logged and the saved PrevType and ChangingTime survive.
bool CRelationsManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent.getObjectAttribute("CRelationsManager", false);
    if (!node) return false;
    auto readInt = [](const AttrHolder& cell, const char* name, int& out) {
        // A field that is missing or of another type becomes 0 and does not keep the running
        // game's value.
        if (const Attr::AttributePtr& a = cell.getAttribute(name); a && a->getType() == Attr::TYPE_INTEGER)
            out = cell.getIntAttribute(name, false)->getValue();
        else out = 0;
    };
    // Every pair of players is in every save: one missing would keep the running game's relation.
    std::set<std::pair<int, int>> read;
    for (const auto& [rowName, rowAttr] : node) {
        const AttrHolder row = AttrHolder::fromAttribute(rowAttr);
        const int a = std::atoi(rowName.c_str());
        for (const auto& [cellName, cellAttr] : row) {
            const AttrHolder cell = AttrHolder::fromAttribute(cellAttr);
            const int b = std::atoi(cellName.c_str());
            Relation* r = cell ? getRelation(a, b) : nullptr;
            if (!r || a == b) {
                OCC::LogStream::writeLine("WARNING", "CRelationsManager::load: no relation of " + rowName + " towards " + cellName +
                                                         "; the saved record is skipped");
                continue;
            }
            // A set of pairs, so a pair that appears twice in the save is counted once and can't
            // hide a missing one.
            read.emplace(a, b);
            readInt(cell, "Type", r->Type);
            readInt(cell, "PrevType", r->PrevType);
            readInt(cell, "ChangingTime", r->ChangingTime);
            const Attr::AttributePtr& value = cell.getAttribute("Value");
            r->Value = value && value->getType() == Attr::TYPE_FLOAT ? cell.getFloatAttribute("Value", false)->getValue() : 0.0f;
            const SLPlayersManager* players = SLPlayersManager::getInstance();
            const SLPlayer* pa = players ? players->getPlayer(a) : nullptr;
            const SLPlayer* pb = players ? players->getPlayer(b) : nullptr;
            // Applies the same rule as setMutualRelationType, so a save can't bring in a war or
            // alliance with a neutral player.
            if ((pa && pa->isNeutral()) || (pb && pb->isNeutral())) r->Type = r->PrevType = Neutral;
        }
    }
    // Counts directed pairs without the players' entries about themselves, to match what save
    // writes: 6 for three players.
    size_t pairs = 0;
    for (const PlayerRelations& row : m_rows)
        for (const Entry& entry : row.entries) pairs += entry.other != row.id ? 1 : 0;
    if (read.size() < pairs) {
        OCC::LogStream::writeLine("WARNING", "CRelationsManager::load: the save holds " + std::to_string(read.size()) + " of the " +
                                                 std::to_string(pairs) + " relations");
        // The records read so far stay applied; false tells the caller that the rest still hold
        // the values from before the load.
        return false;
    }
    return true;
}
