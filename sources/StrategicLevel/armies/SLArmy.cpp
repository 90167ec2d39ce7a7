/** @file SLArmy.cpp Armies: squads made, limited, healed, handed to garrisons, valued and saved. */
#include "StrategicLevel/armies/SLArmy.h"

#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/attr/Attr.h"
#include "core/maths/MathUtil.h"
#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The one slot behind SLArmyLookup::get and install. It is null until a lookup is installed and
// again after the manager's end, so distributeSquads and disband test it.
SLArmyLookup*& lookupSlot()
{
    static SLArmyLookup* lookup = nullptr;
    return lookup;
}

SLPlayer* ownerPlayer(int id)
{
    SLPlayersManager* players = SLPlayersManager::getInstance();
    return players && id >= 0 ? players->getPlayer(id) : nullptr;
}

// Counts names for the whole process, across all armies, and is not set back when armies are
// deleted or loaded.
int uniqCounter = 0;

std::string makeUniq()
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    unsigned n = unsigned(uniqCounter++);
    // The number is written in base 36 from its last digit forward: 35 gives "uz" and 36 gives
    // "u10". The test comes at the end so that 0 still yields a digit, "u0".
    do {
        text.insert(text.begin(), digits[n % 36]);
        n /= 36;
    } while (n);
    return "u" + text;
}

// Lets load tell a missing or differently typed attribute from a real one before it reads the
// value.
bool hasOfType(const AttrHolder& node, const char* key, int type)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == type;
}

}  // namespace

SLArmyLookup* SLArmyLookup::get() { return lookupSlot(); }
void SLArmyLookup::install(SLArmyLookup* lookup) { lookupSlot() = lookup; }

// ---- SLArmySquads

SLArmySquads::List SLArmySquads::getSquads(int group, unsigned char mask) const
{
    // An unfiltered call also returns a copy, so the caller may add or remove squads while walking
    // the result. A group number out of range is clamped, not refused.
    const List& all = groups[clampGroup(group)];
    if (!mask) return all;
    List out;
    for (SLSquad* s : all)
        if (s->hasFlag(mask)) out.push_back(s);
    return out;
}

bool SLArmySquads::contains(const SLSquad* squad, int group) const
{
    const List& list = groups[clampGroup(group)];
    return std::find(list.begin(), list.end(), squad) != list.end();
}

// Group 0 holds every squad, and each squad stands in exactly one more: 2 for planes, 1 for the
// rest. The squad's army is not set here; the caller does that. Null and a squad already listed
// are refused.
bool SLArmySquads::addSquad(SLSquad* squad)
{
    if (!squad || contains(squad, 0)) return false;
    groups[0].push_back(squad);
    groups[squad->getParams()->TableType == "plane" ? 2 : 1].push_back(squad);
    return true;
}

// Takes the squad out of all groups but does not delete it; whoever calls this must then delete it
// or hand it to another army.
void SLArmySquads::removeSquad(SLSquad* squad)
{
    if (!squad) return;
    for (List& g : groups) g.erase(std::remove(g.begin(), g.end(), squad), g.end());
}

// Only pointers are copied and duplicates are not looked for. Afterwards both collections name the
// same squads, so deleteAll may be called on just one of them.
void SLArmySquads::addAll(const SLArmySquads& other)
{
    for (int g = 0; g < kGroups; ++g) groups[g].insert(groups[g].end(), other.groups[g].begin(), other.groups[g].end());
}

void SLArmySquads::clear()
{
    for (List& g : groups) g.clear();
}

void SLArmySquads::deleteAll()
{
    // Group 0 alone is copied, since it names each squad once; going through the other groups as
    // well would delete squads twice. The lists are emptied first, so they hold no dangling
    // pointers while the squads are destroyed.
    const List all = groups[0];
    clear();
    for (SLSquad* s : all) delete s;
}

void SLArmySquads::removeDeadSquads()
{
    // The loop walks a copy because removeSquad changes groups[0] underneath it.
    const List all = groups[0];
    for (SLSquad* s : all) {
        s->removeDeadUnits();
        if (s->getUnitCount() == 0) {
            removeSquad(s);
            delete s;
        }
    }
}

