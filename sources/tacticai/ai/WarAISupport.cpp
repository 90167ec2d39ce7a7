/** @file WarAISupport.cpp The war AI's scouting, its answer to firing enemy guns, and the mini-map's icon points. */
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAICVars.h"
#include "tacticai/ai/WarAIFaces.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/AbstractCommand.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"

#include <cstdlib>

namespace {

// Sends scouts out, answers enemy artillery and fills two point lists for map icons. Each step
// collects its units afresh through livingUnitsOf() with its own test and keeps no unit pointers
// for the next call. Scouting goes through the player's support calls when there is a Scout
// reserve, otherwise through orders to scout squads. The point lists end at a zero vector:
// mergeIconPoints() writes that mark, and updateArtilleryAnswer() empties artilleryPoints by
// putting it first.
constexpr unsigned kGunKinds = 0x400000 | 0x8000000;  // auHowitzer, auMortar
constexpr unsigned kRocketArtillery = 0x100000;       // on tanks
constexpr float kIconMergeSquared = 400.0f * 400.0f;
constexpr int kMaxBattlePoints = 19;

bool isGun(const TLBaseUnit* u) { return u->getUnitType() == UnitType::ArtilleryUnit && (u->getFlags() & kGunKinds); }

bool isRocketTank(const TLBaseUnit* u) { return u->getUnitType() == UnitType::tank && (u->getFlags() & kRocketArtillery); }

bool executing(const TLBaseUnit* u, const char* command)
{
    const AbstractCmdQueue* queue = u->getMainQueue();
    return queue && queue->isExecuting(command);
}

/// The living units of the player that pass the test, in the unit manager's order.
template <class Test>
void livingUnitsOf(int playerId, std::vector<TLBaseUnit*>& out, Test test)
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    for (int i = 0; i < manager->getUnitCount(); ++i) {
        TLBaseUnit* u = manager->getUnit(i);
        if (u && !u->hasFlag(UF_DEAD) && u->getPlayerId() == playerId && test(u)) out.push_back(u);
    }
}

/// Writes the positions from the start of the list, each at least 400 from those written before,
/// then the end mark. With `grow` the list doubles when full; without, it stops at `limit` points.
void mergeIconPoints(const std::vector<TLBaseUnit*>& units, std::vector<Vector3>& points, bool grow, int limit)
{
    int written = 0;
    for (const TLBaseUnit* u : units) {
        if (!grow && written >= limit) break;
        const Vector3 p = u->getPosition();
        bool close = false;
        // Compared with the written points only, so the result depends on the unit order. Units in
        // a row at 0, 300 and 500 give the points 0 and 500: 300 is dropped as too near 0, and 500
        // is then not measured against it.
        for (int i = 0; i < written && !close; ++i) close = (points[static_cast<size_t>(i)] - p).squaredLength() < kIconMergeSquared;
        if (close) continue;
        points[static_cast<size_t>(written++)] = p;
        // Growing as soon as the list is full keeps room for the end mark: the eighth point in a
        // list of 8 makes it 16, and the mark goes to index 8. The list must come in with at least
        // one entry, as the first point is written before any growth.
        if (static_cast<size_t>(written) >= points.size()) {
            if (!grow) break;
            points.resize(points.size() * 2, Vector3(0, 0, 0));
        }
    }
    // Entries after the mark are left from earlier calls and have no meaning. A fixed list that is
    // full gets no mark; its size ends it.
    if (static_cast<size_t>(written) < points.size()) points[static_cast<size_t>(written)] = Vector3(0, 0, 0);
}

}  // namespace

void TLMainWarAI::reconnoitre()
{
    PROFILE_SCOPE("TLMainWarAI::reconnoitre");
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    if (!zones || zones->getZoneCount() == 0 || !player) return;
    std::vector<TLAIZone*> order;
    if (player->getSupportReserve(WarAIPlayer::Scout) > 0) {
        const int n = player->getSupportCount(WarAIPlayer::Scout);
        if (n <= 0) return;
        zones->getZonesForScouting(getPlayerId(), order);
        for (int i = 0; i < n; ++i) {
            player->setSupportTarget(order[static_cast<size_t>(i) % order.size()]->centre);
            player->callSupportAI(WarAIPlayer::Scout, false, false);
        }
        return;
    }
    std::vector<TLAISquadSpecifierPtr> scouts;
    specifiers->getScouts(scouts);
    if (scouts.empty()) return;
    zones->getZonesForScouting(getPlayerId(), order);
    size_t cursor = 0;
    for (const TLAISquadSpecifierPtr& s : scouts) {
        TLBaseSquad* squad = WarAISquads::squadOf(s->squad);
        if (!squad) continue;
        // One cursor serves all the squads, so successive scouts get successive zones; the zone a
        // squad already stands in is passed over.
        const int own = zones->getZoneIndex(squad->calcCenter(true));
        while (cursor < order.size() && order[cursor]->index == own) ++cursor;
        const TLAIZone* chosen = nullptr;
        if (cursor >= order.size()) {
            // The remainder takes the sign of the random number, hence abs: −7 % 4 is −3 and gives
            // zone 3. The zone count was checked above to be nonzero.
            chosen = zones->getZone(std::abs(RandomTable::nextInt() % zones->getZoneCount()));
            cursor = 0;
        } else {
            chosen = order[cursor];
        }
        if (chosen) {
            TLTarget target;
            target.addFlag(TGT_AI_ORDER);
            target.setPoint(chosen->centre);
            giveSquadOrder(squad, target);
        }
        ++cursor;
    }
}

