/** @file TLAnimalUnit.cpp Animals grazing and fleeing, birds perching and flying, their deaths, bodies and saves; the factory keys. */
#include "units/animals/TLAnimalUnit.h"

#include "core/attr/AttrVectors.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeTypes.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/scene/SceneManager.h"
#include "units/animals/AnimalCommands.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/factory/FactoryKeys.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "world/Landscape.h"

#include <vector>

namespace {

/// The idle look: one "stay" cycle, played from a random start.
AbstractCommand* stayCycle() { return new AICPlayAnimation(AnimationType::stay, false, -1, false); }

}  // namespace

void RegisterAnimalObjects()
{
    // Both kinds are created through their TLBaseUnit key, and the two commands are registered so
    // that a saved queue can be rebuilt by name. Changing a key breaks existing saves.
    unitfactory::registerKey<TLBaseUnit, TLAnimalUnit>("animal");
    unitfactory::registerKey<TLBaseUnit, TLBirdUnit>("bird");
    // The walk shares its type name with other unit kinds' moves: saved under a key of its own.
    unitsave::registerCommand<AIAnimalCommands::AICMoveToEx>("AIAnimalCommands::AICMoveToEx");
    unitsave::registerCommand<AIAnimalCommands::AICFlyToEx>("AICFlyToEx");
}

// ---- the animal ----

TLAnimalUnit::TLAnimalUnit()
{
    setUnitType(UnitType::animal);
    // Layer 1, blocked by 0xF7FFF: the path finder's request for an animal.
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
    setFlag(UF_LAND_ALIGNED, true);
    setExplosionName("");
    setSeenTimer(true);
}

TLAnimalUnit::~TLAnimalUnit() = default;

bool TLAnimalUnit::update()
{
    PROFILE_SCOPE("TLAnimalUnit::update");
    // The zero point stands for "not set yet". The first update fixes the centre of grazing where
    // the animal stands, and later walks do not move it.
    if (isZeroPoint(m_walkingCentre)) m_walkingCentre = getPosition();
    const bool stopped = unitenv::isAIStopped();
    if (stopped) {
        m_mainQueue->clear(false, false);
        // While the AI is stopped this blocks the idle branch below, so nothing is queued; once it
        // runs again, the animal sets off walking at once.
        m_walkNext = true;
        // A fall cut short leaves the animal dead, not standing up again after the stop.
        if (isDying()) setFlag(UF_DEAD, true);
    }
    if (!hasFlag(UF_DEAD) && m_mainQueue->isEmpty()) {
        // Four times in five the animal idles: a wait of int(1 + 14r) frames, 8 for r = 0.5, then
        // one stay cycle at a speed between 0.9 and 1.1. The random wait and speed keep a herd
        // from moving in step.
        if (!m_walkNext && RandomTable::nextFloat() < 0.8f) {
            addCommand(new AICFrameDelay(int(1.0f + 14.0f * RandomTable::nextFloat())));
            addCommand(stayCycle());
            setAnimationSpeed(0.9f + 0.20000005f * RandomTable::nextFloat());
            return TLBaseUnit::update();
        }
        if (!stopped) {
            m_walkNext = false;
            const float d1 = RandomTable::nextFloat();
            const float d2 = RandomTable::nextFloat();
            // The goal lies up to 500 from the centre on each axis, not from the present position,
            // so repeated walks do not carry the animal away from its pasture.
            addCommand(new AIAnimalCommands::AICMoveToEx(m_walkingCentre + Vector3(1000.0f * d2 - 500.0f, 0.0f, 1000.0f * d1 - 500.0f),
                                                         false));
        }
    }
    return TLBaseUnit::update();
}

// Queues five runs in a row, each to a point within 3500 of the centre on both axes. When they are
// done the queue is empty and update() returns to grazing. Being hit again starts a fresh set of
// five.
void TLAnimalUnit::flee()
{
    m_mainQueue->clear(false, false);
    for (int i = 0; i < 5; ++i) {
        const float d1 = RandomTable::nextFloat();
        const float d2 = RandomTable::nextFloat();
        addCommand(new AIAnimalCommands::AICMoveToEx(m_walkingCentre + Vector3(7000.0f * d2 - 3500.0f, 0.0f, 7000.0f * d1 - 3500.0f),
                                                     true));
    }
}

