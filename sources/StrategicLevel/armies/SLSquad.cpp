/** @file SLSquad.cpp A strategic squad's units: healed, rebuilt, counted and saved in the form the battles read. */
#include "StrategicLevel/armies/SLSquad.h"

#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/RecordFields.h"
#include "core/attr/Attr.h"
#include "core/diag/LogStream.h"

#include <algorithm>
#include <cstring>

namespace {

// The low bound is applied last, so it wins if the bounds ever cross.
float clampTo(float v, float low, float high) { return std::max(low, std::min(v, high)); }

// A key that yields no attribute counts as the wrong type, so callers treat absent and mistyped
// entries alike.
bool isType(const AttrHolder& node, const std::string& key, int type)
{
    const Attr::AttributePtr& a = node.getAttribute(key);
    return a && a->getType() == type;
}

}  // namespace

// Only these two come from the row; Moral, Ammo and Stamina keep the defaults of their
// declarations (1, 1 and 0).
SLUnitState::SLUnitState(const OIP::IAttribute* templateNode)
    : Health(slparams::getFloat(templateNode, "Health", 1.0f)),
      Experience(float(slparams::getInt(templateNode, "Experience", 0)))
{
}

// The ceiling is the caller's, usually the template's Health: 80 plus 30 under a maximum of 100
// gives 100. Zero is applied last, so a negative maximum still leaves 0.
void SLUnitState::setHealth(float value, float maximum, bool add) { Health = std::max(0.0f, std::min(add ? Health + value : value, maximum)); }
void SLUnitState::setExperience(float value, bool add) { Experience = clampTo(add ? Experience + value : value, 0.0f, 1.0f); }
void SLUnitState::setMoral(float value, bool add) { Moral = clampTo(add ? Moral + value : value, 0.0f, 1.0f); }

namespace {

// A unit's saved state in its stored order, packed or as the keys of its own node.
RecordFields unitStateFields(SLUnitState& state)
{
    // Packing and unpacking both go by this order, so moving or inserting a field would misread
    // the binary records already saved. The fields work on the state passed in, which must outlive
    // them.
    return RecordFields()
        .add("Health", state.Health)
        .add("Experience", state.Experience)
        .add("Moral", state.Moral)
        .add("Stamina", state.Stamina);
}

}  // namespace

// On loading, the stored entry's own type picks the form: an object is read whatever `binary`
// says, a packed record only when it is true. Each false return leaves the state as it was.
bool SLUnitState::serialize(const AttrHolder& parent, bool load, const std::string& key, bool binary)
{
    if (!load) {
        if (binary) parent.getBinaryAttribute(key, true)->setValue(unitStateFields(*this).pack());
        else unitStateFields(*this).writeKeyed(parent.getObjectAttribute(key, true));
        return true;
    }
    if (isType(parent, key, Attr::TYPE_BINARY)) {
        if (!binary) return false;
        // All four or none: a record cut short changes nothing.
        SLUnitState read = *this;
        RecordFields fields = unitStateFields(read);
        if (fields.unpack(parent.getBinaryAttribute(key, false)->getValue()) != int(fields.size())) return false;
        // A state that is no number would spread through the squad's strength and its army's value.
        if (fields.notFinite()) return false;
        *this = read;
        return true;
    }
    if (!isType(parent, key, Attr::TYPE_OBJECT)) return false;
    // A key the node does not hold reads as 0.
    SLUnitState read = *this;
    // The copy would otherwise pass the unit's present values off as loaded ones. Ammo is not
    // among the zeroed fields and keeps its value.
    read.Health = read.Experience = read.Moral = read.Stamina = 0.0f;
    RecordFields fields = unitStateFields(read);
    fields.readKeyed(parent.getObjectAttribute(key, false));
    if (fields.notFinite()) return false;
    *this = read;
    return true;
}

// The squad starts without units; createUnits or load fills it. The count must stay paired with
// the destructor's, because SLSquadManager::reset refuses to drop templates while it is above 0.
SLSquad::SLSquad(int squadId, SLSquadParams* templateParams) : id(squadId), params(templateParams) { ++liveCount; }

