/** @file SLArmySC.cpp The army's script methods: each looks up its army and forwards, or answers neutrally without one. */
#include "StrategicLevel/armies/SLArmySC.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "core/maths/MathUtil.h"

#include <algorithm>

// Binds the army methods to the names scripts call and carries each call through to SLArmy. A
// method first turns its Lua object into an army with armyOf, then either forwards the arguments
// or works on the squad list directly, as add_squads_from_army and get_industry_cost do. The
// handle table m_handles is the only state shown here: objectOf takes handles from it, armyOf
// resolves them, and forgetArmy cuts them off when an army is deleted. No army pointer is kept
// between calls, so each call resolves its object afresh.
SLArmySC::SLArmySC()
{
    registerMethod("add_squads", this, &SLArmySC::add_squads);
    registerMethod("remove_rnd_squad", this, &SLArmySC::remove_rnd_squad);
    registerMethod("remove_all_squads", this, &SLArmySC::remove_all_squads);
    registerMethod("can_add_squads", this, &SLArmySC::can_add_squads);
    registerMethod("how_many_squads_can_add", this, &SLArmySC::how_many_squads_can_add);
    registerMethod("is_empty", this, &SLArmySC::is_empty);
    registerMethod("is_full", this, &SLArmySC::is_full);
    registerMethod("get_count_units", this, &SLArmySC::get_count_units);
    registerMethod("get_count_squads", this, &SLArmySC::get_count_squads);
    registerMethod("get_squads_count", this, &SLArmySC::get_squads_count);
    registerMethod("add_squad", this, &SLArmySC::add_squad);
    registerMethod("set_squad_moral", this, &SLArmySC::set_squad_moral);
    registerMethod("add_squads_moral", this, &SLArmySC::add_squads_moral);
    registerMethod("add_art_support_bonus", this, &SLArmySC::add_art_support_bonus);
    registerMethod("apply_ammo_factor", this, &SLArmySC::apply_ammo_factor);
    registerMethod("set_misinformation_factor", this, &SLArmySC::set_misinformation_factor);
    registerMethod("get_misinformation_factor", this, &SLArmySC::get_misinformation_factor);
    registerMethod("set_squads_limit", this, &SLArmySC::set_squads_limit);
    registerMethod("add_squads_from_army", this, &SLArmySC::add_squads_from_army);
    registerMethod("disband", this, &SLArmySC::disband);
    registerMethod("disband_random_squads", this, &SLArmySC::disband_random_squads);
    registerMethod("get_industry_cost", this, &SLArmySC::get_industry_cost);
}

SLArmySC::~SLArmySC() = default;

LuaPlus::LuaObject SLArmySC::objectOf(SLArmy* army)
{
    // Null goes straight to createObject, so no handle is ever requested for an army that does not
    // exist.
    if (!army) return createObject(nullptr);
    return createObject(m_handles.handleOf(army));
}

SLArmy* SLArmySC::armyOf(const LuaPlus::LuaObject& self) const
{
    if (self.isNil()) return nullptr;
    // What the Lua object carries is a handle, not an SLArmy address. It must be resolved through
    // m_handles and never cast to an army, because the handle can outlive the army.
    return m_handles.objectOf(ScriptMgr::getObjectPtr(self));
}

void SLArmySC::forgetArmy(SLArmy* army)
{
    m_handles.forget(army);
}

// Returns how many squads really joined, taken from the squad count before and after. The bool of
// addSquads only tells whether all of them could be made: if three are asked for and two fit into
// an army of 10, the answer is 12 - 10 = 2.
int SLArmySC::add_squads(LuaPlus::LuaObject self, std::string text, std::string context)
{
    SLArmy* army = armyOf(self);
    if (!army) return 0;
    const int before = army->getSquadCount();
    army->addSquads(text, context, false);
    return army->getSquadCount() - before;
}

bool SLArmySC::remove_rnd_squad(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    return army && army->removeRandomSquad();
}

void SLArmySC::remove_all_squads(LuaPlus::LuaObject self)
{
    if (SLArmy* army = armyOf(self)) army->removeAllSquads();
}

bool SLArmySC::can_add_squads(LuaPlus::LuaObject self, int n)
{
    SLArmy* army = armyOf(self);
    // The test is inclusive: with 48 squads and an effective limit of 50, n = 2 passes and n = 3
    // does not.
    return army && army->canAddSquads(n);
}