// The first squad speaks for the whole collection; with no squads, or a first squad without an
// army, the answer is -1.
int SLArmySquads::getPlayerId() const
{
    if (groups[0].empty() || !groups[0].front()->getArmy()) return -1;
    return groups[0].front()->getArmy()->getPlayerId();
}

// The total includes the dead: 10 units with 3 dead give total 10, dead 3, living 7. Either
// pointer may be null.
int SLArmySquads::countUnits(unsigned char mask, int* dead, int* living) const
{
    int total = 0, deadCount = 0;
    for (const SLSquad* s : getSquads(0, mask)) {
        total += s->getUnitCount();
        deadCount += s->getDeadUnitCount();
    }
    if (dead) *dead = deadCount;
    if (living) *living = total - deadCount;
    return total;
}

int SLArmySquads::countLivingSquads(int group, unsigned char mask) const
{
    const List list = getSquads(group, mask);
    return int(std::count_if(list.begin(), list.end(), [](const SLSquad* s) { return !s->isDestroyed(); }));
}

int SLArmySquads::getValue(float* value) const
{
    float sum = 0.0f;
    for (const SLSquad* s : groups[0]) {
        const SLSquadParams& t = *s->getParams();
        const float n = float(s->getUnitCount());
        // Industry and science are turned into whole numbers per unit before they are multiplied
        // by the unit count, while people count a thousandth each and keep their fraction. Ten
        // units at industry 100, science 20, population 1000 and factor 1.5 are worth 1500 + 300 +
        // 15 = 1815.
        sum += n * float(SaturatedInt(float(t.IndustryCost) * t.CostFactor)) + n * float(SaturatedInt(float(t.ScienceCost) * t.CostFactor)) +
               float(t.PopulationCost) * n * t.CostFactor * 0.001f;
    }
    if (value) *value = sum;
    return size();
}

// Lists each owning army once, in the order its first squad appears; squads without an army are
// passed over.
void SLArmySquads::collectArmies(int group, std::vector<SLArmy*>& out) const
{
    out.clear();
    for (const SLSquad* squad : getGroup(group))
        if (SLArmy* owner = squad->getArmy(); owner && std::find(out.begin(), out.end(), owner) == out.end()) out.push_back(owner);
}

float SLArmySquads::getLostHeavyCost() const
{
    float sum = 0.0f;
    for (const SLSquad* s : groups[0]) {
        const SLSquadParams& t = *s->getParams();
        // Counts whole squads only: a destroyed one adds its total industry price once, and a
        // squad that merely lost some units adds nothing.
        if (s->isDestroyed() && (t.TableType == "artillery" || t.TableType == "tank"))
            sum += float(SaturatedInt(float(t.totalIndustryCost) * t.CostFactor));
    }
    return sum;
}

// Each dead unit adds its template's "ExperienceCost": 5 dead at 4 add 20. A template without the
// key adds nothing.
float SLArmySquads::getLossExperienceValue() const
{
    float sum = 0.0f;
    for (const SLSquad* s : groups[0])
        sum += float(s->getDeadUnitCount()) * float(slparams::getInt(s->getParams()->getNode(), "ExperienceCost", 0));
    return sum;
}

// Only group 0 is written, keyed by position. The other groups need no record, as addSquad sorts
// each squad again on load.
void SLArmySquads::store(const AttrHolder& node, bool binary) const
{
    for (size_t i = 0; i < groups[0].size(); ++i) groups[0][i]->store(node.getObjectAttribute("Squad" + std::to_string(i), true), binary);
}

