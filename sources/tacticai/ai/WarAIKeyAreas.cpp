/** @file WarAIKeyAreas.cpp Key points: sending squads to capture them, the listeners, defending and taking them back. */
#include "tacticai/ai/WarAIKeyAreas.h"

#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAICVars.h"
#include "tacticai/ai/WarAIFaces.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/squads/TLBaseSquad.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumTables.h"

#include <functional>
#include <map>

// ---- the functions ----

WarAIKeyAreaFunction::WarAIKeyAreaFunction(const WarAIKeyArea* area, int playerId, int expected)
    : armed(area != nullptr), areaName(area ? area->getName() : std::string()), player(playerId), value(expected)
{
}

// Looks the area up afresh by name and returns the first match, so callers must test for null at
// every call. No pointer from an earlier call is kept.
const WarAIKeyArea* WarAIKeyAreaFunction::findArea() const
{
    std::vector<WarAIKeyArea*> keys;
    WarAIBattle::get().getKeyPoints(keys);
    for (const WarAIKeyArea* k : keys)
        if (k && k->getName() == areaName) return k;
    return nullptr;
}

std::unique_ptr<WarAIKeyAreaFunction> WarAIKeyAreaFunction::create(const std::string& name)
{
    using Maker = std::function<std::unique_ptr<WarAIKeyAreaFunction>()>;
    // Each maker uses the default constructor, so the result has armed false and operator() never
    // reaches its call(). The table is built once, on the first call.
    static const std::map<std::string, Maker> makers = {
        {"CheckKeyAreaStartCapturing",
         [] { return std::make_unique<CheckKeyAreaStartCapturingCallFunctionNamespace::CheckKeyAreaStartCapturing>(); }},
        {"CheckKeyAreaEx", [] { return std::make_unique<CheckKeyAreaExCallFunctionNamespace::CheckKeyAreaEx>(); }},
        {"CaptureArea", [] { return std::make_unique<CaptureAreaCallFunctionNamespace::CaptureArea>(); }},
        {"DefendArea", [] { return std::make_unique<DefendAreaCallFunctionNamespace::DefendArea>(); }},
        {"GetAreaBack", [] { return std::make_unique<GetAreaBackCallFunctionNamespace::GetAreaBack>(); }},
    };
    auto it = makers.find(name);
    return it == makers.end() ? nullptr : it->second();
}

namespace {

/// The player's living squads whose centre lies within the area's radius of its centre.
void squadsInArea(const WarAIKeyArea& area, int player, std::vector<TLBaseSquad*>& out)
{
    std::vector<TLBaseSquad*> own;
    TLMainWarAI::livingSquadsOf(player, own);
    const float r = TLMainWarAI::keyAreaRadius(area);
    // Both sides are squared, which saves a square root. The test is strict: with a radius of 10,
    // a squad at squared distance 99 is inside and one at 100 is not.
    for (TLBaseSquad* s : own)
        if ((s->calcCenter(true) - area.getCentre()).squaredLength() < r * r) out.push_back(s);
}

}  // namespace

namespace CheckKeyAreaStartCapturingCallFunctionNamespace {
bool CheckKeyAreaStartCapturing::call()
{
    const WarAIKeyArea* area = findArea();
    return area && area->getCapturingPlayer() == player;
}
}  // namespace CheckKeyAreaStartCapturingCallFunctionNamespace

namespace CheckKeyAreaExCallFunctionNamespace {
bool CheckKeyAreaEx::call()
{
    const WarAIKeyArea* area = findArea();
    // The ownership test becomes 1 or 0 before it is compared. With value 1 this holds once the
    // player owns the area; with value 0 it holds while somebody else or nobody does.
    return area && value == (area->getOwner() == player ? 1 : 0);
}
}  // namespace CheckKeyAreaExCallFunctionNamespace

