/** @file UnitPanels.cpp The unit panels: every unit's fields, its turns, the soldiers' animations, the selected unit's goal. */
#include "debug/panels/Panels.h"

#include "engine/command/AbstractCommand.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/objects/MovableEncodedRO.h"
#include "tacticai/formations/TLFormation.h"
#include "tacticai/units/UnitFormation.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/TLPlayer.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/weapons/TLCannonRecoilUnit.h"

#include <cmath>

namespace {

// These three bits are tested one by one against getFlags() for tanks, so a tank can hold one
// bridge lock and show as waiting at the same time.
constexpr unsigned kNeedDelayCollision = 0x01000000u;
constexpr unsigned kHoldsBridgeLock = 0x02000000u;
constexpr unsigned kWaitsAtBridge = 0x04000000u;

/// The first unit with the selection flag, or null.
TLBaseUnit* firstSelectedUnit()
{
    // Asks the unit manager for units carrying UF_SELECTED and takes entry 0 of the list. With
    // several units selected, the others are ignored, and which one comes first depends on the
    // order getUnits fills the list in.
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return nullptr;
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_SELECTED;
    PtrArray selected;
    units->getUnits(filter, &selected);
    return selected.getCount() > 0 ? selected.get<TLBaseUnit>(0) : nullptr;
}

/// The angle in radians between two directions; 0 when either is too short to have one.
float angleBetween(const Vector3& a, const Vector3& b)
{
    const float la = a.length(), lb = b.length();
    // Guards the division below: a direction of almost no length would make the quotient
    // meaningless or infinite.
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    float cosine = a.dotProduct(b) / (la * lb);
    // Rounding can push the quotient of two parallel vectors slightly past 1, such as 1.0000001,
    // and acos would then give NaN. UnitDeltaAngle would keep that NaN as the unit's last turn,
    // because NaN compares unequal to 0.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    return std::acos(cosine);
}

/// The player's war AI, or null (no level, no player, no AI or one of another kind).
TLMainWarAI* warAIOf(CTacticLevel* level, int playerId)
{
    // Each step passes null on to the next, so callers may hand in a null level or a player id
    // that has no player and need only test the result.
    TLPlayer* player = level ? level->getTLPlayer(playerId) : nullptr;
    auto* part = player ? dynamic_cast<LevelWarAIPart*>(player->getWarAI()) : nullptr;
    return part ? &part->getAI() : nullptr;
}

/// The unit leads its squad's formation.
bool leadsFormation(TLBaseUnit* unit, TLBaseSquad* squad)
{
    auto* formation = squad ? dynamic_cast<UnitFormation*>(squad->getFormation()) : nullptr;
    // The leader is held as a FormationUnitFace, so the unit is cast to that same type before the
    // pointers are compared.
    return formation && formation->formation().getLeader() == dynamic_cast<FormationUnitFace*>(unit);
}

}  // namespace