bool SLArmySquads::load(const AttrHolder& node, bool create)
{
    // Without create, entries are matched to the existing squads by position, so the squads must
    // stand in the order they had when stored. A squad without an entry keeps its state, and the
    // result is true whatever the entries held.
    if (!create) {
        for (size_t i = 0; i < groups[0].size(); ++i) {
            const AttrHolder entry = node.getObjectAttribute("Squad" + std::to_string(i), false);
            if (entry) groups[0][i]->load(entry, false);
        }
        return true;
    }
    if (army) army->removeAllSquads();
    else deleteAll();
    SLSquadManager* manager = SLSquadManager::getInstance();
    // The attribute count bounds the numbers tried. A gap in the numbering is skipped and does not
    // end the loop.
    const int count = node.getAttributeCount();
    bool whole = true;  // every squad's record read; one that does not fails the army's load
    for (int i = 0; i < count; ++i) {
        const std::string key = "Squad" + std::to_string(i);
        const AttrHolder entry = node.getObjectAttribute(key, false);
        if (!entry) continue;
        const std::string type = Attr::getStringValue(entry.getStringAttribute("Type", false), "");
        if (type.empty()) continue;
        SLSquad* squad = manager ? manager->createSquad(type) : nullptr;
        if (!squad) {
            // The template is gone from this game's tables: the squad cannot come back, and says so.
            OCC::LogStream::writeLine("WARNING", "SLArmySquads::load: \"" + key + "\" names the unknown union \"" + type + "\"; it is left out");
            continue;
        }
        // A squad whose record fails still joins the army; only the result tells of it.
        if (!squad->load(entry, true)) whole = false;
        // The id is known only once the record has been read, so the manager hears of it after the
        // squad's load.
        manager->noteLoadedId(squad->getId());
        squad->setArmy(army);
        // This is the collection's own addSquad, which knows no limit: a saved army over its limit
        // comes back whole, and dailyUpdate cuts it down later.
        addSquad(squad);
    }
    return whole;
}

// ---- SLArmy

SLArmy::SLArmy(const SLArmyRef& holderRef) : SLUniq(makeUniq()), holder(holderRef) {}

SLArmy::~SLArmy()
{
    // The script objects must let go of the army before its squads are deleted, or a script could
    // still reach them.
    if (SLArmySC* scripts = SLArmySC::getInstance()) scripts->forgetArmy(this);
    squads.deleteAll();
}

// The limit is copied from the player at this moment and capped at kMaxSquads; a later change to
// the player's limit does not reach the army by itself. With an unknown player the old limit
// stays.
void SLArmy::setPlayer(int playerId)
{
    PlayerId = playerId;
    if (const SLPlayer* player = ownerPlayer(playerId)) SquadsLimit = std::min(player->ArmySquadsLimit, kMaxSquads);
}

// The place is looked up from the holder at each call, so a person's army moves with the person. A
// holder that is none or cannot be found gives a default Vector3.
Vector3 SLArmy::getPosition() const
{
    switch (holder.kind) {
    case SLArmyRef::Person: {
        SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPerson* person = persons ? persons->getPerson(holder.id) : nullptr;
        return person ? person->getPos() : Vector3();
    }
    case SLArmyRef::Garrison: return SLCityFace::get().getCityPos(holder.id);
    case SLArmyRef::Fortification: return SLFortificationsFace::get().getPos(holder.id);
    default: return Vector3();
    }
}

// The cap is applied again here because load takes SquadsLimit from the save without comparing it
// with kMaxSquads.
int SLArmy::getEffectiveLimit() const { return std::min(SquadsLimit, kMaxSquads); }

int SLArmy::getSizeClass() const
{
    const int n = getSquadCount();
    // The classes are 0 for an empty army, 1 for 1 to 15 squads, 2 for 16 to 30 and 3 from 31 up.
    return n == 0 ? 0 : n <= 15 ? 1 : n <= 30 ? 2 : 3;
}

void SLArmy::warnFull(const char* method) const
{
    OCC::LogStream::writeLine("WARNING", std::string("SLArmy::") + method + ": the army of " + holder.text() + " is full (" +
                                             std::to_string(getSquadCount()) + " of " + std::to_string(getEffectiveLimit()) +
                                             " squads); the squad stays where it was");
}

