/** @file TLWarAI.cpp The war AI's update: counting forces, attack or defence, positions and the clean-up. */
#include "tacticai/ai/TLWarAI.h"

#include "core/diag/VerboseLevels.h"
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/WarAICVars.h"
#include "tacticai/ai/WarAIFaces.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/TLManSquad.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs one computer player's war AI on a timer. execute counts the timer down and calls executeAI,
// which counts the living units, refreshes the zone statistics and chooses between attack and
// defence. Attack turns free soldier duties into a group bound for one zone; defence sends
// soldiers into houses and other squads to key areas. The duties and groups are brought up to date
// after that choice, and a slower clean-up releases strayed defenders and assigns the last
// howitzers as targets. Per-squad flags, looked up by squad name, carry the defence decisions from
// one update to the next.
constexpr unsigned kArtilleryHowitzer = 0x400000;  // auHowitzer
constexpr int kIconPoints = 20;

// The map is created on first use, so it is ready whenever the first AI registers. It holds plain
// pointers and owns nothing; the destructor of each AI takes its entry out.
std::map<int, TLMainWarAI*>& liveWarAIs()
{
    static std::map<int, TLMainWarAI*> ais;
    return ais;
}

// Without a host the result is -1.
int animalsPlayerId()
{
    const TacticHost* host = TacticHost::get();
    return host ? host->getAnimalsPlayerId() : -1;
}

// The first unit decides for the whole squad. An empty squad is not a man squad, so it stays among
// the others when positions are handed out.
bool isManSquad(const TLBaseSquad* squad)
{
    const TLBaseUnit* first = squad && squad->getUnitCount() > 0 ? squad->getUnit(0) : nullptr;
    return first && first->getUnitType() == UnitType::soldier;
}

}  // namespace

// ---- TLWarAI ----

TLWarAI::TLWarAI(WarAIPlayer* player_, int spare_) : player(player_), spare(spare_)
{
    // A function-local static is initialised once, so the class is bound on the first construction
    // and not for each AI.
    static const bool bound = bindVerboseClass<TLWarAI>("TLWarAI");
    (void)bound;
}

int TLWarAI::getPlayerId() const { return player ? player->getId() : -1; }

void TLWarAI::execute(float stepTime)
{
    PROFILE_SCOPE("TLWarAI::execute");
    if (!enabled || !player || player->isAISuspended()) return;
    // The call that brings the timer to zero does not run the AI; the next one does. With an
    // update time of 1.0 and steps of 0.25, four calls count down and the fifth runs executeAI.
    if (timer > 0.0f)
        timer -= stepTime;
    else
        executeAI(stepTime);
}

// ---- TLMainWarAI: life ----

TLMainWarAI::TLMainWarAI(WarAIPlayer* owner, int spareArgument)
    : TLWarAI(owner, spareArgument),
      artilleryPoints(kIconPoints, Vector3(0, 0, 0)),
      battlePoints(kIconPoints, Vector3(0, 0, 0)),
      cleanupCounter(warai::cvars::d_updateFSInitialCounter->getInt()),
      specifiers(std::make_unique<TLAISquadSpecifierContainer>()),
      attackingGroups(std::make_unique<TLAIAttackingGroupContainer>())
{
    if (owner) liveWarAIs()[owner->getId()] = this;
}

TLMainWarAI::~TLMainWarAI()
{
    auto& ais = liveWarAIs();
    // The search goes by pointer and not by player id: a later AI with the same id replaces this
    // entry, and its registration must survive this destructor.
    for (auto it = ais.begin(); it != ais.end(); ++it)
        if (it->second == this) {
            ais.erase(it);
            break;
        }
}

TLMainWarAI* TLMainWarAI::forPlayer(int playerId)
{
    auto it = liveWarAIs().find(playerId);
    return it == liveWarAIs().end() ? nullptr : it->second;
}

bool TLMainWarAI::init()
{
    // The duties are built from this roster, so it is refreshed before the container reads it.
    squads.refresh();
    specifiers->init(getPlayerId(), squads);
    cleanupCounter = warai::cvars::d_updateFSInitialCounter->getInt();
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(getPlayerId(), own);
    for (TLBaseSquad* s : own) getSquadFlags(s->getName()).addFlag(AIAttacking);
    return true;
}

// Squads are appended, so whatever the caller already has in the list stays.
void TLMainWarAI::livingSquadsOf(int playerId, std::vector<TLBaseSquad*>& out)
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    for (int i = 0; i < manager->getSquadCount(); ++i) {
        TLBaseSquad* s = manager->getSquad(i);
        if (s && s->getPlayerId() == playerId && !s->hasFlag(UF_DEAD)) out.push_back(s);
    }
}