void TLMainWarAI::updateArtilleryAnswer()
{
    PROFILE_SCOPE("TLMainWarAI::updateArtilleryAnswer");
    if (warai::cvars::ai_tlNoUpdateAIShit->getBool() || !player) return;
    const bool local = player->isLocalPlayer();
    std::vector<TLBaseUnit*> own;
    // The local player gets no automatic answer, but still runs the enemy search below, which
    // clears artilleryPoints when no gun fires.
    if (!local) {
        livingUnitsOf(getPlayerId(), own, [](const TLBaseUnit* u) { return isGun(u) && executing(u, "AICStayAtPlace"); });
        livingUnitsOf(getPlayerId(), own, [](const TLBaseUnit* u) {
            return isRocketTank(u) && u->hasFlag(UF_NO_TASKS);
        });
        // With nothing to answer with, the enemy is not searched and artilleryPoints stays as it
        // was.
        if (own.empty() && player->getSupportCount(WarAIPlayer::Bomber) == 0) return;
    }
    std::vector<TLBaseUnit*> firing;
    livingUnitsOf(getOpponentId(), firing, [](const TLBaseUnit* u) { return isGun(u) && executing(u, "AICFire"); });
    livingUnitsOf(getOpponentId(), firing, [](const TLBaseUnit* u) { return isRocketTank(u) && executing(u, "AICInAttack"); });
    if (firing.empty()) {
        artilleryPoints[0] = Vector3(0, 0, 0);
        return;
    }
    if (local) return;

    const float answerChance = warai::cvars::ai_ProbToArtilleryAnswerFire->getFloat();
    const int shots = warai::cvars::d_ArtilleryAnswerFires->getInt();
    size_t next = 0;
    for (const TLBaseUnit* t : firing) {
        if (next >= own.size()) break;
        // Each draw won commits one more gun to this target, so several may answer one enemy. next
        // only moves forward, so a gun gets at most one order per call; a gun out of range is kept
        // for the next target.
        while (RandomTable::nextFloat() < answerChance && next < own.size()) {
            TLBaseUnit* gun = own[next];
            // With a FireRange of 1000 the gun answers only targets nearer than 800.
            const float range = 0.8f * gun->getParam(ParamType::FireRange);
            // A gun out of range ends the draws for this target: drawing on for the same gun
            // would never end when the chance is 1.
            if ((gun->getPosition() - t->getPosition()).squaredLength() >= range * range) break;
            TLTarget order;
            order.setPoint(t->getPosition());
            order.setNumber(shots);
            order.addFlag(TGT_ATTACK_POINT);
            gun->giveOrder(order);
            ++next;
        }
    }
    const float bomberChance = warai::cvars::ai_ProbToBombersAttackArtillery->getFloat();
    // Drawn apart from the guns: a target already being answered can get bombers too. The support
    // call carries no point, so the target must be set on the player first.
    for (const TLBaseUnit* t : firing) {
        if (RandomTable::nextFloat() >= bomberChance) continue;
        player->setSupportTarget(t->getPosition());
        player->callSupportAI(WarAIPlayer::Bomber, false, false);
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "TLMainWarAI::updateArtilleryAnswer" << " send bombers";
        OCC::LogStream::endl(log);
    }
}

void TLMainWarAI::updateArtilleryMinimap()
{
    PROFILE_SCOPE("TLMainWarAI::updateArtilleryMinimap");
    std::vector<TLBaseUnit*> guns;
    livingUnitsOf(getPlayerId(), guns, [](const TLBaseUnit* u) { return isGun(u) && executing(u, "AICFire"); });
    mergeIconPoints(guns, artilleryPoints, true, 0);
}

void TLMainWarAI::updateEnemiesMinimap()
{
    PROFILE_SCOPE("TLMainWarAI::updateEnemiesMinimap");
    const TacticHost* host = TacticHost::get();
    std::vector<TLBaseUnit*> fighting;
    livingUnitsOf(getPlayerId(), fighting, [host](const TLBaseUnit* u) {
        if (!u->hasFlag(UF_IN_ATTACK)) return false;
        const int t = u->getUnitType();
        if (t != UnitType::tank && t != UnitType::soldier && t != UnitType::AAGun && t != UnitType::ArtilleryUnit) return false;
        // Guns and rocket tanks are left out even when fighting; a unit of type ArtilleryUnit with
        // neither gun bit still passes.
        if (isGun(u) || isRocketTank(u)) return false;
        // Without a host there is no fog test and the unit is shown.
        return !(host && host->isPointInFog(u->getPosition()));
    });
    mergeIconPoints(fighting, battlePoints, false, kMaxBattlePoints);
}
