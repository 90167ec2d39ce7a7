/** @file SLArmiesManager.cpp The armies of persons and garrisons: made on demand, updated with their players' days, saved. */
#include "StrategicLevel/armies/SLArmiesManager.h"

#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/armies/SLPlayerArmiesSC.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"

namespace {

// These prefixes are a save format. store joins one to the holder's id and refOfName takes the
// name apart again, so a changed prefix makes the entries of earlier saves unreadable. A kind
// without a prefix gives an empty text.
const char* kindName(SLArmyRef::Kind kind)
{
    switch (kind) {
    case SLArmyRef::Person: return "Person_";
    case SLArmyRef::Garrison: return "Garrison_";
    case SLArmyRef::Fortification: return "Fortification_";
    default: return "";
    }
}

// "Person_3" → person 3; none for any other name.
SLArmyRef refOfName(const std::string& name)
{
    for (SLArmyRef::Kind kind : {SLArmyRef::Person, SLArmyRef::Garrison, SLArmyRef::Fortification}) {
        const std::string prefix = kindName(kind);
        // A bare prefix such as "Person_" is refused here, because the digit test below would let
        // an empty text through and std::stoi throws on one.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) continue;
        const std::string digits = name.substr(prefix.size());
        // Six digits at most keep std::stoi within an int, and the digit test also refuses a sign:
        // "Garrison_12" gives city 12, while "Garrison_-1" and "Garrison_1234567" give none.
        if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return {};
        return {kind, std::stoi(digits)};
    }
    return {};
}

}  // namespace

SLArmiesManager::SLArmiesManager(const OIP::IAttribute* gameParams) : m_squads(std::make_unique<SLSquadManager>(gameParams))
{
    m_squads->loadTemplates();
    // Armies reach Lua only when there is a Lua: a campaign run without scripts has no army objects.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // An SLArmySC that already exists is used as it is and m_ownScriptClass stays null, so the
    // destructor takes down only a script class made here.
    if (!SLArmySC::getInstance() && scripts && scripts->getState()) m_ownScriptClass = std::make_unique<SLArmySC>();
    SLForcesFace::install(this);
    SLArmiesFace::install(this);
    SLArmyLookup::install(this);
    SLPlayerArmiesSC::install();
}

// Each face is withdrawn only while it still points at this manager, so one installed later by
// another object stays in place.
SLArmiesManager::~SLArmiesManager()
{
    if (&SLForcesFace::get() == this) SLForcesFace::install(nullptr);
    if (&SLArmiesFace::get() == this) SLArmiesFace::install(nullptr);
    if (SLArmyLookup::get() == this) SLArmyLookup::install(nullptr);
    m_armies.clear();  // before the templates the squads point at
    // The script class goes after the armies, since every SLArmy destructor asks SLArmySC to
    // forget its objects.
    m_ownScriptClass.reset();
    m_squads.reset();
}

// An army already in the map is returned without looking at its holder again, so the army of a
// person who has since died is still found. The tests on the holder guard only the raising of a
// new one. The map owns the army, and the pointer holds until removeArmy, a load or the manager's
// end.
SLArmy* SLArmiesManager::findArmy(const SLArmyRef& ref, bool create)
{
    const auto found = m_armies.find(keyOf(ref));
    if (found != m_armies.end()) return found->second.get();
    if (!create || ref.isNone()) return nullptr;
    int player = -1;
    if (ref.kind == SLArmyRef::Person) {
        SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(ref.id) : nullptr;
        if (!person || person->isDead()) {
            OCC::LogStream::writeLine("WARNING", "SLArmiesManager: no army is raised for " + ref.text() +
                                                     (person ? ", who is dead" : ", who does not exist"));
            return nullptr;
        }
        // A person without a player still gets an army, under player -1; setPlayer then finds no
        // player and leaves the squad limit as it was.
        player = person->getPlayer() ? person->getPlayer()->getId() : -1;
    } else {
        if (ref.id < 0 || ref.id >= SLCityFace::get().getCityCount()) {
            OCC::LogStream::writeLine("WARNING", "SLArmiesManager: no army is raised for " + ref.text() + ", which names no city");
            return nullptr;
        }
        player = SLCityFace::get().getCityOwner(ref.id);
    }
    auto army = std::make_unique<SLArmy>(ref);
    army->setPlayer(player);
    return (m_armies[keyOf(ref)] = std::move(army)).get();
}