namespace DbxVisUnitPanelnmspc {

UnitPanel::UnitPanel() : DebugVisualizerPanel("UnitPanel") { setFlag(FLAG_DRAW_PAUSED, true); }

void UnitPanel::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    CTacticLevel* level = CTacticLevel::getInstance();
    const int count = units->getUnitCount();
    for (int i = 0; i < count; ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        // The panel is keyed by the unit's pointer, and its fields are addressed by these names.
        // Each writeField and writeFieldFrom below uses a name from this list, so a new field has
        // to be added here as well.
        if (!unit || !ensurePanel(unit, {"ID", "MissionGroupID", "Name", "Command", "Health", "LeaderSquad", "LeaderFormation",
                                         "FormationType", "Rounds", "MoveState", "Position", "Physics", "AccumImpulse", "Speed",
                                         "TankTargetPos", "TankBridgeFlags", "InteractionAgentsCount", "SquadType", "SquadID",
                                         "SquadRounds", "SquadTarget", "SquadGrenades", "SquadAIFlags", "UnitLevel",
                                         "TankSpeedScriptControl", "CannonPrevAngle", "NeedDelayCollision", "Fuel", "TankOnBridge",
                                         "Trench"}))
            continue;
        const bool soldier = unit->getUnitType() == UnitType::soldier;
        const bool tank = unit->getUnitType() == UnitType::tank;
        auto* man = soldier ? dynamic_cast<TLManUnit*>(unit) : nullptr;
        auto* vehicle = tank ? dynamic_cast<TLTankUnit*>(unit) : nullptr;
        TLBaseSquad* squad = unit->getSquad();
        // Squad-wide values are shown on one unit only, the squad's first, so that a squad of
        // eight does not repeat them eight times. The count is tested before getUnit(0) so that an
        // empty squad is never indexed.
        const bool firstOfSquad = squad && squad->getUnitCount() > 0 && squad->getUnit(0) == unit;
        const unsigned flags = unit->getFlags();
        const Vector3 position = unit->getPosition();
        // Comes before the fields are written, so no text is built for a unit that gets no place
        // on the screen.
        if (!placeOnScreen(unit, position)) continue;

        writeField("ID", [&](debugvis::PanelText& o) { o << "ID: " << unit->getUnikalNumber(); });
        writeField("Name", [&](debugvis::PanelText& o) { o << unit->getName(); });
        writeField("Command", [&](debugvis::PanelText& o) {
            // A unit without a main queue adds no text, which leaves the field empty.
            if (AbstractCmdQueue* queue = unit->getMainQueue()) o << queue->getCurrentCommandPath();
        });
        // Read once into locals so that the text and the values passed after it agree. Each
        // writeFieldFrom call lists, after its lambda, the values its text is made from; keep the
        // two in step when changing a text.
        const float health = unit->getHealth();
        const float signedSpeed = unit->getSpeed(true), speed = unit->getSpeed(false);
        writeFieldFrom("Health", [&](debugvis::PanelText& o) { o << "h:" << health; }, health);
        writeFieldFrom("Position", [&](debugvis::PanelText& o) { o << position; }, position);
        // The push the overlap resolution gathered for the unit on its last step, and how many units it overlapped.
        const Vector3 impulse = unit->overlapVelocity;
        const unsigned agents = unsigned(unit->getContacts().size());
        writeFieldFrom("AccumImpulse", [&](debugvis::PanelText& o) { o << impulse; }, impulse);
        writeFieldFrom("InteractionAgentsCount", [&](debugvis::PanelText& o) { o << "IntAgnts:" << agents; }, agents);
        writeFieldFrom("Speed", [&](debugvis::PanelText& o) { o << "speed: real:" << signedSpeed << ", not real:" << speed; },
                       signedSpeed, speed);
        // Shown only on units of the local player. The level belongs to the player and not to the
        // unit, so all of that player's units show the same number, or 0 when the player is not
        // found.
        if (level && unit->getPlayerId() == level->getMyPlayerId())
            writeField("UnitLevel", [&](debugvis::PanelText& o) {
                const TLPlayer* player = level->getTLPlayer(level->getMyPlayerId());
                o << (player ? player->getExperienceLevel() : 0);
            });
        writeField("MissionGroupID", [&](debugvis::PanelText& o) {
            // A negative id means no mission group and leaves the field empty; 0 is a valid group
            // and is printed.
            if (unit->getMissionGroupId() >= 0) o << "MisGrID: " << unit->getMissionGroupId();
        });
        {
            Physics::PhysicObject* body = unit->getPhysicsBody();
            // The corners start at zero because they are passed on below even when there is no
            // body to fill them.
            Vector3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
            if (body) body->getBoundingBox(low, high);
            const bool hasBody = body != nullptr;
            writeFieldFrom("Physics", [&](debugvis::PanelText& o) {
                if (!hasBody)
                    o << "No physics !";
                else
                    o << "aabb, min:" << (low - position) << ", max:" << (high - position);
            }, hasBody, low, high, position);
        }
        if (soldier && man) {
            writeField("Rounds", [&](debugvis::PanelText& o) { o << "rd:" << man->getRoundsInClip(); });
            writeField("MoveState", [&](debugvis::PanelText& o) { o << "mvSt:" << man->getMoveMode(); });
            writeField("Trench", [&](debugvis::PanelText& o) { o << "trench:" << (man->getTrench() ? "1" : "0"); });
        }
        if (tank) {
            writeField("TankBridgeFlags", [&](debugvis::PanelText& o) {
                // Flags of 0x06000000 have both bits set and give " lk " followed by " wt "; with
                // neither set only the "br_flgs:" prefix remains.
                o << "br_flgs:" << ((flags & kHoldsBridgeLock) ? " lk " : "") << ((flags & kWaitsAtBridge) ? " wt " : "");
            });
            writeField("NeedDelayCollision", [&](debugvis::PanelText& o) { o << ((flags & kNeedDelayCollision) ? "DelayCollision" : ""); });
            // The fields above need only the flags of the base unit, while fuel and the script
            // state need the TLTankUnit that the cast may not yield.
            if (vehicle) {
                writeField("Fuel", [&](debugvis::PanelText& o) { o << "fuel:" << vehicle->getFuel(); });
                // A tank a mission drives along its path keeps the speed the script gives it.
                writeField("TankSpeedScriptControl", [&](debugvis::PanelText& o) { o << "speedScrCtrl:" << vehicle->isOnScriptedPath(); });
            }
            // Each gun's elevation steps above its ballistic aim, raised after its shots hit the ground short.
            writeField("CannonPrevAngle", [&](debugvis::PanelText& o) {
                std::vector<TLBaseUnit*> guns;
                // Collects the weapons mounted on the unit. Those that are not a
                // TLCannonRecoilUnit are passed over, so the steps printed can be fewer than the
                // weapons.
                vehicles::collectWeapons(*unit, guns);
                o << "PrevAngle: ";
                for (TLBaseUnit* part : guns)
                    if (auto* gun = dynamic_cast<TLCannonRecoilUnit*>(part)) o << gun->getElevationStep() << " ";
            });
        }
        // Written for every placed unit, with empty text for a non-leader, so the label goes away
        // when the lead passes to another unit.
        writeField("LeaderSquad", [&](debugvis::PanelText& o) { o << (squad && squad->getLeader(false) == unit ? "LeaderSquad" : ""); });
        const bool formationLeader = leadsFormation(unit, squad);
        writeField("LeaderFormation", [&](debugvis::PanelText& o) { o << (formationLeader ? "LeaderFormation" : ""); });
        // A true formationLeader already proves that the squad exists and that its formation is a
        // UnitFormation, which is why the cast below is used without a null test.
        if (formationLeader)
            writeField("FormationType", [&](debugvis::PanelText& o) {
                o << "frmNewType: " << dynamic_cast<UnitFormation*>(squad->getFormation())->formation().isNewType();
            });
        if (firstOfSquad) {
            writeField("SquadType", [&](debugvis::PanelText& o) { o << squad->getTypeName(); });
            writeField("SquadID", [&](debugvis::PanelText& o) { o << "sqID:" << squad->getUnikalNumber(); });
            writeField("SquadRounds", [&](debugvis::PanelText& o) { o << "sqRounds:" << squad->getRoundsCount(); });
            writeField("SquadTarget", [&](debugvis::PanelText& o) {
                // A squad without a target leaves the field empty.
                if (const TLBaseSquad* target = squad->getTargetSquad()) o << "sqTarget:" << target->getUnikalNumber();
            });
            if (soldier)
                if (auto* men = dynamic_cast<TLManSquad*>(squad))
                    writeField("SquadGrenades", [&](debugvis::PanelText& o) { o << "sqGrenadesRad:" << men->getGrenadeAreas().getAreas().size(); });
            // Looks up the AI of the unit's own player, not of the local one, so enemy squads show
            // their flags too. Squads of players without a TLMainWarAI get no such field.
            if (TLMainWarAI* ai = warAIOf(level, unit->getPlayerId()))
                writeField("SquadAIFlags", [&](debugvis::PanelText& o) {
                    std::string states;
                    ai->getSquadFlagsText(squad, states);
                    o << states;
                });
        }
    }
}

}  // namespace DbxVisUnitPanelnmspc