SLSquad::~SLSquad()
{
    clearUnits(true);
    --liveCount;
}

// Appends SquadSize units without the room check that addUnit makes, so it expects an empty squad:
// a full squad of 10 would become 20.
void SLSquad::createUnits()
{
    if (params->SquadSize <= 0) {
        OCC::LogStream::writeLine("ERROR", "Empty union: " + params->name);
        return;
    }
    for (int i = 0; i < params->SquadSize; ++i) unitStates.push_back(new SLUnitState(params->getNode()));
}

// The returned state stays the squad's property; null means the squad is already full.
SLUnitState* SLSquad::addUnit()
{
    if (getUnitCount() >= params->SquadSize) return nullptr;
    unitStates.push_back(new SLUnitState(params->getNode()));
    return unitStates.back();
}

// A state must be handed over only once, since clearUnits(true) deletes every entry of the list.
bool SLSquad::addUnitState(SLUnitState* state)
{
    if (!state || getUnitCount() >= params->SquadSize) return false;
    unitStates.push_back(state);
    return true;
}

void SLSquad::getUnits(std::vector<SLUnitState*>& out) const { out = unitStates; }

// Without `remove` the states are only forgotten, so the caller must already hold the pointers,
// for instance from getUnits, and delete them later.
void SLSquad::clearUnits(bool remove)
{
    if (remove)
        for (SLUnitState* u : unitStates) delete u;
    unitStates.clear();
}

// Finds the state by its address, not its values. Without `remove` the caller becomes its owner;
// when it is not found nothing is deleted.
bool SLSquad::removeUnit(SLUnitState* state, bool remove)
{
    const auto found = std::find(unitStates.begin(), unitStates.end(), state);
    if (found == unitStates.end()) return false;
    unitStates.erase(found);
    if (remove) delete state;
    return true;
}

bool SLSquad::removeUnitAt(int index, bool remove)
{
    if (index < 1 || index >= getUnitCount()) return false;
    // Taken before the erase, after which this index means the next unit or none.
    SLUnitState* state = unitStates[size_t(index)];
    unitStates.erase(unitStates.begin() + index);
    if (remove) delete state;
    return true;
}