// On true the army owns the squad; on false the caller still does. Only a real squad is tested
// against the limit, so null is refused without a misleading warning about a full army.
bool SLArmy::addSquad(SLSquad* squad)
{
    if (squad && !canAddSquads(1)) {
        warnFull("addSquad");
        return false;
    }
    if (!squads.addSquad(squad)) return false;
    squad->setArmy(this);
    return true;
}

bool SLArmy::removeRandomSquad()
{
    // The test comes first because the draw below needs at least one squad to choose from.
    if (isEmpty()) return false;
    SLSquad* squad = squads.getGroup(0)[size_t(StrategicRandom::current().nextBelow(getSquadCount()))];
    squads.removeSquad(squad);
    delete squad;
    return true;
}

// Takes over the squad whatever happens: one the army refuses is deleted here. It must therefore
// be a newly created squad that nobody else holds. Its units are made only after it has joined the
// army.
SLSquad* SLArmy::adopt(SLSquad* squad)
{
    if (!squad) return nullptr;
    if (!addSquad(squad)) {
        delete squad;
        return nullptr;
    }
    squad->createUnits();
    return squad;
}

SLSquad* SLArmy::createSquad(const std::string& templateName)
{
    SLSquadManager* manager = SLSquadManager::getInstance();
    // Room is tested before the squad is made, so a full army gives one warning and no squad is
    // created only to be deleted. An unknown template passes through adopt as null.
    if (!canAddSquads(1)) {
        warnFull("createSquad");
        return nullptr;
    }
    if (!manager) return nullptr;
    return adopt(manager->createSquad(templateName));
}

// A full army, a missing manager and an army without a known player all give null without a
// warning, unlike createSquad.
SLSquad* SLArmy::createSquadOfType(const std::string& type, const std::string& nation, bool byTechnology)
{
    SLSquadManager* manager = SLSquadManager::getInstance();
    if (!canAddSquads(1) || !manager || !ownerPlayer(PlayerId)) return nullptr;
    return adopt(manager->createSquadOfType(type, nation, byTechnology));
}

// The text is a list parted by spaces, each item a template name with an optional count: "a|3 b"
// makes three squads of a and one of b. A count that is not a number reads as 0 and makes none; an
// item with more than two parts makes one squad of its first.
bool SLArmy::addSquads(const std::string& text, const std::string& context, bool force)
{
    bool result = true;
    for (const std::string& item : SplitString(text, " ")) {
        if (item.empty()) continue;
        const std::vector<std::string> parts = SplitString(item, "|");
        const std::string name = parts.empty() ? item : parts[0];
        const int count = parts.size() == 2 ? std::atoi(parts[1].c_str()) : 1;
        for (int i = 0; i < count; ++i) {
            // Without force a full army ends the work quietly with the result so far. With force
            // the loop goes on, and each squad that finds no room is logged and turns the result
            // false.
            if (!force && !canAddSquads(1)) return result;
            if (!createSquad(name)) {
                OCC::LogStream::writeLine("ERROR", context + " Cannot add this union to garrison: " + name);
                result = false;
            }
        }
    }
    return result;
}

void SLArmy::dailyUpdate(int days)
{
    // The count is taken once, before any squad is removed, so the number of removals stays fixed:
    // 20 squads with a limit of 18 lose two. Taking it again in the loop would stop the removal
    // too early.
    const int n = getSquadCount();
    for (SLSquad* s : squads.getGroup(0)) s->replenish(days);
    for (int i = 0; i < n - std::max(SquadsLimit, 0); ++i) removeRandomSquad();
}

int SLArmy::getDeadUnitCount() const
{
    int dead = 0;
    squads.countUnits(0, &dead);
    return dead;
}

// Each squad weighs the same however many units it has; the same holds for the average experience.
float SLArmy::getAverageMorale() const
{
    if (isEmpty()) return 0.0f;
    float sum = 0.0f;
    for (const SLSquad* s : squads.getGroup(0)) sum += s->getAverageMorale();
    return sum / float(getSquadCount());
}