namespace DbxVisUnitDeltaAnglenmspc {

UnitDeltaAngle::UnitDeltaAngle() : DebugVisualizerPanel("UnitDeltaAngle") {}

void UnitDeltaAngle::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    const int count = units->getUnitCount();
    for (int i = 0; i < count; ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        if (!unit) continue;
        // Turns the model's local forward axis, -Z, into the world direction the unit faces.
        const Vector3 forward = unit->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
        // Must be asked before ensurePanel, which makes the missing panel; asked afterwards, no
        // unit would count as new.
        const bool fresh = !getPanel(unit);
        if (!ensurePanel(unit, {"DeltaAngle", "MaxDelta"})) continue;
        Turn& turn = m_turns[unit];
        // A new panel starts from the present direction, so its first angle is 0 and not a jump
        // from a default or leftover direction in m_turns.
        if (fresh) turn = Turn{forward, 0.0f, 0.0f};
        float d = angleBetween(turn.forward, forward);
        // The stored direction moves on only when the unit has turned. Turns of 0.1 and then 0.05
        // radians show 0.05 with a maximum of 0.1, and both numbers stay while the unit stands
        // still.
        if (d != 0.0f) {
            turn.forward = forward;
            turn.last = d;
        } else {
            d = turn.last;  // a unit that stopped turning shows its last turn
        }
        // The maximum only grows, until the unit gets a new panel and its Turn is reset.
        if (d > turn.largest) turn.largest = d;
        writeField("DeltaAngle", [&](debugvis::PanelText& o) { o << d; });
        writeField("MaxDelta", [&](debugvis::PanelText& o) { o << turn.largest; });
        place(unit, unit->getPosition());
    }
}

}  // namespace DbxVisUnitDeltaAnglenmspc