bool TLAnimalUnit::onDamage(const DamageInfo&)
{
    // A dying animal must not flee: flee() clears the main queue, which would throw away the death
    // animation and the step that sets UF_DEAD.
    if (flags & (kDying | UF_DEAD)) return true;
    flee();
    return false;
}

bool TLAnimalUnit::die(bool)
{
    // Death takes several updates. The first call sets the dying flag and queues the end; later
    // calls skip this block, so the animation is not restarted.
    if (!isDying()) {
        setFlag(kDying | UF_ROOT_ONLY, true);
        if (m_physicsBody) {
            // The body is detached from the animal before it is released, and the pointer is
            // cleared, so nothing reaches the unit through it and createBody() sees that there is
            // none.
            m_physicsBody->setOwner(nullptr, Physics::OwnerNone);
            if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->releasePhysicObject(m_physicsBody);
            m_physicsBody = nullptr;
        }
        m_mainQueue->clear(false, false);
        addCommand(new AICPlayAnimation(AnimationType::death_by_bullet_stand, false, -1, false));
        // Runs after the animation, so the animal counts as dead only when it has finished
        // falling. Until then the filled queue also keeps update() from adding a walk.
        addCommand(new AICUnitStep("SetFlags", int(UF_DEAD), true));
    }
    // Covers a queue that was emptied from elsewhere, where the flag step is gone and the animal
    // would otherwise stay dying for good.
    if (m_mainQueue->isEmpty()) setFlag(UF_DEAD, true);
    return true;
}