float SLArmy::getAverageExperience() const
{
    if (isEmpty()) return 0.0f;
    float sum = 0.0f;
    for (const SLSquad* s : squads.getGroup(0)) sum += s->getAverageExperience();
    return sum / float(getSquadCount());
}

void SLArmy::setMoral(float value, bool add)
{
    for (SLSquad* s : squads.getGroup(0)) s->setMoral(value, add);
}

void SLArmy::addMoralPercent(float percent)
{
    for (SLSquad* s : squads.getGroup(0)) s->addMoralPercent(percent);
}

void SLArmy::applyAmmoFactor(float factor)
{
    for (SLSquad* s : squads.getGroup(0)) s->scaleAmmo(factor);
}

// The amount is divided, not given to each: 100 shared by 8 living units adds 12.5 to each. The
// living are gathered first because the share depends on their number; with none left the amount
// is lost.
void SLArmy::addExperience(float amount)
{
    std::vector<SLUnitState*> living;
    for (const SLSquad* s : squads.getGroup(0))
        for (SLUnitState* u : s->units())
            if (!u->isDead()) living.push_back(u);
    if (living.empty()) return;
    const float share = amount / float(living.size());
    for (SLUnitState* u : living) u->setExperience(share, true);
}

int SLArmy::countSquadsOfTableType(const std::string& type) const
{
    const auto& all = squads.getGroup(0);
    return int(std::count_if(all.begin(), all.end(), [&](const SLSquad* s) { return s->getParams()->TableType == type; }));
}

// Upper and lower case are treated alike, and an empty name matches nothing.
int SLArmy::countSquadsNamed(const std::string& name) const
{
    if (name.empty()) return 0;
    auto lower = [](std::string text) { return StringToLower(text); };
    const std::string wanted = lower(name);
    const auto& all = squads.getGroup(0);
    return int(std::count_if(all.begin(), all.end(), [&](const SLSquad* s) { return lower(s->getParams()->name) == wanted; }));
}

// Adds to the counts already in the map and does not clear it, so one map can gather several
// armies.
void SLArmy::countSquadsBySLType(std::map<std::string, int>& out) const
{
    for (const SLSquad* s : squads.getGroup(0)) ++out[s->getParams()->SLType];
}

// The player itself, its allies and a viewer whose relation is negative get the true figures.
// Others see both count and value multiplied: 10 squads worth 2000 at a factor of 1.5 appear as 15
// and 3000. The list may be any collection; only the player and the factor come from this army.
int SLArmy::getPowerForPlayer(const SLArmySquads& list, int viewer, float* value) const
{
    const int count = list.getValue(value);
    const int relation = SLRelationsFace::get().getRelationType(PlayerId, viewer);
    if (viewer == PlayerId || relation < 0 || relation == SLRelationsFace::Allies) return count;
    if (value) *value *= MisinformationFactor;
    return SaturatedInt(float(count) * MisinformationFactor);
}

// Gives the city whose fortification lends its guns, or -1. A garrison counts only while its city
// belongs to the army's own player; a fortification's army uses its own city without that test.
int SLArmy::supportingFortification() const
{
    int city = -1;
    if (holder.kind == SLArmyRef::Fortification) city = holder.id;
    else if (holder.kind == SLArmyRef::Garrison && SLCityFace::get().getCityOwner(holder.id) == PlayerId) city = holder.id;
    // A fortification still being built has no guns to lend.
    return city >= 0 && SLFortificationsFace::get().isBuilt(city) ? city : -1;
}

int SLArmy::getArtSupport() const
{
    const int city = supportingFortification();
    // Only whole points of the fortification's strength count: a bonus of 2 and a strength of 3.9
    // give 5.
    return ArtSupportBonus + (city >= 0 ? int(std::floor(SLFortificationsFace::get().getStrength(city))) : 0);
}