float TLMainWarAI::keyAreaRadius(const WarAIKeyArea& area)
{
    const CVar* tile = CVar_Find("w_tileSize");
    // A missing or non-positive tile size falls back to 2.0, so a key area of radius 5 then
    // measures 10.
    const float size = tile && tile->getInt() > 0 ? static_cast<float>(tile->getInt()) : 2.0f;
    return size * area.getRadius();
}

// Looking up an unknown name adds an entry for it, which is why getSquadFlagsText uses find
// instead.
OCC::FlagObject<unsigned>& TLMainWarAI::getSquadFlags(const std::string& squadName) { return squadFlags[squadName]; }

void TLMainWarAI::getSquadFlagsText(const TLBaseSquad* squad, std::string& out) const
{
    out.clear();
    if (!squad) return;
    static const char* const names[] = {"AIStayAtZone", "AISendedToCapture", "AIDefendingZone", "AIAttacking", "AICapturing"};
    auto it = squadFlags.find(squad->getName());
    const unsigned flags = it == squadFlags.end() ? 0u : it->second.flags;
    // A space is added for each bit, set or not. With only bit 2 set, the text is two spaces,
    // AIDefendingZone and three spaces; a squad without an entry gives five spaces.
    for (int bit = 0; bit < 5; ++bit) {
        if (flags & (1u << bit)) out += names[bit];
        out += ' ';
    }
}

void TLMainWarAI::giveSquadOrder(TLBaseSquad* squad, TLTarget& target) const
{
    if (squad) squad->giveOrder(target);
}

// ---- the update ----

void TLMainWarAI::executeAI(float /*stepTime*/)
{
    PROFILE_SCOPE("TLMainWarAI::executeAI");
    TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!zones || !manager) return;
    // The timer is set only once both managers are there, so without them the next call tries
    // again. It is set before the check for empty sides, so a battle lacking one side still waits
    // the full interval.
    timer = warai::cvars::ai_AIUpdateTime->getFloat();
    if (WarAIBattle::get().isStrategicBattle() && player) player->callReinforcement();

    const int me = getPlayerId();
    const int animals = animalsPlayerId();
    std::vector<TLBaseUnit*> units;
    {
        PROFILE_SCOPE("TLMainWarAI::executeAI get units");
        ownUnits = enemyUnits = 0;
        units.reserve(static_cast<size_t>(manager->getUnitCount()));
        for (int i = 0; i < manager->getUnitCount(); ++i) {
            TLBaseUnit* u = manager->getUnit(i);
            if (!u) continue;
            units.push_back(u);
            // Dead units stay in the list handed to the zone statistics but count for neither
            // side.
            if (u->hasFlag(UF_DEAD)) continue;
            if (u->getPlayerId() == me)
                ++ownUnits;
            else if (u->getPlayerId() != animals)
                ++enemyUnits;
        }
    }
    // With no living units on one side the rest of the update is skipped, and the clean-up counter
    // does not move either.
    if (ownUnits == 0 || enemyUnits == 0) return;

    squads.refresh();
    // The statistics come before checkForAggrMode, because attack picks its zone and the strength
    // it needs from them.
    zones->updateStats(me, animals, units);
    checkForAggrMode();
    // The duties go before the groups: the recount frees idle squads, and the group update then
    // claims its own members back. In the other order, members waiting at the gathering point
    // would look free to the next attack.
    specifiers->update(squads);
    attackingGroups->update();
    if (mode == 1) updateZones();
    reconnoitre();
    updateArtilleryAnswer();
    updateArtilleryMinimap();
    updateEnemiesMinimap();
    // The counter is lowered before the test, so a start value of 3 runs the clean-up on the
    // fourth full update.
    if (--cleanupCounter < 0) {
        updateFuckingShit();
        cleanupCounter = warai::cvars::d_updateFSInitialCounter->getInt();
    }
}

void TLMainWarAI::checkForAggrMode()
{
    PROFILE_SCOPE("TLMainWarAI::checkForAggrMode");
    // -1 means undecided. The ratio is judged once and then kept, so later losses do not change it
    // here. 30 units against 20 give 1.5, which attacks under a limit of 1.2; a ratio equal to the
    // limit does not.
    if (attackByRatio == -1 && enemyUnits > 0)
        attackByRatio = static_cast<double>(ownUnits) / enemyUnits > warai::cvars::ai_tlAttackRatio->getFloat() ? 1 : 0;
    const bool active = WarAIBattle::get().isGameplayActive();
    const bool byRatio = warai::cvars::ai_tlSelectAttackByRatio->getBool();
    // The arrange type decides while gameplay is active or when selection by ratio is off. The
    // stored ratio decision counts only before or outside active gameplay with that selection on,
    // so the two halves never apply together.
    const bool attacking = ((active || !byRatio) && player && player->getArrangeType() == "attack") ||
                           (!active && byRatio && attackByRatio == 1);
    if (attacking) {
        mode = 1;
        attack();
    } else {
        mode = 0;
        if (!warai::cvars::ai_tlIgnoreKeyPoints->getBool()) {
            occupyPositionsSoldiers();
            occupyPositionsOthers();
        }
    }
}