void SLArmiesManager::removeArmy(const SLArmyRef& ref) { m_armies.erase(keyOf(ref)); }

// Nothing is raised just to be disbanded. The emptied army stays in the map, unlike after
// removeArmy.
void SLArmiesManager::disbandPersonArmy(int personId)
{
    if (SLArmy* army = findArmy(SLArmyRef::person(personId), false)) army->disband();
}

int SLArmiesManager::loseRandomSquads(int personId, float share)
{
    SLArmy* army = findArmy(SLArmyRef::person(personId), false);
    if (!army) return 0;
    // The product is cut to a whole number: 7 squads at a share of 0.5 lose 3, and a share too
    // small for one squad loses none.
    const int lost = int(float(army->getSquadCount()) * share);
    int done = 0;
    while (done < lost && army->removeRandomSquad()) ++done;
    return done;
}

const SLArmy* SLArmiesManager::find(const SLArmyRef& ref) const
{
    const auto found = m_armies.find(keyOf(ref));
    return found == m_armies.end() ? nullptr : found->second.get();
}

bool SLArmiesManager::hasArmy(const SLArmyRef& army) const { return find(army) != nullptr; }

LuaPlus::LuaObject SLArmiesManager::getArmyScriptObject(const SLArmyRef& army)
{
    SLArmySC* scripts = SLArmySC::getInstance();
    if (!scripts) return LuaPlus::LuaObject();
    // Armies are raised on demand: a city always has room for one, a person only with an army profession.
    bool raise = army.kind != SLArmyRef::Person;
    if (!raise) {
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(army.id) : nullptr;
        raise = person && person->wantsArmy() && !person->isDead();
    }
    // When raise is false this still finds an army made earlier, so a person who no longer wants
    // one keeps the script object.
    SLArmy* found = findArmy(army, raise);
    return found ? scripts->objectOf(found) : LuaPlus::LuaObject();
}

int SLArmiesManager::getSquadCount(const SLArmyRef& army) const
{
    const SLArmy* a = find(army);
    return a ? a->getSquadCount() : 0;
}

int SLArmiesManager::getSquadLimit(const SLArmyRef& army) const
{
    const SLArmy* a = find(army);
    return a ? a->SquadsLimit : 0;
}

int SLArmiesManager::getArmyPlayer(const SLArmyRef& army) const
{
    const SLArmy* a = find(army);
    return a ? a->getPlayerId() : -1;
}

// Without replenish the whole day is skipped, which includes the removal of squads over the limit
// in SLArmy::dailyUpdate.
void SLArmiesManager::dailyUpdate(int playerId, bool replenish)
{
    if (!replenish) return;
    for (auto& [key, army] : m_armies)
        if (army->getPlayerId() == playerId) army->dailyUpdate(1);
}

std::vector<SLArmy*> SLArmiesManager::getArmiesOf(int playerId) const
{
    std::vector<SLArmy*> found;
    for (const auto& [key, army] : m_armies)
        if (army->getPlayerId() == playerId) found.push_back(army.get());
    return found;
}

SLArmy* SLArmiesManager::findArmyByName(int playerId, const std::string& name) const
{
    for (SLArmy* army : getArmiesOf(playerId))
        if (army->SLUniq == name) return army;
    return nullptr;
}