namespace DbxVisManAnimationPanelnmspc {

ManAnimationPanel::ManAnimationPanel() : DebugVisualizerPanel("ManAnimationPanel") {}

void ManAnimationPanel::draw()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    const int count = units->getUnitCount();
    for (int i = 0; i < count; ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        // The type is tested first, so the cast runs for soldiers only; all other units leave man
        // null and are skipped.
        auto* man = unit && unit->getUnitType() == UnitType::soldier ? dynamic_cast<TLManUnit*>(unit) : nullptr;
        if (!man || !ensurePanel(man, {"CurAnimation", "CurFrame", "CurState"})) continue;
        // A render object of another kind, or none, leaves this null, and all three fields then
        // show 0.
        const auto* figures = dynamic_cast<const Scene::MovableEncodedRO*>(man->getRenderObject());
        writeField("CurAnimation", [&](debugvis::PanelText& o) { o << "a:" << (figures ? figures->getTypeKey() : 0); });
        writeField("CurFrame", [&](debugvis::PanelText& o) { o << "f:" << (figures ? figures->getFrame() : 0); });
        writeField("CurState", [&](debugvis::PanelText& o) { o << "s:" << (figures ? figures->getStateKey() : 0); });
        place(man, man->getPosition());
    }
}

}  // namespace DbxVisManAnimationPanelnmspc

namespace DbxVisTankCurGoPosnmspc {

TankCurGoPos::TankCurGoPos() : DebugVisualizerPanel("TankCurGoPos") { setFlag(FLAG_DRAW_PAUSED, true); }

void TankCurGoPos::draw()
{
    // The key 0 stands for no unit: a single panel serves whichever unit is selected, and it is
    // made even before there is a selection.
    if (!ensurePanel(0, {"CurGoPos", "DistToPos"})) return;
    TLBaseUnit* unit = firstSelectedUnit();
    if (!unit) {
        // Empty writers blank both fields, so the goal of a unit no longer selected does not
        // linger on the screen.
        writeField("CurGoPos", [](debugvis::PanelText&) {});
        writeField("DistToPos", [](debugvis::PanelText&) {});
        return;
    }
    Vector3 goal = unit->getTargetPoint();
    // The goal's height is replaced by the ground's, so the panel sits on the terrain and the
    // distance includes the real height difference. A goal 300 and 400 away along the two level
    // axes, on ground level with the unit, reads 500. Without a physics manager the order's own
    // height is kept.
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) goal.y = physics->getGroundHeight(goal);
    writeField("CurGoPos", [&](debugvis::PanelText& o) { o << "curGoPos: " << goal; });
    writeField("DistToPos", [&](debugvis::PanelText& o) { o << "dist: " << (goal - unit->getPosition()).length(); });
    place(0, goal);
}

}  // namespace DbxVisTankCurGoPosnmspc

namespace {
// Each registration defines a static that UnitPanelsRegistered tests below, so a new panel needs
// both its line here and its name there.
REGISTER_DEBUG_VISUALIZER(s_unitPanel, DbxVisUnitPanelnmspc::UnitPanel, "UnitPanel");
REGISTER_DEBUG_VISUALIZER(s_unitDeltaAngle, DbxVisUnitDeltaAnglenmspc::UnitDeltaAngle, "UnitDeltaAngle");
REGISTER_DEBUG_VISUALIZER(s_manAnimationPanel, DbxVisManAnimationPanelnmspc::ManAnimationPanel, "ManAnimationPanel");
REGISTER_DEBUG_VISUALIZER(s_tankCurGoPos, DbxVisTankCurGoPosnmspc::TankCurGoPos, "TankCurGoPos");
}  // namespace

// True only when all four registrations yielded a true value. A call from another file also refers
// to this one, which makes a linker take it, and with it the registrations, out of a static
// library.
bool UnitPanelsRegistered() { return s_unitPanel && s_unitDeltaAngle && s_manAnimationPanel && s_tankCurGoPos; }
