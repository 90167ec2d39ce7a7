/** @file AttackingGroups.h Groups of soldier squads that gather, then march together on a zone. */
#pragma once

#include "tacticai/ai/SquadSpecifiers.h"

#include "core/maths/Vector.h"

#include <map>
#include <vector>

class TLBaseSquad;

/** One group: its members gather at a point, then march as one formation on the zone's centre. */
struct TLAIAttackingGroup {
    int zoneIndex = -1;
    std::vector<TLAISquadSpecifierPtr> members;  ///< in joining order; shared with the duties
    Vector3 gatheringPoint{0, 0, 0};
    Vector3 target{0, 0, 0};
    bool gathered = false;  ///< false while gathering, true once marching
};

/**
 * The attacking groups of one war AI, by zone. On every AI update each group drops the members
 * whose squads are dead or gone, sends back those not yet at the gathering point, and once all
 * are idle there forms them up and sends them to the target; a group with no members left ends.
 *
 * Orders go through the squads' order entry as AI orders. A squad is near a point when its
 * centre lies closer than one zone width.
 *
 * Owns: the groups and their references to the duties. Borrows: the squads, the unit manager
 * (formations), the zone manager (zone width).
 */
class TLAIAttackingGroupContainer {
public:
    TLAIAttackingGroupContainer() = default;
    ~TLAIAttackingGroupContainer() = default;

    /// A new group without members for the zone; the caller appends the members.
    TLAIAttackingGroup& addGroup(int zoneIndex, const Vector3& target, const Vector3& gatheringPoint);
    /// Units listed in the member squads of every group of the zone (dead ones too).
    int getCommittedUnits(int zoneIndex) const;
    void update();

    /// Takes the members' squads out of their formations into one new formation.
    static void formUp(const std::vector<TLAISquadSpecifierPtr>& members);
    /// Whether the squad's centre lies within one zone width of the point.
    static bool isNear(const TLAISquadSpecifier& member, const Vector3& point);
    /// Orders the squad to the point as an AI order.
    static void orderTo(TLBaseSquad* squad, const Vector3& point);

    const std::map<int, std::vector<TLAIAttackingGroup>>& getGroups() const { return m_groups; }

private:
    // Groups are values in the vector: update erases in place, so nothing keeps a group's address.
    std::map<int, std::vector<TLAIAttackingGroup>> m_groups;
};