namespace CaptureAreaCallFunctionNamespace {
bool CaptureArea::call()
{
    const WarAIKeyArea* area = findArea();
    TLMainWarAI* ai = TLMainWarAI::forPlayer(player);
    if (area && ai) {
        std::vector<TLBaseSquad*> inside;
        squadsInArea(*area, player, inside);
        // The flag is added to those already set. It makes updateZones pass the squad over until
        // DefendArea clears it, so the squad is not ordered off the point halfway through the
        // capture.
        for (TLBaseSquad* s : inside) ai->getSquadFlags(s->getName()).addFlag(AICapturing);
    }
    // Answers true even when the area or the AI is gone. The command repeats its call until it
    // gets true, so false here would keep the program from reaching its break.
    return true;
}
}  // namespace CaptureAreaCallFunctionNamespace

namespace DefendAreaCallFunctionNamespace {
bool DefendArea::call()
{
    const WarAIKeyArea* area = findArea();
    TLMainWarAI* ai = TLMainWarAI::forPlayer(player);
    if (area && ai) {
        std::vector<TLBaseSquad*> inside;
        squadsInArea(*area, player, inside);
        // Rounds up, so a lone squad becomes a defender: 1 squad gives 1, 4 give 2, 5 give 3, and
        // none gives 0.
        const size_t half = (inside.size() + 1) / 2;
        for (size_t i = 0; i < inside.size(); ++i) {
            OCC::FlagObject<unsigned>& flags = ai->getSquadFlags(inside[i]->getName());
            // Of five squads the first three become defenders and lose the attack flag. The other
            // two keep their flags, so updateZones can send them to the next point.
            if (i < half) {
                flags.addFlag(AIDefendingZone);
                flags.removeFlag(AIAttacking);
            }
            // Cleared for defenders and the rest alike, because updateZones skips any squad that
            // still carries it.
            flags.removeFlag(AICapturing);
        }
    }
    return true;
}
}  // namespace DefendAreaCallFunctionNamespace

namespace GetAreaBackCallFunctionNamespace {
bool GetAreaBack::call()
{
    const WarAIKeyArea* area = findArea();
    TLMainWarAI* ai = TLMainWarAI::forPlayer(player);
    return area && ai && ai->getAreaBack(area);
}
}  // namespace GetAreaBackCallFunctionNamespace

// ---- the listener programs ----

std::string startCapturingListenerName(const WarAIKeyArea& area) { return area.getName() + "_StartCapturingListener"; }

std::string capturingListenerName(const WarAIKeyArea& area) { return area.getName() + "_CapturingListener"; }

namespace {

using KeyAreaCall = CmdCallFunctionGeneral0Ret<WarAIKeyAreaFunction, bool>;

AbstractCommand* callOf(WarAIKeyAreaFunction* function)
{
    // The call is repeated at each update until it answers true. The command takes ownership of
    // the function, so callers pass a fresh object and must not delete it.
    return new KeyAreaCall(&WarAIKeyAreaFunction::operator(), function, KeyAreaCall::KEEP_RUNNING | KeyAreaCall::OWNS_FUNCTION);
}

/// loop until broken { IF check { then } }
AbstractCommand* keyAreaListener(WarAIKeyAreaFunction* check, AbstractCommand* then)
{
    auto* forever = new CommandBlockSerial;
    // The loop's own condition is never met, so only the CommandBreakLoop at the end of the `then`
    // block ends the listener.
    forever->addCommand(new AISoldierCommands::CmdBool(false));
    auto* condition = new CommandBlockSerial;
    condition->addCommand(callOf(check));
    auto* loop = new CommandLoop(forever);
    loop->addCommand(new CommandIF(condition, then, nullptr));
    return loop;
}

}  // namespace

// Waits until the player is taking the area, delays two seconds, flags the squads inside as
// capturing and leaves the loop. Squads are looked up after the delay, so one that left in the
// meantime is not flagged.
AbstractCommand* makeStartCapturingProgram(const WarAIKeyArea& area, int player)
{
    auto* then = new CommandBlockSerial;
    then->addCommand(new AICTimeDelay(2.0f));
    then->addCommand(callOf(new CaptureAreaCallFunctionNamespace::CaptureArea(&area, player, 1)));
    then->addCommand(new CommandBreakLoop);
    return keyAreaListener(new CheckKeyAreaStartCapturingCallFunctionNamespace::CheckKeyAreaStartCapturing(&area, player, 1), then);
}