void TLAnimalUnit::createBody(const OIP::IAttribute* description, const char* common)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics || m_physicsBody) return;
    // A "PhysicBody" text in the description replaces the common body, so a single species can
    // have its own shape without a class of its own.
    const std::string twin = unitrow::getStringOr(description, "PhysicBody");
    m_physicsBody = physics->createPhysicObject(twin.empty() ? common : twin, "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    // The commands move the animal, not the physics world, hence frozen and kinematic.
    m_physicsBody->setFrozen(true);
    m_physicsBody->setKinematic(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
}

void TLAnimalUnit::createPhysics(const OIP::IAttribute* description) { createBody(description, "test\\Cow"); }

bool TLAnimalUnit::save(const AttrHolder& parent, int bits)
{
    if (!TLBaseUnit::save(parent, bits)) return false;
    if (bits & kSavePlacement) {
        AttrHolder record = parent.getObjectAttribute("Unit" + getName(), true);
        // The old entry is removed first, so that saving into an existing record leaves a single
        // centre. What is written is the present position: after loading, the animal grazes around
        // the place where it stood.
        record.removeAttribute("WalkingCenter");
        record.addAttribute(MakeVectorAttribute(getPosition(), "WalkingCenter"));
    }
    return true;
}

bool TLAnimalUnit::load(const AttrHolder& record)
{
    TLBaseUnit::load(record);
    const Attr::IntPtr saved = record.getIntAttribute("Saved", false);
    const int bits = saved ? saved->getValue() : 0;
    // The base has already read the record by now; false reports that it holds no saved state, and
    // the centre stays unset for the first update to fill.
    if (!bits) return false;
    if (bits & kSavePlacement) {
        const Vector3 centre = ReadVectorAttribute(record, "WalkingCenter", false, Vector3::ZERO);
        // A record without the centre keeps the loaded place; the first update takes it as centre.
        if (!isZeroPoint(centre)) {
            m_walkingCentre = centre;
            setPosition(centre);
        }
    }
    return true;
}

// ---- the bird ----

TLBirdUnit::TLBirdUnit()
{
    setUnitType(UnitType::bird);
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
    setFlag(UF_LAND_ALIGNED, true);
    setSeenTimer(true);
}

TLBirdUnit::~TLBirdUnit() = default;

void TLBirdUnit::createPhysics(const OIP::IAttribute* description) { createBody(description, "test\\Bird"); }

bool TLBirdUnit::update()
{
    PROFILE_SCOPE("TLBirdUnit::update");
    const bool stopped = unitenv::isAIStopped();
    if (stopped) {
        m_walkNext = true;
        m_mainQueue->clear(false, false);
        if (isDying()) setFlag(UF_DEAD, true);
    }
    if (!hasFlag(UF_DEAD) && m_mainQueue->isEmpty()) {
        // In 30 % of the cases the bird stays perched. Otherwise it looks for a tree, and if none
        // suits it flies to the ground in one case out of five and stays in the rest. After an AI
        // stop m_walkNext skips both draws, so the bird is sure to take off.
        if (!m_walkNext && RandomTable::nextFloat() < 0.3f) {
            addCommand(stayCycle());
        } else if (!stopped) {
            if (!flyToTree()) {
                if (m_walkNext || RandomTable::nextFloat() < 0.2f)
                    flyToGround();
                else
                    addCommand(stayCycle());
            }
            m_walkNext = false;
        }
    }
    // Unlike a grazing animal the bird has no fixed home: its centre moves along with it on each
    // update.
    m_walkingCentre = getPosition();
    return TLBaseUnit::update();
}

Vector3 TLBirdUnit::holdOnMap(Vector3 p, float width, float depth)
{
    // The map spans x from 0 to width and z from 0 down to −depth. Near the x = 0 or z = 0 side
    // the point is put 100 to 150 inside; past the far sides it goes to within 100 of the middle.
    // For a width of 1000, x = 995 becomes a value from 400 to 600.
    if (p.x < 10.0f) p.x = 100.0f + 50.0f * RandomTable::nextFloat();
    if (p.z > -100.0f - 50.0f * RandomTable::nextFloat()) p.z = -100.0f - 50.0f * RandomTable::nextFloat();
    const float halfWidth = float(int(width) / 2), halfDepth = float(int(depth) / 2);
    if (p.x > width - 10.0f) p.x = halfWidth - (200.0f * RandomTable::nextFloat() - 100.0f);
    if (p.z < 10.0f - depth) p.z = 200.0f * RandomTable::nextFloat() - halfDepth - 100.0f;
    return p;
}

Vector3 TLBirdUnit::pickGroundPoint() const
{
    const Vector3 at = getPosition();
    const float d1 = RandomTable::nextFloat();
    const float d2 = RandomTable::nextFloat();
    // The goal is drawn within 1500 of the bird on each axis and keeps the bird's height, which
    // flyToGround() then replaces.
    const Vector3 p(at.x + 3000.0f * d2 - 1500.0f, at.y, at.z + 3000.0f * d1 - 1500.0f);
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape there is no map to hold the point on.
    if (!land || land->worldWidth() <= 0.0f || land->worldDepth() <= 0.0f) return p;
    return holdOnMap(p, land->worldWidth(), land->worldDepth());
}

bool TLBirdUnit::flyToGround()
{
    Vector3 p = pickGroundPoint();
    // The ray starts 10000 above the point so that it clears hills higher than the bird. Where no
    // ground is found the bird's own height is kept.
    p.y = AIAnimalCommands::groundBelow(p, 10000.0f, p.y);
    addCommand(new AIAnimalCommands::AICFlyToEx(p, RandomTable::nextFloat() < 0.5f));
    return true;
}

bool TLBirdUnit::flyToTree()
{
    CSceneManager* scene = unitenv::sceneManager();
    if (!scene) return false;
    const Vector3 at = getPosition();
    // The box reaches 1500 to each side and from the bird's height to 1000 above it. The mask
    // limits the scene query to tree objects.
    const Scene::OctBox box{at.x - 1500.0f, at.x + 1500.0f, at.y, at.y + 1000.0f, at.z - 1500.0f, at.z + 1500.0f};
    const Scene::VisibleList& found = scene->findInstancesInBox(box, 1u << Scene::TreeVisible::kVisibleKind);
    std::vector<const CTacticTree*> trees;
    for (uint32_t i = 0; i < found.count; ++i)
        if (const auto* tree = dynamic_cast<const CTacticTree*>(found.objects[i])) trees.push_back(tree);
    if (trees.empty()) return false;
    const CTacticTree* perch = nullptr;
    // Five random draws look for something other than grass. A neighbourhood of mostly grass can
    // fail all five although a tree is there; the caller then goes on to its other choices.
    for (int attempt = 0; attempt < 5 && !perch; ++attempt) {
        const CTacticTree* tree = trees[size_t(RandomTable::nextInt()) % trees.size()];
        if (tree->getTreeKind() != CTreeType::Grass) perch = tree;
    }
    if (!perch) return false;
    const Vector3 point = perch->getRandomBirdPoint();
    // A zero point is taken as "no place to perch", since flying to it would send the bird to the
    // corner of the map.
    if (isZeroPoint(point)) return false;
    addCommand(new AIAnimalCommands::AICFlyToEx(point, RandomTable::nextFloat() < 0.5f));
    return true;
}
