/** @file AttackingGroups.cpp Gathering and marching the war AI's attacking groups. */
#include "tacticai/ai/AttackingGroups.h"

#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/WarAISquads.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitHooks.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include "core/diag/Profiler.h"

// Marches attacking groups in two stages, first to a gathering point and then to a target. A new
// group starts without members in its zone's vector, and the caller fills it. Each update drops
// lost squads, sends stragglers on and switches the group to marching once its members are idle
// and near the gathering point. The members are duties shared with the war AI's container, so a
// state set here also affects which squads can be recruited.
TLAIAttackingGroup& TLAIAttackingGroupContainer::addGroup(int zoneIndex, const Vector3& target, const Vector3& gatheringPoint)
{
    TLAIAttackingGroup group;
    group.zoneIndex = zoneIndex;
    group.target = target;
    group.gatheringPoint = gatheringPoint;
    auto& groups = m_groups[zoneIndex];
    groups.push_back(std::move(group));
    // The reference points into the zone's vector, so it holds only until another group is added
    // for that zone or update erases one.
    return groups.back();
}

int TLAIAttackingGroupContainer::getCommittedUnits(int zoneIndex) const
{
    auto it = m_groups.find(zoneIndex);
    if (it == m_groups.end()) return 0;
    int n = 0;
    for (const TLAIAttackingGroup& g : it->second)
        for (const TLAISquadSpecifierPtr& m : g.members) n += m && m->squad ? m->squad->getUnitCount() : 0;
    return n;
}

void TLAIAttackingGroupContainer::formUp(const std::vector<TLAISquadSpecifierPtr>& members)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (members.empty() || !manager) return;
    SquadFormation* formation = manager->newFormation();
    if (!formation) return;
    for (const TLAISquadSpecifierPtr& m : members) {
        TLBaseSquad* squad = m ? WarAISquads::squadOf(m->squad) : nullptr;
        if (!squad) continue;
        // A squad leaves its old formation before it joins the new one, and a formation emptied
        // that way goes back to the manager at once. A squad that already reports the new
        // formation stays in it.
        if (SquadFormation* old = squad->getFormation(); old && old != formation) {
            old->removeSquad(squad);
            if (old->getSquadCount() == 0) manager->releaseFormation(old);
        }
        if (squad->getFormation() != formation) formation->addSquad(squad);
    }
}

bool TLAIAttackingGroupContainer::isNear(const TLAISquadSpecifier& member, const Vector3& point)
{
    TLBaseSquad* squad = WarAISquads::squadOf(member.squad);
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    if (!squad || !zones) return false;
    const float w = static_cast<float>(zones->getCellWidth());
    // Both sides are squared, which saves a root. With a zone width of 50, an offset of (30, 0,
    // 40) gives 2500, which is not below 2500, so that squad is not near.
    return (squad->calcCenter(true) - point).squaredLength() < w * w;
}

void TLAIAttackingGroupContainer::orderTo(TLBaseSquad* squad, const Vector3& point)
{
    if (!squad) return;
    TLTarget target;
    target.addFlag(TGT_AI_ORDER);
    target.setPoint(point);
    squad->giveOrder(target);
}

void TLAIAttackingGroupContainer::update()
{
    PROFILE_SCOPE("TLAIAttackingGroupContainer::update");
    constexpr unsigned kBusy = TLAISquadSpecifierContainer::kBusyMask;
    for (auto& [zone, groups] : m_groups) {
        for (size_t gi = 0; gi < groups.size();) {
            TLAIAttackingGroup& g = groups[gi];
            bool allSettled = true;
            for (size_t mi = 0; mi < g.members.size();) {
                TLAISquadSpecifier* m = g.members[mi].get();
                // forgetSquad nulls the squad of a duty that a group may still hold, so the
                // pointer is tested before the flags are read.
                if (!m || !m->squad || (m->squad->getFlags() & UF_DEAD)) {
                    g.members.erase(g.members.begin() + static_cast<long>(mi));
                    continue;
                }
                TLBaseSquad* s = WarAISquads::squadOf(m->squad);
                if (m->squad->hasUnitWithFlags(kBusy)) {
                    allSettled = false;
                    if (m->state == TLAISquadSpecifier::Free) m->state = TLAISquadSpecifier::Busy;
                } else if (!g.gathered) {
                    if (!isNear(*m, g.gatheringPoint)) {
                        // A list of one puts the straggler in a formation of its own, so it walks
                        // to the gathering point apart from its former companions.
                        formUp({g.members[mi]});
                        orderTo(s, g.gatheringPoint);
                        allSettled = false;
                    }
                    // The recount turns idle squads Free; marking members Busy again keeps the
                    // next attack from recruiting them twice.
                    m->state = TLAISquadSpecifier::Busy;
                } else {
                    if (!isNear(*m, g.target)) {
                        orderTo(s, g.target);
                        allSettled = false;
                    }
                    m->state = TLAISquadSpecifier::Busy;
                }
                ++mi;
            }
            if (allSettled && !g.members.empty()) {
                // Forming up comes before the orders, so that the march order goes to squads
                // already put into one formation.
                formUp(g.members);
                for (const TLAISquadSpecifierPtr& m : g.members) {
                    orderTo(WarAISquads::squadOf(m->squad), g.target);
                    m->state = TLAISquadSpecifier::Busy;
                }
                g.gathered = true;
            }
            if (g.members.empty()) {
                groups.erase(groups.begin() + static_cast<long>(gi));
                continue;
            }
            ++gi;
        }
    }
}
