/** @file AirSupport.cpp Support planes on base and their calls; the weapons face; the aircraft's factory keys. */
#include "units/air/AirSupport.h"

#include "core/diag/LogStream.h"
#include "engine/factory/ObjectFactory.h"
#include "units/air/AirHooks.h"
#include "units/air/AirWeapons.h"
#include "units/air/PlaneCommands.h"
#include "units/air/TLBalloneUnit.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/commands/SavedFields.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

namespace {

// Makes aircraft and balloons creatable by key, holds the installed weapons face and runs the
// support planes' calls. A support squad first waits on base; a call then replaces that order,
// puts the living planes in a row at the map's edge and queues their run over the point. The entry
// place and the heading are both worked out from the called point, so a call needs no earlier
// position of the planes.
AirWeaponFace* g_airWeapons = nullptr;

// A key already present in the registry of that base is left alone, so registering again changes
// nothing and the first class under a key wins.
template <class Base, class Made>
void registerAirClass(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<Made>, key);
}

}  // namespace

AirWeaponFace* AirWeaponFace::get() { return g_airWeapons; }
// Keeps the bare pointer without taking ownership: the face must outlive its installation, and
// passing null removes it.
void AirWeaponFace::install(AirWeaponFace* face) { g_airWeapons = face; }

void RegisterAirObjects()
{
    // Units and squads have separate registries, one for each base class, which is why the same
    // key can stand for a plane and for a plane squad.
    registerAirClass<TLBaseUnit, TLPlaneUnitEx>("plane");
    registerAirClass<TLBaseUnit, TLBalloneUnit>("ballone");
    registerAirClass<TLBaseSquad, TLPlaneSquad>("plane");
    registerAirClass<TLBaseSquad, TLBalloneSquad>("ballone");
    // Every command of the aircraft and balloons under the key its saves write (several type names are
    // other unit kinds' too). Saves carry these keys: never rename one.
    using namespace AIPlaneCommands;
    using unitsave::registerCommand;
    registerCommand<AIPlaneCommands::AICPitchTo>("AICPitchTo");
    registerCommand<AICFlyPitchTo>("AICFlyPitchTo");
    registerCommand<AICRollTo>("AICRollTo");
    registerCommand<AICFlyRollTo>("AICFlyRollTo");
    registerCommand<AICFlyStraight>("AICFlyStraight");
    registerCommand<AICJustFlyDistance>("AICJustFlyDistance");
    registerCommand<AICDiveClimb>("AICDiveClimb");
    registerCommand<AICFlatRotateToPoint>("AICFlatRotateToPoint");
    registerCommand<AICFlatRotateFromPoint>("AICFlatRotateFromPoint");
    registerCommand<AICFlyAtDistanceToRotate>("AICFlyAtDistanceToRotate");
    registerCommand<AICMoveToMoving>("AICMoveToMoving");
    // Here the namespace is part of the saved key itself, so the prefix in the string must stay as
    // well.
    registerCommand<AIPlaneCommands::AICMoveTo>("AIPlaneCommands::AICMoveTo");
    registerCommand<AICFireMachineGun>("AICFireMachineGun");
    registerCommand<AICAttackPlane>("AICAttackPlane");
    registerCommand<AICAttackSoldier>("AICAttackSoldier");
    registerCommand<AICAttackBallone>("AICAttackBallone");
    registerCommand<AICDropBomb>("AICDropBomb");
    registerCommand<AICDiveBombing>("AICDiveBombing");
    registerCommand<AICDiveBombingMoving>("AICDiveBombingMoving");
    registerCommand<AICLevelBombing>("AICLevelBombing");
    registerCommand<AICWaitOnBase>("AICWaitOnBase");
    registerCommand<AICReturnToBase>("AICReturnToBase");
    registerCommand<AIPlaneCommands::AICStayAtPlace>("AIPlaneCommands::AICStayAtPlace");
    registerCommand<AICAirScoutPoint>("AICAirScoutPoint");
    registerCommand<AICAirReinforcement>("AICAirReinforcement");
    registerCommand<AICDeadFall>("AICDeadFall");
    registerCommand<AICCreateEffect>("AICCreateEffect");
    registerCommand<AICFireGuns>("AICFireGuns");
    registerCommand<AICBalloneMove>("AICBalloneMove");
    registerCommand<AICBalloneLook>("AICBalloneLook");
}