// power is set anew and not added to, so a player without armies gets 0 squads and power 0. These
// are the true figures; the misinformation factor is applied only in SLArmy::getPowerForPlayer.
int SLArmiesManager::armiesSize(int playerId, float& power) const
{
    power = 0.0f;
    int squads = 0;
    for (const auto& [key, army] : m_armies) {
        if (army->getPlayerId() != playerId) continue;
        float value = 0.0f;
        squads += army->getSquads().getValue(&value);
        power += value;
    }
    return squads;
}

void SLArmiesManager::store(const AttrHolder& parent, bool everyArmy) const
{
    m_squads->storeParams(parent);
    const AttrHolder node = parent.getObjectAttribute("SLArmies", true);
    for (const auto& [key, army] : m_armies) {
        const SLArmyRef& holder = army->getHolder();
        // With holders keeping their armies, persons' and garrisons' armies are skipped here
        // because storeHeldArmy writes them into the holders' nodes. Fortifications' armies are
        // written in either layout.
        if (!everyArmy && m_holdersKeepArmies && holder.kind != SLArmyRef::Fortification) continue;
        army->store(node.getObjectAttribute(kindName(holder.kind) + std::to_string(holder.id), true), true);
    }
}

bool SLArmiesManager::storeHeldArmy(const SLArmyRef& ref, const AttrHolder& holderNode) const
{
    const SLArmy* army = find(ref);
    if (!army || !holderNode) return false;
    army->store(holderNode, true);
    return true;
}

bool SLArmiesManager::loadHeldArmy(const SLArmyRef& ref, const AttrHolder& holderNode)
{
    SLArmy* army = findArmy(ref, true);
    if (!army) return false;
    // The key is noted before the army is read, so even an army that fails to load here counts as
    // brought by its holder and is not read again from "SLArmies".
    m_loadedByHolder.insert(keyOf(ref));
    return army->load(holderNode, true);
}

// This has to run before any loadHeldArmy, as it would otherwise delete the armies just read. The
// prices are read here too, so they are in place before the first squad is created.
void SLArmiesManager::beginLoad(const AttrHolder& parent)
{
    m_armies.clear();
    m_loadedByHolder.clear();
    m_squads->loadParams(parent);
    m_loadBegun = true;
}

bool SLArmiesManager::load(const AttrHolder& parent)
{
    const AttrHolder node = parent ? parent.getObjectAttribute("SLArmies", false) : AttrHolder();
    const bool begun = m_loadBegun;
    // The flag and the set of held keys are both used up before the first return, so a load that
    // ends early leaves nothing behind for the next one.
    m_loadBegun = false;
    std::set<Key> held;
    held.swap(m_loadedByHolder);
    if (!node) return false;
    // Without beginLoad, keys left by loadHeldArmy count for nothing: those armies are deleted
    // here and read from "SLArmies" like the others.
    if (!begun) {
        m_armies.clear();
        held.clear();
        m_squads->loadParams(parent);
    }
    bool whole = true;
    for (const auto& [childName, child] : node) {
        if (!child) continue;
        const SLArmyRef ref = refOfName(childName);
        // Its holder's node brought it already: that one stands.
        if (!ref.isNone() && held.count(keyOf(ref))) continue;
        const AttrHolder entry = AttrHolder::fromAttribute(child);
        SLArmy* army = ref.isNone() || !entry ? nullptr : findArmy(ref, true);
        if (!army) {
            OCC::LogStream::writeLine("WARNING", "SLArmiesManager::load: \"SLArmies\" / \"" + childName +
                                                     "\" names no army holder; its squads are left out");
            // A person the scripts removed, or who is dead, raises no army: that one is left out. A name of no
            // holder at all, or of no city, is a damaged save.
            if (ref.isNone() || !entry || ref.kind != SLArmyRef::Person) whole = false;
            continue;
        }
        // A failed entry does not stop the loop. Its army stays in the map with whatever was read,
        // and the caller learns of it through the result.
        if (!army->load(entry, true)) {
            OCC::LogStream::writeLine("WARNING", "SLArmiesManager::load: \"SLArmies\" / \"" + childName + "\" holds no \"Army\"");
            whole = false;
        }
    }
    return whole;
}