int SLArmySC::how_many_squads_can_add(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    // Counted against the constant kMaxSquads, so 42 squads give 50 - 42 = 8.
    return army ? SLArmy::kMaxSquads - army->getSquadCount() : 0;
}

bool SLArmySC::is_empty(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    return !army || army->isEmpty();
}

bool SLArmySC::is_full(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    return army && army->getSquadCount() >= SLArmy::kMaxSquads;
}

int SLArmySC::get_count_units(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    return army ? army->getUnitCount() : 0;
}

int SLArmySC::get_count_squads(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    return army ? army->getSquadCount() : 0;
}

// Counts only the squads of one TableType, unlike get_count_squads, which counts them all.
int SLArmySC::get_squads_count(LuaPlus::LuaObject self, std::string tableType)
{
    SLArmy* army = armyOf(self);
    return army ? army->countSquadsOfTableType(tableType) : 0;
}

bool SLArmySC::add_squad(LuaPlus::LuaObject self, std::string templateName)
{
    SLArmy* army = armyOf(self);
    // createSquad's pointer serves as the success flag; the squad itself stays owned by the army,
    // and the script gets only true or false.
    return army && army->createSquad(templateName);
}

void SLArmySC::set_squad_moral(LuaPlus::LuaObject self, double value, bool add)
{
    if (SLArmy* army = armyOf(self)) army->setMoral(float(value), add);
}

void SLArmySC::add_squads_moral(LuaPlus::LuaObject self, double percent)
{
    if (SLArmy* army = armyOf(self)) army->addMoralPercent(float(percent));
}

void SLArmySC::add_art_support_bonus(LuaPlus::LuaObject self, int delta)
{
    if (SLArmy* army = armyOf(self)) army->addArtSupportBonus(delta);
}

void SLArmySC::apply_ammo_factor(LuaPlus::LuaObject self, double factor)
{
    if (SLArmy* army = armyOf(self)) army->applyAmmoFactor(float(factor));
}

void SLArmySC::set_misinformation_factor(LuaPlus::LuaObject self, double factor)
{
    if (SLArmy* army = armyOf(self)) army->MisinformationFactor = float(factor);
}

double SLArmySC::get_misinformation_factor(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    // The 0.0 for a missing army differs from the field's initial value of 1.0.
    return army ? army->MisinformationFactor : 0.0;
}

void SLArmySC::set_squads_limit(LuaPlus::LuaObject self, int n)
{
    // Caps the upper end only: 70 becomes 50, 20 stays 20. Nothing is removed here when the new
    // limit is below the present squad count.
    if (SLArmy* army = armyOf(self)) army->SquadsLimit = std::min(n, SLArmy::kMaxSquads);
}

void SLArmySC::add_squads_from_army(LuaPlus::LuaObject self, LuaPlus::LuaObject other)
{
    SLArmy* army = armyOf(self);
    SLArmy* from = armyOf(other);
    // The same army on both sides has to be turned away, because the clear at the end would empty
    // the very list that was to be kept.
    if (!army || !from || army == from) return;
    // The squads go into the list itself, which leaves their owner unchanged, so setArmy must
    // follow for each squad taken over.
    for (SLSquad* squad : from->getSquads().getGroup(0))
        if (army->getSquads().addSquad(squad)) squad->setArmy(army);
    // Emptied only after the loop, which is still walking this list. It is clear and not deleteAll
    // because the squads now belong to the other army.
    from->getSquads().clear();
}

void SLArmySC::disband(LuaPlus::LuaObject self)
{
    if (SLArmy* army = armyOf(self)) army->disband();
}

void SLArmySC::disband_random_squads(LuaPlus::LuaObject self, int n)
{
    if (SLArmy* army = armyOf(self)) army->disbandRandomSquads(n);
}

double SLArmySC::get_industry_cost(LuaPlus::LuaObject self)
{
    SLArmy* army = armyOf(self);
    if (!army) return 0.0;
    int sum = 0;
    for (const SLSquad* s : army->getSquads().getGroup(0))
        sum = SaturatedSum(sum, SaturatedInt(float(s->getParams()->totalIndustryCost) * s->getParams()->CostFactor));
    return double(sum);
}