// The army's own bonus is spent first, and the fortification pays the rest. With a bonus of 2 and
// a strength of 4.5, using 5 leaves a bonus of 0 and a strength of 1.5. What neither can cover is
// dropped.
void SLArmy::useArtSupport(int amount)
{
    if (amount <= 0) {
        // Zero or a negative amount gives support back: -3 on a bonus of 2 makes 5.
        ArtSupportBonus = std::max(ArtSupportBonus - amount, 0);
        return;
    }
    const int own = std::min(std::max(ArtSupportBonus, 0), amount);
    ArtSupportBonus -= own;
    const int shortfall = amount - own;
    const int city = supportingFortification();
    if (shortfall <= 0 || city < 0) return;
    SLFortificationsFace& forts = SLFortificationsFace::get();
    forts.setStrength(city, std::max(forts.getStrength(city) - float(shortfall), 0.0f));
}

// Nearest city first. Squared distances are enough for the order, and the stable sort keeps
// equally distant cities in the order of their ids, so the result is the same on every call.
std::vector<int> SLArmy::citiesByDistance(bool ownOnly) const
{
    const SLCityFace& cities = SLCityFace::get();
    const Vector3 origin = getPosition();
    std::vector<std::pair<float, int>> found;
    for (int c = 0; c < cities.getCityCount(); ++c) {
        // An army without a player has no cities of its own, so for it ownOnly filters nothing and
        // every city qualifies.
        if (ownOnly && PlayerId != -1 && cities.getCityOwner(c) != PlayerId) continue;
        // A garrison must not be offered its own city, or it would hand its squads to itself. A
        // fortification's army may be offered the same city, whose garrison is a different army.
        if (holder.kind == SLArmyRef::Garrison && holder.id == c) continue;
        const Vector3 d = cities.getCityPos(c) - origin;
        found.emplace_back(d.x * d.x + d.y * d.y + d.z * d.z, c);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// Fills the nearest own garrisons one after another, each up to its limit. Squads left when all
// are full stay in this army, and nothing is deleted.
void SLArmy::distributeSquads(const std::vector<SLSquad*>& list)
{
    SLArmyLookup* lookup = SLArmyLookup::get();
    if (list.empty() || holder.isNone() || !lookup) return;
    size_t next = 0;
    for (int city : citiesByDistance(true)) {
        SLArmy* garrison = lookup->findArmy(SLArmyRef::garrison(city), true);
        if (!garrison || garrison == this) continue;
        int room = garrison->getEffectiveLimit() - garrison->getSquadCount();
        // A destroyed squad passed over takes no place in the city.
        while (room > 0 && next < list.size()) {
            SLSquad* squad = list[next++];
            // Each entry is used up even when skipped, so a squad that is destroyed or no longer
            // in this army cannot hold up the loop.
            if (!squads.contains(squad) || squad->isDestroyed()) continue;
            // The squad leaves this army before it enters the garrison, so it never stands in two.
            // room was counted beforehand, so the garrison does not refuse it for want of space; a
            // refused squad would belong to no army.
            squads.removeSquad(squad);
            garrison->addSquad(squad);
            --room;
        }
        if (next >= list.size()) return;
    }
}

void SLArmy::disbandRandomSquads(int n)
{
    // The draw works on a copy from which each pick is erased, so no squad is chosen twice and an
    // n above the squad count simply picks them all. The army itself changes only in
    // distributeSquads.
    SLArmySquads::List pool = squads.getGroup(0);
    std::vector<SLSquad*> picked;
    for (int i = 0; i < n && !pool.empty(); ++i) {
        const size_t at = size_t(StrategicRandom::current().nextBelow(int(pool.size())));
        picked.push_back(pool[at]);
        pool.erase(pool.begin() + long(at));
    }
    distributeSquads(picked);
}

// Works in two stages: squads move into the nearest own garrisons while there is room, then those
// left over are turned into city population and removed. Unlike distributeSquads it moves
// destroyed squads too, and it always ends with an empty army.
void SLArmy::disband()
{
    if (isEmpty()) return;
    if (SLArmyLookup* lookup = SLArmyLookup::get())
        for (int city : citiesByDistance(true)) {
            if (isEmpty()) return;
            SLArmy* garrison = lookup->findArmy(SLArmyRef::garrison(city), true);
            if (!garrison || garrison == this) continue;
            int room = garrison->getEffectiveLimit() - garrison->getSquadCount();
            while (room-- > 0 && !isEmpty()) {
                SLSquad* squad = squads.getGroup(0).front();
                squads.removeSquad(squad);
                // The squad goes straight into the garrison's collection, which neither tests the
                // limit nor sets the army. That is why room is counted above and setArmy follows.
                garrison->getSquads().addSquad(squad);
                squad->setArmy(garrison);
            }
        }
    if (isEmpty()) return;
    // No garrison had room: the soldiers go home to the nearest cities as their people.
    const SLPlayer* owner = ownerPlayer(PlayerId);
    if (!owner) {
        OCC::LogStream::writeLine("WARNING", "SLArmy::disband: the army " + holder.text() + " has no player; its " +
                                                 std::to_string(getSquadCount()) + " squads leave no people behind");
        removeAllSquads();
        return;
    }
    float sum = 0.0f;
    for (const SLSquad* s : squads.getGroup(0)) sum += GetSquadPopulationCost(*s->getParams(), owner);
    // At most four cities, whoever owns them, share the people. Dividing by the cities still to
    // come gives equal parts: 1000 people go as 1000/4, 750/3, 500/2 and 250/1, each 250. If a
    // call returns less than its part, the remainder is spread over the next cities; what is left
    // after the fourth is lost.
    int k = 4;
    for (int city : citiesByDistance(false)) {
        // The sum is a float and may not reach exactly 0 after the subtractions, so a tiny
        // remainder counts as none.
        if (k == 0 || std::fabs(sum) < 0.001f) break;
        sum -= SLPoliticsFace::get().addCityPopulation(city, sum / float(k));
        --k;
    }
    removeAllSquads();
}

void SLArmy::storePlaneSupport(const AttrHolder& node, const std::string& type) const
{
    std::vector<std::pair<std::string, int>> counts;
    for (const SLSquad* s : squads.getGroup(2)) {
        const SLSquadParams& t = *s->getParams();
        // A plane belongs to the type when either its SLType or the "Type" in its template's node
        // matches; it is skipped only if both differ.
        if (t.SLType != type && slparams::getString(t.getNode(), "Type") != type) continue;
        auto entry = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == t.name; });
        if (entry == counts.end()) entry = counts.insert(counts.end(), {t.name, 0});
        ++entry->second;
        OCC::LogStream::writeLine("MESSAGE", "Added to support: plane = " + t.name + ", squadType = " + t.SLType +
                                                 ", new count = " + std::to_string(entry->second));
    }
    // Each entry has the "name|count" form that addSquads reads, so three planes of one template
    // become a single "name|3". Entries follow the order in which the templates first appear in
    // the army.
    for (size_t i = 0; i < counts.size(); ++i)
        node.getStringAttribute("Plane" + std::to_string(i), true)->setValue(counts[i].first + "|" + std::to_string(counts[i].second));
}