AbstractCommand* makeCapturingProgram(const WarAIKeyArea& area, int player)
{
    auto* then = new CommandBlockSerial;
    // Only CheckKeyAreaEx reads the value argument; there the 1 means "owned by the player".
    // DefendArea ignores it.
    then->addCommand(callOf(new DefendAreaCallFunctionNamespace::DefendArea(&area, player, 1)));
    then->addCommand(new CommandBreakLoop);
    return keyAreaListener(new CheckKeyAreaExCallFunctionNamespace::CheckKeyAreaEx(&area, player, 1), then);
}

namespace {

/// Installs the program under the name unless a queue of that name exists.
void installListener(const std::string& name, const std::function<AbstractCommand*()>& program)
{
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    // An existing queue keeps its program, so sending several squads to one area installs a single
    // listener. The program is built only after this test, so nothing is allocated when it is not
    // needed.
    if (!queues || queues->getQueue(name)) return;
    queues->createQueue(name)->addCommand(program());
}

bool isInKeyPointBeingTaken(const std::vector<WarAIKeyArea*>& keys, int player, const Vector3& point)
{
    for (const WarAIKeyArea* k : keys) {
        const float r = k ? TLMainWarAI::keyAreaRadius(*k) : 0.0f;
        if (k && k->getCapturingPlayer() == player && (point - k->getCentre()).squaredLength() < r * r) return true;
    }
    return false;
}

}  // namespace

// ---- the war AI's key-point steps ----

void TLMainWarAI::updateZones()
{
    PROFILE_SCOPE("TLMainWarAI::updateZones");
    if (warai::cvars::ai_tlNoUpdateAIShit->getBool()) return;
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(getPlayerId(), own);
    // The first pass must finish before any squad is sent: whether a squad without the attack flag
    // may go depends on whether any squad in the whole list has it.
    bool anyAttacking = false;
    for (TLBaseSquad* s : own) {
        OCC::FlagObject<unsigned>& ai = getSquadFlags(s->getName());
        // A squad with no flags yet, such as a newly arrived one, starts as an attacker.
        if (ai.flags == 0) ai.addFlag(AIAttacking);
        anyAttacking = anyAttacking || ai.hasFlag(AIAttacking);
    }
    const int me = getPlayerId();
    std::vector<WarAIKeyArea*> keys;
    WarAIBattle::get().getKeyPoints(keys);
    for (TLBaseSquad* s : own) {
        OCC::FlagObject<unsigned>& ai = getSquadFlags(s->getName());
        // Passed over are squads whose men differ in state, squads busy capturing, non-attackers
        // while any attacker exists, and squads still on their way. A squad sent earlier carries
        // 0x2 | 0x8 = 0xA and is free again only once it has no tasks. With no attackers left,
        // defenders are sent too.
        if (!isSquadStateUniform(s) || ai.hasFlag(AICapturing) || (anyAttacking && !ai.hasFlag(AIAttacking)) ||
            (ai.hasFlag(AISendedToCapture) && !s->hasFlag(UF_NO_TASKS)))
            continue;
        // A squad standing in a key point its player is taking counts as capturing from the
        // start: the capturing flag comes only after a delay, and sending the squad on in the
        // meantime would give the point up.
        const Vector3 centre = s->calcCenter(true);
        if (isInKeyPointBeingTaken(keys, me, centre)) continue;
        const WarAIKeyArea* k = findNearestForeignKeyPoint(centre);
        if (!k) continue;
        TLTarget order;
        order.setPoint(k->getCentre());
        giveSquadOrder(s, order);
        // A defender with flags 0x4 ends up with 0xA: it counts as an attacker from now on, and
        // the sent flag keeps the next update from repeating the order while it has tasks.
        ai.addFlag(AISendedToCapture | AIAttacking);
        ai.removeFlag(AIDefendingZone);
        // The lambda runs before installListener returns, and the functions it builds copy the
        // area's name, so the captured pointer is not kept.
        installListener(startCapturingListenerName(*k), [k, me] { return makeStartCapturingProgram(*k, me); });
        installListener(capturingListenerName(*k), [k, me] { return makeCapturingProgram(*k, me); });
    }
    notedZones.clear();
}

