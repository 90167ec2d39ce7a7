/** @file WarAISquads.cpp Squads held by number for the war AI. */
#include "tacticai/ai/WarAISquads.h"

#include "engine/factory/EnumTables.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

// Keeps one reference per squad number in m_refs and answers the AI's questions through it: with
// the live squad's values while its pointer is set, with those of a dead, empty squad once it is
// null. Entries are never erased and, being behind unique_ptr, keep their address when the map
// grows, so a duty can hold one from step to step. refresh() and getSquads() bind the pointers;
// squadOf() leads back from a face to the squad.
unsigned WarAISquadRef::getFlags() const { return squad ? squad->flags : unsigned(UF_DEAD); }

int WarAISquadRef::getUnitCount() const { return squad ? squad->getUnitCount() : 0; }

bool WarAISquadRef::hasUnitWithFlags(unsigned mask) const
{
    if (!squad) return false;
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (const TLBaseUnit* u = squad->getUnit(i); u && (u->getFlags() & mask)) return true;
    return false;
}

bool WarAISquadRef::isSoldierSquad() const
{
    const TLBaseUnit* first = squad && squad->getUnitCount() > 0 ? squad->getUnit(0) : nullptr;
    return first && first->getUnitType() == UnitType::soldier;
}

void WarAISquads::getSquads(int playerId, std::vector<AISquadFace*>& out) const
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    for (int i = 0; i < manager->getSquadCount(); ++i)
        if (TLBaseSquad* s = manager->getSquad(i); s && s->getPlayerId() == playerId) out.push_back(refOf(s));
}

int WarAISquads::countUnitsOfOtherPlayers(int playerId) const
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return 0;
    int n = 0;
    for (int i = 0; i < manager->getUnitCount(); ++i) {
        const TLBaseUnit* u = manager->getUnit(i);
        if (!u || u->getPlayerId() == playerId) continue;
        // Only a unit that is both dead and a sub-unit is left out. With UF_DEAD alone the masked
        // value differs from the two bits together, so a dead unit that stands on its own still
        // counts.
        if ((u->getFlags() & (UF_DEAD | UF_SUB_UNIT)) == (UF_DEAD | UF_SUB_UNIT)) continue;
        ++n;
    }
    return n;
}

void WarAISquads::refresh()
{
    // Cleared first: a squad the pass below does not meet keeps null and so reads as dead.
    for (auto& [number, ref] : m_refs) ref->squad = nullptr;
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    for (int i = 0; i < manager->getSquadCount(); ++i)
        if (TLBaseSquad* s = manager->getSquad(i)) refOf(s);
}

WarAISquadRef* WarAISquads::refOf(TLBaseSquad* squad) const
{
    if (!squad) return nullptr;
    auto& ref = m_refs[squad->getUnikalNumber()];
    if (!ref) ref = std::make_unique<WarAISquadRef>(squad->getUnikalNumber());
    ref->squad = squad;
    return ref.get();
}

TLBaseSquad* WarAISquads::squadOf(const AISquadFace* face)
{
    const auto* ref = dynamic_cast<const WarAISquadRef*>(face);
    return ref ? ref->squad : nullptr;
}