void TLMainWarAI::attack()
{
    PROFILE_SCOPE("TLMainWarAI::attack");
    TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    if (!zones) return;
    const int me = getPlayerId();
    std::vector<TLAIZone*> candidates;
    {
        PROFILE_SCOPE("TLMainWarAI::attack getZones");
        zones->getAttackCandidates(me, 0, 600, candidates);
    }
    if (candidates.empty()) return;
    {
        PROFILE_SCOPE("TLMainWarAI::attack sort");
        // The zones with the most enemies come first; the order among equal zones is not fixed.
        std::sort(candidates.begin(), candidates.end(),
                  [me](TLAIZone* a, TLAIZone* b) { return a->getStats(me).enemyUnits > b->getStats(me).enemyUnits; });
    }
    TLAIZone* target = nullptr;
    {
        PROFILE_SCOPE("TLMainWarAI::attack by zones");
        // A zone is passed over once twice its enemies are committed. With 10 enemies the goal is
        // 20: a zone with 20 committed is skipped, one with 14 is chosen. A zone without enemies
        // never qualifies, since 0 is not below 0.
        for (TLAIZone* z : candidates)
            if (attackingGroups->getCommittedUnits(z->index) < 2 * z->getStats(me).enemyUnits) {
                target = z;
                break;
            }
    }
    if (!target) return;
    const int need = 2 * target->getStats(me).enemyUnits;
    // Units already committed to the zone count towards the goal, so a new group only fills the
    // gap. With a goal of 20, 8 committed and squads of 5, the sum goes 13, 18, 23 and three
    // squads are taken.
    int strength = attackingGroups->getCommittedUnits(target->index);
    std::vector<TLAISquadSpecifierPtr> taken;
    Vector3 gathering(0, 0, 0);
    {
        PROFILE_SCOPE("TLMainWarAI::attack by specs");
        std::vector<TLAISquadSpecifierPtr> free;
        specifiers->getFreeSoldiers(free);
        float best = 1e9f;
        for (const TLAISquadSpecifierPtr& s : free) {
            TLBaseSquad* squad = WarAISquads::squadOf(s->squad);
            if (!squad) continue;
            strength += squad->getUnitCount();
            taken.push_back(s);
            // Squads are taken in list order, not by distance. The gathering point becomes the
            // centre of the taken squad nearest the target, so the others close up to the foremost
            // one.
            const Vector3 centre = squad->calcCenter(true);
            const float d = (centre - target->centre).squaredLength();
            if (d < best) {
                best = d;
                gathering = centre;
            }
            if (strength >= need) break;
        }
    }
    // Up to here nothing has been ordered or marked, so when the free squads fall short they stay
    // free and the next attack can try again.
    if (strength < need || taken.empty()) return;
    TLAIAttackingGroup& group = attackingGroups->addGroup(target->index, target->centre, gathering);
    if (player) player->addAttackPoint(target->centre);
    PROFILE_SCOPE("TLMainWarAI::attack by attSq");
    for (const TLAISquadSpecifierPtr& s : taken) {
        group.members.push_back(s);
        TLTarget order;
        order.addFlag(TGT_AI_ORDER);
        order.setPoint(gathering);
        giveSquadOrder(WarAISquads::squadOf(s->squad), order);
        // The duty is shared with the container, so this takes the squad out of the free list at
        // once.
        s->state = TLAISquadSpecifier::Busy;
    }
}