bool TLMainWarAI::getAreaBack(const WarAIKeyArea* area)
{
    if (!area) return false;
    std::vector<TLBaseSquad*> own;
    livingSquadsOf(getPlayerId(), own);
    // With no living squads there is nothing to send, and the request counts as done. The same
    // answer follows when any squad is already attacking, as updateZones then finds the targets.
    if (own.empty()) return true;
    for (TLBaseSquad* s : own)
        if (getSquadFlags(s->getName()).hasFlag(AIAttacking)) return true;
    int sent = 0;
    const int me = getPlayerId();
    for (TLBaseSquad* s : own) {
        // At most two defenders are sent per call, the first suitable ones in the unit manager's
        // order; the others stay at their posts.
        if (sent >= 2) break;
        OCC::FlagObject<unsigned>& ai = getSquadFlags(s->getName());
        // A defender flagged to stay at its zone may leave only when its squad has no tasks; other
        // defenders are taken at once, busy or not.
        if (!ai.hasFlag(AIDefendingZone) || (ai.hasFlag(AIStayAtZone) && !s->hasFlag(UF_NO_TASKS))) continue;
        TLTarget order;
        order.setPoint(area->getCentre());
        giveSquadOrder(s, order);
        ai.addFlag(AISendedToCapture | AIAttacking);
        ai.removeFlag(AIDefendingZone);
        installListener(capturingListenerName(*area), [area, me] { return makeCapturingProgram(*area, me); });
        ++sent;
    }
    // False means no defender could be spared, so a command that keeps running would ask again at
    // its next update.
    return sent > 0;
}

WarAIKeyArea* TLMainWarAI::findNearestForeignKeyPoint(const Vector3& point) const
{
    std::vector<WarAIKeyArea*> keys;
    WarAIBattle::get().getKeyPoints(keys);
    const int me = getPlayerId();
    WarAIKeyArea* best = nullptr;
    // A squared distance too: a key point about 31,600 units away or farther is never chosen, and
    // the result stays null if there is no nearer one.
    float bestDistance = 1e9f;
    for (WarAIKeyArea* k : keys) {
        // Points the player owns or is already taking are left out, so further squads go to other
        // points. On equal distances the first in the list wins.
        if (!k || k->getOwner() == me || k->getCapturingPlayer() == me) continue;
        const float d = (k->getCentre() - point).squaredLength();
        if (d < bestDistance) bestDistance = d, best = k;
    }
    return best;
}

bool TLMainWarAI::isSquadStateUniform(const TLBaseSquad* squad)
{
    if (!squad || squad->getUnitCount() == 0) return true;
    const TLBaseUnit* first = squad->getUnit(0);
    // Only soldier squads are compared. The first unit decides the type, even if dead, and other
    // squads count as uniform.
    if (!first || first->getUnitType() != UnitType::soldier) return true;
    // Only the living men count: the state a dead man was left in says nothing of where the squad
    // stands, and a squad that lost its first man must still be sent on to capture.
    int reference = -1;
    // A separate flag marks the first living man, so no state value has to be reserved for "none
    // yet". With a dead man followed by states 3, 3 and 5, the reference is 3 and the 5 gives
    // false.
    bool haveReference = false;
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        const TLBaseUnit* u = squad->getUnit(i);
        if (!u || u->isDead()) continue;
        if (!haveReference) {
            reference = u->getUnitState();
            haveReference = true;
        } else if (u->getUnitState() != reference) {
            return false;
        }
    }
    // Also reached when every man is dead, so such a squad counts as uniform.
    return true;
}
