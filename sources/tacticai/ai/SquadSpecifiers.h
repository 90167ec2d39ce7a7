/** @file SquadSpecifiers.h The duties the computer player's war AI gives its squads: free, scout or busy. */
#pragma once

#include "core/memory/SmartPtr.h"

#include <vector>

/**
 * A squad as the war AI's duties see it: its flag word, its units, whether one of them carries a
 * flag, and whether its first unit is a soldier. The unit layer's squads answer through this face.
 */
class AISquadFace {
public:
    virtual ~AISquadFace() = default;
    virtual unsigned getFlags() const = 0;
    virtual int getUnitCount() const = 0;
    virtual bool hasUnitWithFlags(unsigned mask) const = 0;
    /// True when the first unit is a "soldier".
    virtual bool isSoldierSquad() const = 0;
};

/** The unit manager as the duties see it. */
class AIUnitRoster {
public:
    virtual ~AIUnitRoster() = default;
    /// Every squad of the player in the manager's order (dead ones too).
    virtual void getSquads(int playerId, std::vector<AISquadFace*>& out) const = 0;
    /// Units of every other player (the animals' too), except those both dead and sub-units.
    virtual int countUnitsOfOtherPlayers(int playerId) const = 0;
};

/// One squad's duty.
class TLAISquadSpecifier {
public:
    enum State { Free = 0, Scout = 1, Busy = 2 };
    virtual ~TLAISquadSpecifier() = default;
    int state = Free;
    int flag = 0;                  ///< kept for the war AI; nothing reads it
    AISquadFace* squad = nullptr;  ///< not owned
};

using TLAISquadSpecifierPtr = OCC::SmartPtr<TLAISquadSpecifier>;

/**
 * The duties of one computer player's squads. On every AI update the duties follow what the
 * squads' units do (a squad with a unit targeted by its user, attacking or sent by the AI is
 * busy; an idle one is free again), and a share of the squads, larger the more the player
 * outnumbers its enemies, is kept scouting.
 *
 * Squads that exist when the war AI starts get a duty; later squads get none. A squad that is
 * dead or empty loses its duty at the next recount; the unit manager tells the container of a
 * squad it deletes (forgetSquad), so no duty outlives its squad.
 *
 * Owns: its references to the duties (attacking groups share them). Borrows: the roster, the squads.
 */
class TLAISquadSpecifierContainer {
public:
    /// A unit targeted by its user, attacking, or sent by the AI.
    static constexpr unsigned kBusyMask = 0xE00;
    static constexpr unsigned kInAttack = 0x400;
    static constexpr unsigned kDead = 0x10;
    static constexpr unsigned kSubUnit = 0x4;

    TLAISquadSpecifierContainer() = default;
    virtual ~TLAISquadSpecifierContainer() = default;

    /// Gives every squad of the player (sub-unit squads aside) a free duty, then updates. Earlier duties stay.
    void init(int playerId, const AIUnitRoster& roster);
    /// Recount, then pick scouts.
    void update(const AIUnitRoster& roster);
    /// Drops every duty of a squad about to be deleted.
    void forgetSquad(const AISquadFace* squad);

    /// Free soldier squads that are not busy, in order.
    void getFreeSoldiers(std::vector<TLAISquadSpecifierPtr>& out) const;
    /// Scouts that are not busy.
    void getScouts(std::vector<TLAISquadSpecifierPtr>& out) const;
    /// Busy soldier squads with a unit attacking.
    void getAttackingSoldiers(std::vector<TLAISquadSpecifierPtr>& out) const;

    int getPlayer() const { return m_player; }
    int getCount(int state) const { return state >= 0 && state < 3 ? m_counts[state] : 0; }
    const std::vector<TLAISquadSpecifierPtr>& getSpecifiers() const { return m_specifiers; }

    /// The share of scouts, in percent, for n duties against e enemy units.
    static int scoutPercentage(int n, int e);
    /// How many scouts n duties keep against e enemy units (0 without enemies).
    static int scoutQuota(int n, int e);

private:
    void recount();
    void selectScouts(const AIUnitRoster& roster);

    std::vector<TLAISquadSpecifierPtr> m_specifiers;
    int m_player = 0;
    int m_counts[3] = {0, 0, 0};
};