// Deletes the dead, so pointers to them obtained earlier become invalid. It may take the first
// unit too and leave the squad empty.
int SLSquad::removeDeadUnits()
{
    int removed = 0;
    for (auto it = unitStates.begin(); it != unitStates.end();) {
        if ((*it)->isDead()) {
            delete *it;
            // The erase returns the next unit, hence the step forward only in the other branch;
            // stepping here as well would skip a unit.
            it = unitStates.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// A squad without units counts as destroyed too.
bool SLSquad::isDestroyed() const
{
    return std::none_of(unitStates.begin(), unitStates.end(), [](const SLUnitState* u) { return !u->isDead(); });
}

int SLSquad::getDeadUnitCount() const
{
    return int(std::count_if(unitStates.begin(), unitStates.end(), [](const SLUnitState* u) { return u->isDead(); }));
}

namespace {
// A squad without units averages 0: nothing to divide.
template <class F>
float mean(const std::vector<SLUnitState*>& units, F field)
{
    if (units.empty()) return 0.0f;
    float sum = 0.0f;
    for (const SLUnitState* u : units) sum += field(*u);
    return sum / float(units.size());
}
}  // namespace

// Dead units not yet removed still weigh in these averages.
float SLSquad::getAverageMorale() const { return mean(unitStates, [](const SLUnitState& u) { return u.Moral; }); }
float SLSquad::getAverageExperience() const { return mean(unitStates, [](const SLUnitState& u) { return u.Experience; }); }
float SLSquad::getAverageAmmo() const { return mean(unitStates, [](const SLUnitState& u) { return u.Ammo; }); }

// Missing units count as zero health: 5 units of 100 in a squad of 10 give 50, which
// getHealthRatio turns into 0.5 for a template Health of 100.
float SLSquad::getHealthPerFullSize() const
{
    if (params->SquadSize <= 0) return 0.0f;
    float sum = 0.0f;
    for (const SLUnitState* u : unitStates) sum += u->Health;
    return sum / float(params->SquadSize);
}

float SLSquad::getHealthRatio() const { return params->Health > 0.0f ? getHealthPerFullSize() / params->Health : 0.0f; }

void SLSquad::setMoral(float value, bool add)
{
    for (SLUnitState* u : unitStates) u->setMoral(value, add);
}

// Percent points of the 0..1 scale: 10 adds 0.1 to each unit, clamped unit by unit.
void SLSquad::addMoralPercent(float percent) { setMoral(percent * 0.01f, true); }

void SLSquad::scaleAmmo(float factor)
{
    // A negative factor empties the ammunition instead of turning it negative; nothing caps it
    // above.
    for (SLUnitState* u : unitStates) u->Ammo *= std::max(factor, 0.0f);
}

// The dead units stay in the list until removeDeadUnits takes them.
void SLSquad::killAllUnits()
{
    for (SLUnitState* u : unitStates) u->setHealth(0.0f, 1.0f, false);
}

bool SLSquad::isAtomic() const { return params->SLType == "air_atomic"; }

// With Health 100, ProductionTime 5 and 2 days a call, the rate is 40: a unit at 70 ends at 100,
// and progress runs 40, 80, 120. The third call adds a unit and drops the surplus 20. One call
// adds at most one unit, however many days it covers.
void SLSquad::replenish(int days)
{
    // A template without production time heals and rebuilds as in one day: there is no rate to divide by.
    const float full = params->Health;
    const float rate = full / float(std::max(params->ProductionTime, 1)) * float(days);
    // The test keeps a unit that stands above the template's Health from being pulled down to it.
    for (SLUnitState* u : unitStates)
        if (u->Health < full) u->Health = std::min(u->Health + rate, full);
    if (getUnitCount() < params->SquadSize) {
        progress += rate;
        if (progress >= full) {
            addUnit();
            progress = 0.0f;
        }
    }
}

// The units are keyed Unit0, Unit1 and so on without gaps, and load walks the same keys up to
// CountUnits. Ammo and the rebuilding progress are not written.
void SLSquad::store(const AttrHolder& node, bool binary) const
{
    node.getIntAttribute("Id", true)->setValue(id);
    node.getStringAttribute("Type", true)->setValue(params->name);
    node.getIntAttribute("CountUnits", true)->setValue(getUnitCount());
    for (size_t i = 0; i < unitStates.size(); ++i) unitStates[i]->serialize(node, false, "Unit" + std::to_string(i), binary);
}

// The saved Type is not read here, so the squad must already have been made with the right
// template. False means no node or, when rebuilding, a damaged unit; the readable units are kept
// even then.
bool SLSquad::load(const AttrHolder& node, bool rebuild)
{
    if (!node) return false;
    id = node.getIntAttribute("Id", true)->getValue();
    bool whole = true;
    if (rebuild) {
        clearUnits(true);
        const int count = isType(node, "CountUnits", Attr::TYPE_INTEGER) ? node.getIntAttribute("CountUnits", false)->getValue() : 0;
        for (int i = 0; i < count; ++i) {
            auto* state = new SLUnitState(params->getNode());
            const std::string key = "Unit" + std::to_string(i);
            if (state->serialize(node, true, key, true)) {
                unitStates.push_back(state);
                continue;
            }
            // The state never joined the list, so nobody else would delete it.
            delete state;
            // A unit missing from the record is dropped; one there that does not read (cut short, or a state that
            // is no number) damages the save.
            if (node.getAttribute(key)) {
                OCC::LogStream::writeLine("WARNING", "SLSquad::load: \"" + key + "\" of the squad " + std::to_string(id) + " does not read");
                whole = false;
            }
        }
    } else {
        // Matches units by position; one whose entry is absent or unreadable keeps its state, and
        // the result stays true.
        for (size_t i = 0; i < unitStates.size(); ++i) unitStates[i]->serialize(node, true, "Unit" + std::to_string(i), true);
    }
    // A record without the flag clears it.
    setFlag(Tactic, isType(node, "Tactic", Attr::TYPE_BOOLEAN) && node.getBoolAttribute("Tactic", false)->getValue());
    return whole;
}
