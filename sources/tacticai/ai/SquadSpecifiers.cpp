/** @file SquadSpecifiers.cpp Recounting the squads' duties and keeping the share of scouts. */
#include "tacticai/ai/SquadSpecifiers.h"

#include "core/diag/Profiler.h"

#include <algorithm>

// Keeps the list of squad duties in step with what the squads' units are doing and tops up the
// scouts. init fills the list from the roster; each update then recounts the states from unit
// flags and turns some free duties into scouts. The getters append shared pointers, so a caller
// that changes a state changes the duty held here too.
void TLAISquadSpecifierContainer::init(int playerId, const AIUnitRoster& roster)
{
    m_player = playerId;
    std::vector<AISquadFace*> squads;
    roster.getSquads(playerId, squads);
    for (AISquadFace* squad : squads) {
        if (!squad || (squad->getFlags() & kSubUnit)) continue;
        auto specifier = new TLAISquadSpecifier;
        specifier->squad = squad;
        m_specifiers.push_back(TLAISquadSpecifierPtr(specifier));
    }
    m_counts[0] = static_cast<int>(m_specifiers.size());
    m_counts[1] = m_counts[2] = 0;
    update(roster);
}

void TLAISquadSpecifierContainer::update(const AIUnitRoster& roster)
{
    PROFILE_SCOPE("TLAISquadSpecifierContainer::update");
    // The recount must come first: selectScouts compares its quota with the fresh scout count and
    // works on a list already rid of dead and empty squads.
    recount();
    selectScouts(roster);
}

void TLAISquadSpecifierContainer::forgetSquad(const AISquadFace* squad)
{
    m_specifiers.erase(std::remove_if(m_specifiers.begin(), m_specifiers.end(),
                                      [&](const TLAISquadSpecifierPtr& s) {
                                          if (s->squad != squad) return false;
                                          s->squad = nullptr;  // a group still holding the duty sees no squad
                                          return true;
                                      }),
                       m_specifiers.end());
}

void TLAISquadSpecifierContainer::recount()
{
    m_counts[0] = m_counts[1] = m_counts[2] = 0;
    for (size_t i = 0; i < m_specifiers.size();) {
        TLAISquadSpecifier& s = *m_specifiers[i];
        // Erasing moves the next duty into slot i, so the index advances only for duties that
        // stay.
        if (!s.squad || (s.squad->getFlags() & kDead) || s.squad->getUnitCount() == 0) {
            m_specifiers.erase(m_specifiers.begin() + static_cast<long>(i));
            continue;
        }
        // An idle squad is free again, whatever it did; a busy scout stays a scout.
        if (!s.squad->hasUnitWithFlags(kBusyMask))
            s.state = TLAISquadSpecifier::Free;
        else if (s.state == TLAISquadSpecifier::Free)
            s.state = TLAISquadSpecifier::Busy;
        ++m_counts[std::clamp(s.state, 0, 2)];
        ++i;
    }
}

// The divisor e must not be 0; scoutQuota returns before the call in that case. 12 against 4 gives
// 3.0 and so 10 percent, while 3 against 10 gives 0.3 in double, just under the single-precision
// bound, and so 2 percent.
int TLAISquadSpecifierContainer::scoutPercentage(int n, int e)
{
    // The bounds are single-precision values compared with the ratio in double: 0.3 is 0.30000001.
    const double r = static_cast<double>(n) / e;
    if (r >= 3.0f) return 10;
    if (r >= 1.0f) return 5;
    if (r >= 0.3f) return 3;
    return 2;
}

int TLAISquadSpecifierContainer::scoutQuota(int n, int e)
{
    if (e <= 0) return 0;
    // Adding 0.5 before the cast rounds to nearest, but 0.01f is slightly less than 0.01, so exact
    // halves go down. 30 duties against 20 units give 5 percent: about 1.49999997 + 0.5, cut to 1.
    return static_cast<int>(static_cast<double>(n) * scoutPercentage(n, e) * static_cast<double>(0.01f) + 0.5);
}

void TLAISquadSpecifierContainer::selectScouts(const AIUnitRoster& roster)
{
    const int n = static_cast<int>(m_specifiers.size());
    const int e = roster.countUnitsOfOtherPlayers(m_player);
    if (e == 0) return;
    const int quota = scoutQuota(n, e);
    if (quota <= m_counts[1]) return;
    // Only the first duties are looked at: busy ones among them are left as they are.
    const int need = std::min(quota - m_counts[1], n);
    // With a quota of 3 and one scout, need is 2 and only duties 0 and 1 are tried; if duty 0 is
    // busy, at most one scout is added.
    for (int i = 0; i < need; ++i) {
        TLAISquadSpecifier& s = *m_specifiers[i];
        if (s.state != TLAISquadSpecifier::Free) continue;
        s.state = TLAISquadSpecifier::Scout;
        --m_counts[0];
        ++m_counts[1];
    }
}

void TLAISquadSpecifierContainer::getFreeSoldiers(std::vector<TLAISquadSpecifierPtr>& out) const
{
    out.reserve(out.size() + m_specifiers.size());
    // The state dates from the last recount or assignment while the flags are read now, so a squad
    // that became busy in between is left out.
    for (const TLAISquadSpecifierPtr& s : m_specifiers)
        if (s->squad && s->state == TLAISquadSpecifier::Free && !s->squad->hasUnitWithFlags(kBusyMask) && s->squad->isSoldierSquad())
            out.push_back(s);
}

void TLAISquadSpecifierContainer::getScouts(std::vector<TLAISquadSpecifierPtr>& out) const
{
    out.reserve(out.size() + m_specifiers.size());
    for (const TLAISquadSpecifierPtr& s : m_specifiers)
        if (s->squad && s->state == TLAISquadSpecifier::Scout && !s->squad->hasUnitWithFlags(kBusyMask)) out.push_back(s);
}

void TLAISquadSpecifierContainer::getAttackingSoldiers(std::vector<TLAISquadSpecifierPtr>& out) const
{
    out.reserve(out.size() + m_specifiers.size());
    // A scout drawn into an attack is not listed, because its state stays Scout while it is busy.
    for (const TLAISquadSpecifierPtr& s : m_specifiers)
        if (s->squad && s->state == TLAISquadSpecifier::Busy && s->squad->hasUnitWithFlags(kInAttack) && s->squad->isSoldierSquad())
            out.push_back(s);
}