void TLMainWarAI::occupyPositionsSoldiers()
{
    PROFILE_SCOPE("TLMainWarAI::occupyPositionsSoldiers");
    std::vector<TLAISquadSpecifierPtr> free;
    {
        PROFILE_SCOPE("TLMainWarAI::occupyPositionsSoldiers spec");
        specifiers->getFreeSoldiers(free);
    }
    if (free.empty()) return;
    std::vector<WarAIHouse> inKeyPoints, others;
    {
        PROFILE_SCOPE("TLMainWarAI::occupyPositionsSoldiers houses");
        inKeyPoints.reserve(20);
        others.reserve(20);
        std::vector<WarAIHouse> houses;
        const WarAIBattle& battle = WarAIBattle::get();
        battle.getHousesWithRoom(3, houses);
        // Only houses in a key point with attribute 0 are preferred; houses in other key points go
        // with those outside any.
        for (const WarAIHouse& h : houses) {
            const WarAIKeyArea* k = battle.findKeyPointAt(h.position);
            (k && k->getAttribute() == 0 ? inKeyPoints : others).push_back(h);
        }
    }
    PROFILE_SCOPE("TLMainWarAI::occupyPositionsSoldiers main");
    TLTarget order;
    order.addFlag(0x1);  // run
    for (const TLAISquadSpecifierPtr& s : free) {
        if (inKeyPoints.empty() && others.empty()) break;
        auto* squad = dynamic_cast<TLManSquad*>(WarAISquads::squadOf(s->squad));
        if (!squad || squad->isInHouseOrTrench()) continue;
        // Preferred houses are used up first, even when another house is closer to the squad.
        std::vector<WarAIHouse>& list = inKeyPoints.empty() ? others : inKeyPoints;
        size_t nearest = 0;
        {
            PROFILE_SCOPE("TLMainWarAI::occupyPositionsSoldiers near");
            const Vector3 centre = squad->calcCenter(true);
            // Distances are squared, so 1e8 stands for 10000 units. If no house is closer than
            // that, nearest stays 0 and the first in the list is taken.
            float best = 1e8f;
            for (size_t i = 0; i < list.size(); ++i) {
                const float d = (list[i].position - centre).squaredLength();
                if (d < best) best = d, nearest = i;
            }
        }
        // One order object serves the whole loop, so house, flag and point are all rewritten for
        // each squad and nothing is left over from the one before.
        order.house = list[nearest].house;
        order.setFlag(TGT_HOUSE, order.house != nullptr);
        order.setPoint(list[nearest].position);
        squad->setFlag(UF_HOLD_POSITION | UF_ROOT_ONLY, false);
        giveSquadOrder(squad, order);
        squad->setFlag(UF_SENDED_AI | UF_ROOT_ONLY, true);
        // The last entry fills the gap and the list shrinks, so a house entry goes to one squad
        // per call. List order is lost, which does not matter to the nearest search.
        list[nearest] = list.back();
        list.pop_back();
    }
}

void TLMainWarAI::occupyPositionsOthers()
{
    PROFILE_SCOPE("TLMainWarAI::occupyPositionsOthers");
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(getPlayerId(), own);
    own.erase(std::remove_if(own.begin(), own.end(), isManSquad), own.end());
    std::vector<WarAIKeyArea*> keys;
    WarAIBattle::get().getKeyPoints(keys);
    if (own.empty() || keys.empty()) return;
    for (TLBaseSquad* squad : own) {
        OCC::FlagObject<unsigned>& ai = getSquadFlags(squad->getName());
        // A squad qualifies when its flags are empty or include AIAttacking, and it also has no
        // tasks. One already marked as defending only is left alone until releaseFarDefenders
        // clears it.
        if ((ai.flags != 0 && !ai.hasFlag(AIAttacking)) || !squad->hasFlag(UF_NO_TASKS)) continue;
        const WarAIKeyArea* k = keys[static_cast<size_t>(std::abs(RandomTable::nextInt()) % static_cast<int>(keys.size()))];
        const float r = keyAreaRadius(*k);
        // Two named draws fix their order; as arguments of one call they could be evaluated either
        // way round, and the same random sequence could give another point.
        const float u1 = RandomTable::nextFloat();
        const float u2 = RandomTable::nextFloat();
        TLTarget order;
        order.addFlag(TGT_AI_ORDER);
        // Each draw u becomes an offset of u * 2r - r, so for r = 10 a draw of 0 gives -10, 0.5
        // gives 0 and 0.75 gives 5. The points fill a square around the centre, so a corner lies
        // outside the circle of radius r.
        order.setPoint(k->getCentre() + Vector3(u1 * 2 * r - r, 0, u2 * 2 * r - r));
        squad->setFlag(UF_HOLD_POSITION | UF_ROOT_ONLY, false);
        giveSquadOrder(squad, order);
        // Swapping the attack mark for the defence mark stops the next update from sending the
        // squad to another random key area.
        ai.removeFlag(AIAttacking);
        ai.addFlag(AIDefendingZone);
        squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, false);
    }
}

// ---- the clean-up ----

