/** @file TLFormation.h Several squads moving as one: a leader for all, a place for every unit. */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

class FormationSquadFace;
class FormationUnitFace;
struct Quaternion;

/**
 * Squads that took an order together move as one formation. The formation picks one leader unit
 * for all of them (a soldier, or a tank when `d_leaderForcedTank` asks), lays the squads out
 * around it so that their footprints do not overlap, and answers for every unit where its place
 * is (getPosIn), in the leader's frame, so the places turn with the leader.
 *
 * The layout runs only when something changed (a squad joined or left, a squad's template
 * changed); the per-unit query is a table lookup and one rotation. The unit manager owns
 * formations, pools them (reset) and updates each once per game step before the other squads.
 *
 * Old-type layout: slots in the leader's side and forward coordinates, squads placed 50 apart.
 * New-type layout (the formation's flag or the mission script's switch): slots in each squad's
 * own frame turned by its leader, squads 130 apart, each with an offset from the first.
 *
 * Owns: nothing (squads and units are borrowed; a squad points back at its formation).
 * Main thread only: the layout's working arrays are shared by all formations.
 */
class TLFormation {
public:
    static constexpr int kSlotsPerSquad = 10;

    TLFormation();
    virtual ~TLFormation();

    /// Empty again for reuse: no squads, no leader, speed 1e8, dirty.
    void reset();
    /// False for null; otherwise the squad joins (and points at this formation).
    bool addSquad(FormationSquadFace* squad);
    /// False when the squad is not a member; otherwise it leaves (the last member takes its place).
    bool removeSquad(FormationSquadFace* squad);
    /// Takes a member out for the unit manager's split: the last, or the one before when the last
    /// holds the leader; null when empty. A lone member holding the leader is returned but stays.
    FormationSquadFace* takeSquad();
    /// The leader of all the squads, kept while it lives; null without members or leaders.
    FormationUnitFace* getLeader();
    /// Forgets the cached leader (a soldier squad got a new move point); the next query picks again.
    void forgetLeader() { m_leader = nullptr; }
    /// Once per game step: turns a soldier leader to the target and lays out when needed, then updates the squads.
    void update();
    /// The place of a unit of a member squad, `time` seconds ahead of its leader; true.
    bool getPosIn(FormationSquadFace* squad, FormationUnitFace* unit, float time, Vector3& out);

    const std::vector<FormationSquadFace*>& getSquads() const { return m_squads; }
    int getSquadCount() const { return static_cast<int>(m_squads.size()); }
    void setTarget(const Vector3& target) { m_target = target; }
    const Vector3& getTarget() const { return m_target; }
    /// The layout must run again before it is used.
    void setDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setNewType(bool on) { m_newType = on; }
    bool isNewType() const { return m_newType; }
    /// The lowest positive speed of the members' first units; 1e8 when none.
    float getSpeed() const { return m_speed; }
    /// Slot j of member i (old type: leader coordinates; new type: the squad's frame).
    Vector3 getSlot(int member, int j) const;
    /// Every slot of the last layout, member by member (empty before the first).
    const std::vector<Vector3>& getSlots() const { return m_slots; }
    /// The new-type offset of member i from the first.
    Vector3 getSquadOffset(int member) const;
    /// Where the last layout put member i (its footprint's anchor, at height 0).
    Vector3 getLaidOutPosition(int member) const;

    /// The mission script's switch: every formation lays out the new way.
    static void setNewFormations(bool on);
    static bool isNewFormations();

private:
    bool usesNewType() const;
    void layout();
    void separate(int steps, const Quaternion& turn);

    std::vector<FormationSquadFace*> m_squads;
    FormationUnitFace* m_leader = nullptr;
    Vector3 m_target{0, 0, 0};
    std::vector<Vector3> m_slots;
    std::vector<Vector3> m_squadOffsets;
    std::vector<Vector3> m_positions;
    bool m_dirty = true;
    bool m_enabled = true;
    bool m_newType = false;
    float m_speed = 1e8f;
};
