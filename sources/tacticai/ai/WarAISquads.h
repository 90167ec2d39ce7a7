/** @file WarAISquads.h The unit manager's squads as the war AI's duties and groups hold them: by number. */
#pragma once

#include "tacticai/ai/SquadSpecifiers.h"

#include <cstdint>
#include <map>
#include <memory>

class TLBaseSquad;

/**
 * A squad held by its unique number. The pointer is looked up again at every refresh, so a
 * squad the unit manager has deleted answers as a dead, empty squad and is dropped by whoever
 * holds it instead of being reached through a stale pointer.
 */
class WarAISquadRef : public AISquadFace {
public:
    explicit WarAISquadRef(uint32_t number) : number(number) {}
    unsigned getFlags() const override;
    int getUnitCount() const override;
    bool hasUnitWithFlags(unsigned mask) const override;
    bool isSoldierSquad() const override;

    const uint32_t number;
    TLBaseSquad* squad = nullptr;  ///< the live squad, null once it is gone; not owned
};

/**
 * The unit manager as the duties see it, with one reference per squad ever met. refresh()
 * binds every reference to its live squad (or null) in one pass over the manager's squads.
 *
 * Owns: the references. Borrows: the unit manager.
 */
class WarAISquads : public AIUnitRoster {
public:
    void getSquads(int playerId, std::vector<AISquadFace*>& out) const override;
    int countUnitsOfOtherPlayers(int playerId) const override;

    void refresh();
    /// The reference of the squad (made on first use).
    WarAISquadRef* refOf(TLBaseSquad* squad) const;
    /// The squad behind a duty's face, null when it is gone.
    static TLBaseSquad* squadOf(const AISquadFace* face);

private:
    mutable std::map<uint32_t, std::unique_ptr<WarAISquadRef>> m_refs;
};