namespace {

// The army's packed record in its stored order; the keyed form of older saves names the fields the same way.
RecordFields armyFields(float& misinformation, int& squadsLimit)
{
    // The order of the add calls is the layout of the packed record, so swapping them would
    // misread existing saves. The fields are bound by reference: unpacking writes into the
    // caller's variables, which must outlive the returned object.
    return RecordFields().add("MisinformationFactor", misinformation).add("SquadsLimit", squadsLimit);
}

}  // namespace

void SLArmy::store(const AttrHolder& parent, bool binary) const
{
    const AttrHolder node = parent.getObjectAttribute("Army", true);
    // armyFields takes references it may write to, which this const method cannot give to its
    // members, so copies are packed.
    float misinformation = MisinformationFactor;
    int limit = SquadsLimit;
    node.getBinaryAttribute("SLArmy", true)->setValue(armyFields(misinformation, limit).pack());
    node.getIntAttribute("ArtSupportBonus", true)->setValue(ArtSupportBonus);
    node.getIntAttribute("PlayerId", true)->setValue(PlayerId);
    node.getStringAttribute("SLUniq", true)->setValue(SLUniq);
    const AttrHolder planes = node.getObjectAttribute("PlaneSupport", true);
    storePlaneSupport(planes.getObjectAttribute("SupportBomber", true), "air_bomber");
    storePlaneSupport(planes.getObjectAttribute("SupportScout", true), "air_scout");
    storePlaneSupport(planes.getObjectAttribute("SupportFighter", true), "air_fighter");
    // Holds the fortification's share alone, as the army's own bonus has its attribute above. Like
    // "PlaneSupport" and "CountSquads", it is worked out from other data, and load does not read
    // it.
    node.getIntAttribute("SupportArt", true)->setValue(getArtSupport() - ArtSupportBonus);
    node.getIntAttribute("CountSquads", true)->setValue(getSquadCount());
    squads.store(node.getObjectAttribute("ArmySquads", true), binary);
}