void TLMainWarAI::updateFuckingShit()
{
    PROFILE_SCOPE("TLMainWarAI::updateFuckingShit");
    // The switch skips both steps, yet executeAI still restarts the counter.
    if (warai::cvars::ai_tlNoUpdateAIShit->getBool()) return;
    targetRemainingHowitzers();
    releaseFarDefenders();
}

void TLMainWarAI::targetRemainingHowitzers()
{
    const TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    const int me = getPlayerId();
    const int animals = animalsPlayerId();
    std::vector<TLBaseUnit*> howitzers;
    size_t fighting = 0;
    for (int i = 0; i < manager->getUnitCount(); ++i) {
        TLBaseUnit* u = manager->getUnit(i);
        if (!u || u->hasFlag(UF_DEAD) || u->getPlayerId() == me || u->getPlayerId() == animals) continue;
        const int t = u->getUnitType();
        // Aircraft, balloons, animals and birds do not count as fighting, nor do guns without a
        // crew, so none of them keeps the howitzer hunt from starting.
        if (t == UnitType::plane || t == UnitType::ballone || t == UnitType::animal || t == UnitType::bird) continue;
        if (t == UnitType::ArtilleryUnit && !u->hasCrew()) continue;
        ++fighting;
        if (t == UnitType::ArtilleryUnit && u->hasFlag(kArtilleryHowitzer)) howitzers.push_back(u);
    }
    // The hunt starts only when the fighting enemies are all howitzers: with three fighting and
    // two howitzers among them nothing happens.
    if (howitzers.empty() || fighting != howitzers.size()) return;
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(me, own);
    size_t next = 0;
    for (TLBaseSquad* s : own) {
        if (!s->hasFlag(UF_NO_TASKS) || s->getTargetSquad()) continue;
        TLBaseSquad* target = howitzers[next]->getSquad();
        if (!target) continue;
        s->setTargetSquad(target, false);
        // Targets are dealt out in turn. With two howitzers that both have squads, three idle
        // squads get the first, the second and the first again.
        next = (next + 1) % howitzers.size();
    }
}

void TLMainWarAI::releaseFarDefenders()
{
    std::vector<WarAIKeyArea*> keys;
    WarAIBattle::get().getKeyPoints(keys);
    if (keys.empty()) return;
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(getPlayerId(), own);
    const float limit = warai::cvars::d_maxDistToKeyArea->getFloat();
    for (TLBaseSquad* s : own) {
        if (isManSquad(s)) continue;
        OCC::FlagObject<unsigned>& ai = getSquadFlags(s->getName());
        if (!ai.hasFlag(AIDefendingZone) || !s->hasFlag(UF_NO_TASKS)) continue;
        const TLBaseUnit* leader = s->getLeader(false);
        if (!leader) continue;
        float m = 1e10f;
        for (const WarAIKeyArea* k : keys) {
            const float r = keyAreaRadius(*k);
            // The value is squared distance minus squared radius, negative inside the area. At
            // distance 50 from an area of radius 30 it is 2500 - 900 = 1600, so the limit is in
            // squared units too. The smallest value counts: one area close enough keeps the squad.
            m = std::min(m, (leader->getPosition() - k->getCentre()).squaredLength() - r * r);
        }
        // Clearing all the flags makes the squad eligible for occupyPositionsOthers again, which
        // may pick a different key area.
        if (m > limit) ai.flags = 0;
    }
}

void TLMainWarAI::coverWeakAttackers()
{
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    if (!zones) return;
    squads.refresh();  // it may run between updates: squads deleted since then must not be reached
    std::vector<TLAISquadSpecifierPtr> attackers;
    specifiers->getAttackingSoldiers(attackers);
    for (const TLAISquadSpecifierPtr& s : attackers) {
        auto* squad = dynamic_cast<TLManSquad*>(WarAISquads::squadOf(s->squad));
        if (!squad) continue;
        TLAIZone* zone = zones->getZone(zones->getZoneIndex(squad->calcCenter(true)));
        if (!zone) continue;
        const TLAIZonePlayerStats& st = zone->getStats(getPlayerId());
        // The first test guards the division. Four own units against five enemies give 0.8, so the
        // squad looks for a house; five against five give 1.0 and it fights on where it is.
        if (st.enemyUnits > 0 && static_cast<double>(st.ownUnits) / st.enemyUnits < 1.0 && !squad->isInHouseOrTrench())
            squad->tryOccupyHouse(reinterpret_cast<void*>(1));
    }
}

void TLMainWarAI::noteZone(const Vector3& point)
{
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    if (!enabled || !zones) return;
    const int index = zones->getZoneIndex(point);
    // The set keeps each zone once however often it is noted, and a negative index is dropped.
    if (index >= 0) notedZones.insert(index);
}
