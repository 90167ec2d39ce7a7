/** @file SLBattleResult.cpp Counting a battle's losses, choosing its winner and the words for the outcome. */
#include "StrategicLevel/battles/SLBattleResult.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLSquad.h"

#include <limits>

namespace {

// Fills a battle's record in a fixed order: the figures of both sides, then the winner, then the
// quality key, because each step reads what the earlier ones stored. Losses can be recounted on
// their own without changing the winner or the key. A winner of -1 makes both the winner and the
// loser side null.
int deadSquads(const SLArmySquads& list) { return list.size() - list.countLivingSquads(0, 0); }

// Only squads of group 1 count, so an army whose survivors are all in other groups does not hold
// the field.
bool hasLivingLandSquad(const SLArmy* army)
{
    if (!army) return false;
    for (const SLSquad* s : army->getSquads().getGroup(1))
        if (!s->isDestroyed()) return true;
    return false;
}

}  // namespace

void SLBattleResult::reset()
{
    winner = -1;
    qualityKey.clear();
    sides.fill(SLBattleSideResult{});
}

void SLBattleResult::compute(const Battle& battle)
{
    initSide(battle, 0);
    initSide(battle, 1);
    decideWinner(battle);
    chooseQuality(battle);
}

void SLBattleResult::initSide(const Battle& battle, int side)
{
    if (side < 0 || side > 1) return;
    SLBattleSideResult& r = sides[size_t(side)];
    // This also clears retreated, so addRetreated counts must come after initSide or compute.
    r = SLBattleSideResult{};
    r.army = battle.armies[side];
    if (r.army) {
        r.player = r.army->getPlayerId();
        r.experienceValue = r.army->getSquads().getLossExperienceValue();
        r.trophyValue = int(r.army->getSquads().getLostHeavyCost());
    }
    if (const SLArmySquads* extra = battle.reinforcements[side]) {
        r.reinforcementCount = extra->size();
        r.experienceValue += extra->getLossExperienceValue();
        r.trophyValue += int(extra->getLostHeavyCost());
    }
    r.total = (r.army ? r.army->getSquadCount() : 0) + r.reinforcementCount;
    // Scaled once both the army and its reinforcements are summed: 250 + 50 becomes 3.
    r.experienceValue *= 0.01f;
    updateLosses(battle, side);
}

void SLBattleResult::updateLosses(const Battle& battle, int side)
{
    if (side < 0 || side > 1) return;
    SLBattleSideResult& r = sides[size_t(side)];
    // The counts are assigned, not added, so repeated calls do not count a loss twice.
    r.deadInArmy = r.army ? deadSquads(r.army->getSquads()) : 0;
    r.deadReinforcements = battle.reinforcements[side] ? deadSquads(*battle.reinforcements[side]) : 0;
    r.totalDead = r.deadInArmy + r.deadReinforcements;
}

void SLBattleResult::updateAllLosses(const Battle& battle)
{
    updateLosses(battle, 0);
    updateLosses(battle, 1);
}

void SLBattleResult::addRetreated(int side, int count)
{
    if (side == 0 || side == 1) sides[size_t(side)].retreated += count;
}

void SLBattleResult::decideWinner(const Battle& battle)
{
    winner = -1;
    // The field's verdict stands before the squads are counted: a side driven from it keeps living squads, and
    // counted first they would turn a defeat the battle showed into a victory in the report and a city taken.
    for (int side = 0; side < 2; ++side)
        if (battle.forcedWinner && sides[size_t(side)].army == battle.forcedWinner) {
            winner = side;
            return;
        }
    // Also reached when forcedWinner is neither side's army. Side 0 is tested first and wins if
    // both sides still have living squads of group 1; with key areas captured, winner stays -1.
    for (int side = 0; side < 2; ++side) {
        SLArmy* army = sides[size_t(side)].army;
        if (army && hasLivingLandSquad(army) && !battle.keyAreasCaptured) {
            winner = side;
            return;
        }
    }
}

void SLBattleResult::chooseQuality(const Battle& battle)
{
    const SLBattleSideResult* w = getWinnerSide();
    const SLBattleSideResult* l = getLoserSide();
    if (!w || !l) {
        qualityKey = "IDS_SLBS_LOSEQUAL7";
        return;
    }
    // Few losses get the same text whoever won: 3 + 2 dead stops here, 3 + 3 goes on to the ratio.
    if (w->totalDead + l->totalDead <= 5) {
        qualityKey = "IDS_SLBS_LOSEQUAL0";
        return;
    }
    const bool nothingLost = w->totalDead == 0;
    // Infinity stands in for a division by zero. With 9 dead losers and 3 dead winners x is 3,
    // giving WINQUAL5 for the local player's victory and LOSEQUAL5 otherwise.
    const float x = nothingLost ? std::numeric_limits<float>::infinity() : float(l->totalDead) / float(w->totalDead);
    // The last test keeps a localPlayer of -1 from matching an army whose player id is also -1.
    const bool ours = w->army && w->army->getPlayerId() == battle.localPlayer && battle.localPlayer >= 0;
    if (ours) {
        if (nothingLost || x >= 4.0f) qualityKey = "IDS_SLBS_WINQUAL6";
        else if (x >= 3.0f) qualityKey = "IDS_SLBS_WINQUAL5";
        else if (x >= 2.0f) qualityKey = "IDS_SLBS_WINQUAL4";
        else if (x >= 1.0f) qualityKey = "IDS_SLBS_WINQUAL3";
        else if (x >= 0.5f) qualityKey = "IDS_SLBS_WINQUAL2";
        else qualityKey = "IDS_SLBS_WINQUAL1";
    } else {
        // Must come before the ratio tests, since infinity would pass x > 2.
        if (nothingLost) qualityKey = "IDS_SLBS_LOSEQUAL4";
        else if (x > 2.0f) qualityKey = "IDS_SLBS_LOSEQUAL5";
        else if (x > 1.0f) qualityKey = "IDS_SLBS_LOSEQUAL6";
        else qualityKey = "IDS_SLBS_LOSEQUAL7";
    }
}

int SLBattleResult::getWinnerPlayer() const
{
    const SLBattleSideResult* w = getWinnerSide();
    // The army's present player takes precedence; the id stored by initSide serves once the army
    // is forgotten.
    return !w ? -1 : w->army ? w->army->getPlayerId() : w->player;
}

// Losses must be up to date before this call, because updateLosses sets deadInArmy to 0 for a side
// without an army.
void SLBattleResult::forgetArmy(const SLArmy* army)
{
    for (SLBattleSideResult& side : sides)
        if (army && side.army == army) side.army = nullptr;
}