bool SLArmy::load(const AttrHolder& parent, bool create)
{
    const AttrHolder node = parent ? parent.getObjectAttribute("Army", false) : AttrHolder();
    if (!node) return false;
    if (hasOfType(node, "SLArmy", Attr::TYPE_BINARY)) {
        // Both fields or neither: a record cut short leaves the two as they are.
        float misinformation = MisinformationFactor;
        int limit = SquadsLimit;
        RecordFields fields = armyFields(misinformation, limit);
        // The record is unpacked into locals first, and the members change only when every field
        // was read.
        if (fields.unpack(node.getBinaryAttribute("SLArmy", false)->getValue()) == int(fields.size()))
            MisinformationFactor = misinformation, SquadsLimit = limit;
        else
            OCC::LogStream::writeLine("WARNING", "SLArmy::load: \"SLArmy\" is not a whole record; the misinformation factor and the squad limit stay");
    } else {
        // The keyed form of older saves: a field without its key loads as 0.
        MisinformationFactor = 0.0f, SquadsLimit = 0;
        armyFields(MisinformationFactor, SquadsLimit).readKeyed(node);
    }
    // A limit below none lets the army hold no squad, as none does: it is taken as none, so the daily count of
    // squads over the limit stays an int's difference.
    if (SquadsLimit < 0) {
        OCC::LogStream::writeLine("WARNING", "SLArmy::load: \"SLArmy\" holds the squad limit " + std::to_string(SquadsLimit) + "; 0 is used");
        SquadsLimit = 0;
    }
    if (!std::isfinite(MisinformationFactor) || MisinformationFactor < 0.0f) {
        OCC::LogStream::writeLine("WARNING", "SLArmy::load: \"SLArmy\" holds a misinformation factor that is not a number of 0 or more; 1 is used");
        MisinformationFactor = 1.0f;
    }
    // A missing attribute is created by the call, so there is always one to read; a negative saved
    // bonus becomes 0.
    ArtSupportBonus = std::max(node.getIntAttribute("ArtSupportBonus", true)->getValue(), 0);
    const int playerId = hasOfType(node, "PlayerId", Attr::TYPE_INTEGER) ? node.getIntAttribute("PlayerId", false)->getValue() : -1;
    // PlayerId is set directly and not through setPlayer, which would replace the limit just read
    // with the player's current one. Without a saved player a garrison takes its city's owner, and
    // other armies keep the player they were raised with.
    if (playerId >= 0) PlayerId = playerId;
    else if (holder.kind == SLArmyRef::Garrison) PlayerId = SLCityFace::get().getCityOwner(holder.id);
    const AttrHolder list = node.getObjectAttribute("ArmySquads", false);
    // A save without "ArmySquads" is no failure; the squads then stay as they are. When the list
    // does fail, the fields read above keep their new values.
    if (list && !squads.load(list, create)) {
        OCC::LogStream::writeLine("WARNING", "SLArmy::load: a squad of \"ArmySquads\" does not read");
        return false;
    }
    return true;
}