namespace airsupport {

// Fighters fly as scouts. An unknown type is logged and also answered as a scout, so the caller
// gets a usable kind in every case.
int kindOf(const std::string& type)
{
    if (type == "air_bomber") return kBomber;
    if (type == "air_scout" || type == "air_fighter") return kScout;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "Support error " << type;
    OCC::LogStream::endl(log);
    return kScout;
}

// Each plane gets a wait command of its own; units of the squad that are not planes are passed
// over.
void addSupportSquad(TLBaseSquad* squad)
{
    if (!squad) return;
    for (int i = 0; i < squad->getUnitCount(); ++i)
        if (auto* plane = dynamic_cast<TLPlaneUnitEx*>(squad->getUnit(i))) plane->addCommand(new AIPlaneCommands::AICWaitOnBase);
}

// Follows the line from the map's centre through the point out to the border, so the planes come
// in from the side nearest to the point in that direction. The map spans x from 0 to its width and
// z from minus its depth to 0.
Vector3 entryPoint(const Vector3& point, float height)
{
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape there is no border to find, so the entry lies 3000 to the -x side, with
    // the height counted from the point instead of the ground.
    if (!land || land->worldWidth() <= 0.0f) return Vector3(point.x - 3000.0f, point.y + height, point.z);
    const float w = land->worldWidth(), d = land->worldDepth();
    // A point outside the map is taken at the nearest place inside it.
    const Vector3 inside(std::clamp(point.x, 0.0f, w), point.y, std::clamp(point.z, -d, 0.0f));
    Vector3 dir = planeflight::flatDirection(Vector3(0.5f * w, 0.0f, -0.5f * d), inside);
    // A point at the map's centre gives no direction; +x is taken so that the search below still
    // reaches a border.
    if (dir.squaredLength() < 0.5f) dir = Vector3(1.0f, 0.0f, 0.0f);
    // The smallest distance to a border ahead wins. On a map of 10000 by 8000, the point (7000,
    // -3000) gives a direction of about (0.894, 0.447): the x border is 3354 away, the z border
    // 6708, so the entry is at about (10000, -1500). The thresholds keep out divisions by nearly
    // zero.
    float t = 1.0e9f;
    if (dir.x > 1.0e-6f) t = std::min(t, (w - inside.x) / dir.x);
    if (dir.x < -1.0e-6f) t = std::min(t, -inside.x / dir.x);
    if (dir.z > 1.0e-6f) t = std::min(t, -inside.z / dir.z);
    if (dir.z < -1.0e-6f) t = std::min(t, (d + inside.z) / -dir.z);
    Vector3 edge = inside + dir * t;
    // Takes off rounding errors, so the ground height below is asked for a place on the map.
    edge.x = std::clamp(edge.x, 0.0f, w);
    edge.z = std::clamp(edge.z, -d, 0.0f);
    edge.y = land->GetHeight(edge) + height;
    return edge;
}

// Sends every living plane of the squad to the point. False when there is no squad or no living
// plane in it.
bool callSupport(TLBaseSquad* squad, int kind, const Vector3& point)
{
    if (!squad) return false;
    const Vector3 entry = entryPoint(point, kind == kBomber ? 500.0f : 1100.0f);
    Vector3 toPoint = planeflight::flatDirection(entry, point);
    // When the called point lies at the entry itself there is no heading, and +x stands in, so
    // that the row and the rotation stay defined.
    if (toPoint.squaredLength() < 0.5f) toPoint = Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 side(-toPoint.z, 0.0f, toPoint.x);
    Quaternion facing;
    // Turns the model's forward axis, -z, onto the heading: a heading of -z gives angle 0, a
    // heading of +x gives minus 90 degrees.
    facing.fromAngleAxis(std::atan2(-toPoint.x, -toPoint.z), Vector3(0.0f, 1.0f, 0.0f));
    int called = 0;
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        auto* plane = dynamic_cast<TLPlaneUnitEx*>(squad->getUnit(i));
        // Dead planes do not raise the counter, so they leave no gap in the row.
        if (!plane || plane->hasFlag(UF_DEAD)) continue;
        // Has to come before the new orders are added, or the wait on base would still stand ahead
        // of them.
        plane->clearCommands(false);
        // Spreads the planes to alternate sides of the first: counters 0 to 4 give offsets 0, 80,
        // -80, 160 and -160.
        const float offset = 80.0f * float((called + 1) / 2) * (called % 2 ? 1.0f : -1.0f);
        plane->setRotation(facing);
        plane->setPosition(entry + side * offset);
        if (kind == kBomber) {
            plane->addCommand(new AIPlaneCommands::AICLevelBombing(point));
            plane->addCommand(new AIPlaneCommands::AICReturnToBase);
        } else {
            plane->addCommand(new AIPlaneCommands::AICAirScoutPoint(point));
        }
        ++called;
    }
    squad->setFlag(TLPlaneUnitEx::kSquadCalled | UF_ROOT_ONLY, true);
    return called > 0;
}

}  // namespace airsupport
