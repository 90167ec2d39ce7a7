/** @file PlayerOrders.cpp The local player's order to the squads it has selected. */
#include "tacticlevel/level/TLPlayer.h"

#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/orders/OrderSend.h"
#include "tacticlevel/players/OrderFlags.h"

// Packs the selected squads, the point and the order state into one order for the unit layer, then
// queues the matching voice. With nothing selected or no level it returns early, leaving the
// level's voice key pending.
void TLPlayer::sendOrder(const Vector3& point, bool append, bool alt, unsigned extraFlags)
{
    std::vector<uint32_t> squads;
    if (selection) selection->selectedSquads(squads);
    if (squads.empty()) return;
    CTacticLevel* level = CTacticLevel::getInstance();
    if (!level) return;
    LevelParts& parts = level->getParts();

    LevelUnitsPart::Order order;
    order.playerId = id;
    order.point = point;
    unsigned flags = point == Vector3(0, 0, 0) ? 0u : unsigned(orderflags::kPoint);
    flags = append ? flags | orderflags::kAppend : flags & ~unsigned(orderflags::kAppend);
    flags &= ~unsigned(0x8 | orderflags::kAlt);
    // Extra flags are merged after the append and Alt bits are settled, and Alt is then settled
    // again, so a caller's flags cannot decide Alt. Example: a nonzero point with Shift, no Alt
    // and extra 0x3 gives 0x20 | 0x4 | 0x3 = 0x27.
    flags |= extraFlags;
    if (alt) flags |= orderflags::kAlt;
    else flags &= ~unsigned(orderflags::kAlt);
    order.flags = flags;
    order.append = append;
    const std::string cursor = LevelShell::current().cursorName();
    order.attackCursor = cursor == "attack" || cursor == "attack_game";
    order.targetUnit = level->attackTargetUnit;
    order.ctrl = level->localCtrlHeld();
    order.anySquad = level->isEditor() || LevelShell::current().debugMode();
    // A point on a bridge is moved off it, beyond the end nearer to it.
    if (SnapPointOffBridge(*level, order.point)) order.flags |= orderflags::kPoint;
    parts.units->giveOrder(order, squads);

    if (level->orderVoiceKey != 0) {
        std::vector<std::string> types;
        parts.units->panelTypes(squads, types);
        level->sayOrderForSelection("Send", types, *this);
        // Zeroed once used, so one armed key voices one order.
        level->orderVoiceKey = 0;
    }
}
