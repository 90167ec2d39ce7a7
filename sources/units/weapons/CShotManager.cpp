/*
 * Takes shots in, flies them step by step and removes them, together with the streaks drawn for
 * some of them. The constructor plugs three free functions into the unit layer; the two that fire
 * build a ShotParams, scatter it and end in createShot, like a direct caller. update steps the
 * shots, shows the ended ones to shooter and observer, deletes them and then has the streaks
 * moved. A streak knows its shot by a bare owner pointer, so it is detached through dropTracer
 * before the shot is deleted.
 */
#include "units/weapons/CShotManager.h"

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitShots.h"
#include "units/manager/UnitCombatFace.h"
#include "units/weapons/CShot.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"
#include "world/particles/ParticleSystem.h"

#include <cmath>

namespace {

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A unit inside a house fires from a window: its squad's weapon, scattered by its precision.
float fireFromHouse(MapUnitFace& shooterFace, const Vector3& start, const Vector3& direction, MapUnitFace& target)
{
    auto* shooter = dynamic_cast<TLBaseUnit*>(&shooterFace);
    CShotManager* shots = CShotManager::getInstance();
    if (!shooter || !shots) return 0.0f;
    const RecoilRecord* weapon = shooter->getSquad() ? shooter->getSquad()->getWeaponParams() : nullptr;
    ShotParams params(shooter, weapon, start, direction, target.getPosition(), ShotModifiers::ofUnit(shooter));
    if (!params.isValid()) return 0.0f;
    params.applyDispersion(shooter->getParam(ParamType::Precision), Vector3(20.0f, 20.0f, 20.0f));
    if (!shots->createShot(params)) return 0.0f;
    return params.modifiers.present ? params.modifiers.rateOfFire : 1.0f;
}

/// A unit fires its squad's weapon (a soldier's shot): scattered by the shooter's precision within the spread.
bool fireUnitShot(const UnitShotRequest& request)
{
    CShotManager* shots = CShotManager::getInstance();
    if (!request.shooter || !shots) return false;
    ShotParams params(request.shooter, request.weapon, request.start, request.direction, request.target,
                      ShotModifiers::ofUnit(request.shooter));
    if (!params.isValid()) return false;
    params.applyDispersion(request.precision, request.spread);
    return shots->createShot(params);
}

/// Where a shot of this manager ended, and its ammunition's damage radius.
bool readShotImpact(const void* shot, Vector3& impact, float& radius)
{
    // The pointer arrives untyped and the cast checks nothing: it must have been made from a CShot
    // pointer, and the shot must still be alive, as it is while update calls onShotFinished.
    const auto* flown = static_cast<const CShot*>(shot);
    if (!flown) return false;
    impact = flown->getPosition();
    radius = flown->getParams().ammo ? flown->getParams().ammo->damageRadius : 0.0f;
    return true;
}

}  // namespace

CShotManager::CShotManager()
{
    UnitCombatFace::setShotMaker(&fireFromHouse);
    UnitShots::install(&fireUnitShot);
    UnitShots::installImpactReader(&readShotImpact);
}

CShotManager::~CShotManager()
{
    // If another manager has become the instance, the hooks serve that one by now and must stay
    // installed.
    if (getInstance() == this) {
        UnitCombatFace::setShotMaker(nullptr);
        UnitShots::install(nullptr);
        UnitShots::installImpactReader(nullptr);
    }
    clear();
}

bool CShotManager::createShot(const ShotParams& params)
{
    // Passing isValid is what lets the code below dereference params.ammo untested. One NaN or
    // infinite component in start, velocity or target is enough to refuse the shot.
    if (!params.isValid() || !finite(params.start) || !finite(params.velocity) || !finite(params.target)) {
        const std::string weapon = params.recoil ? params.recoil->name : std::string();
        if (GunsManager::firstReport("shot:" + weapon)) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "CShotManager::createShot: no shot of the weapon \"" << weapon
                << "\": its weapon or ammunition is unknown or holds numbers that are not finite";
            OCC::LogStream::endl(log);
        }
        return false;
    }
    auto* shot = new CShot(params);
    const AmmoParams& ammo = *params.ammo;
    // Each shot draws its own number: with tracerProb 0.3 a draw of 0.25 gives a streak, a draw of
    // 0.3 or more gives none. The name is tested first, so ammunition without a tracer effect uses
    // up no random number.
    if (!ammo.tracerFxName.empty() && ammo.tracerProb > RandomTable::nextFloat())
        if (AdvParticleSystemContainer* tracers = tracerSystem(ammo.tracerFxName)) {
            shot->setHasTracer();
            if (AdvParticle* streak = tracers->emitParticle()) streak->owner = shot;
        }
    (m_updating ? m_made : m_shots).push_back(shot);
    return true;
}

// After clear the map still holds the old names with null systems, so a found entry counts only if
// its pointer is set; otherwise the system is made anew and the entry overwritten.
AdvParticleSystemContainer* CShotManager::tracerSystem(const std::string& name)
{
    auto it = m_tracers.find(name);
    if (it != m_tracers.end() && it->second) return it->second;
    if (m_noTracers.count(name)) return nullptr;
    // A missing scene is not remembered as a failure of the name, so the next tracer shot tries
    // again.
    CSceneManager* scene = unitenv::sceneManager();
    auto* system = scene ? dynamic_cast<AdvParticleSystemContainer*>(scene->createParticleSystem(name)) : nullptr;
    if (!system || !system->getNode()) {
        // Without a system of that name its shots fly without streaks; it is not asked for again.
        if (scene) m_noTracers.insert(name);
        return nullptr;
    }
    system->setPersistent(true);
    system->getNode()->setPosition(Vector3::ZERO);
    m_tracers[name] = system;
    return system;
}

AdvParticleSystemContainer* CShotManager::getTracerSystem(const std::string& name) const
{
    auto it = m_tracers.find(name);
    return it == m_tracers.end() ? nullptr : it->second;
}

void CShotManager::dropTracer(CShot* shot)
{
    const std::string& name = shot->getParams().ammo->tracerFxName;
    if (name.empty()) return;
    AdvParticleSystemContainer* tracers = getTracerSystem(name);
    if (!tracers) return;
    if (AdvParticle* streak = tracers->findParticleByOwner(shot)) {
        // The owner is cleared first, so that placeTracers skips this streak if it still meets it,
        // instead of following the pointer to a deleted shot.
        streak->owner = nullptr;
        tracers->killParticle(streak);
    }
}

void CShotManager::update(float dt)
{
    PROFILE_SCOPE("CShotManager::update");
    // While this is set createShot puts new shots into m_made. Added to m_shots directly they
    // would be reached by the loop in this same step and upset the compaction that ends in the
    // resize.
    m_updating = true;
    size_t kept = 0;
    for (size_t i = 0; i < m_shots.size(); ++i) {
        CShot* shot = m_shots[i];
        // Thousands of shots lie all over the heap: ask for the next ones while this one flies.
        if (i + 4 < m_shots.size()) {
            const char* ahead = reinterpret_cast<const char*>(m_shots[i + 4]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 192);
        }
        if (!shot->update(dt)) {
            // Survivors close the gaps in their old order, and kept never passes i, so no shot
            // still to be stepped is overwritten. If B of A, B, C, D ends, C and D move to places
            // 1 and 2 and kept finishes at 3.
            m_shots[kept++] = shot;
            continue;
        }
        if (shot->getParams().hasTracer) dropTracer(shot);
        if (TLBaseUnit* shooter = shot->getParams().getShooter()) shooter->onShotFinished(shot);
        if (m_finished) m_finished(*shot);
        delete shot;
    }
    m_shots.resize(kept);
    m_updating = false;
    m_shots.insert(m_shots.end(), m_made.begin(), m_made.end());
    m_made.clear();
    placeTracers();
}

void CShotManager::placeTracers()
{
    for (auto& entry : m_tracers) {
        AdvParticleSystemContainer* tracers = entry.second;
        if (!tracers || tracers->subSystems().empty()) continue;
        tracers->subSystems().front()->forEachParticle([](AdvParticle& streak) {
            const auto* shot = static_cast<const CShot*>(streak.owner);
            if (!shot) return;
            const Vector3 dir = shot->getVelocity().normalizedCopy();
            // The streak lies along the flight line, ends at the shot and flickers between 0.5 and 1.25 of its size.
            streak.velocity = dir * (0.75f * RandomTable::nextFloat() + 0.5f);
            // The position is the middle of the streak, half its length behind the shot. With size
            // 8 and a draw of 0.4 the factor is 0.8, and the middle lies 3.2 behind.
            streak.position = shot->getPosition() - streak.velocity * (streak.size * 0.5f);
        });
    }
}

// The streaks have to go while the shots live and the tracer map is still filled, since dropTracer
// reads both. Calling this from inside the loop of update would delete shots the loop still uses.
void CShotManager::clear()
{
    for (CShot* shot : m_shots) {
        dropTracer(shot);
        delete shot;
    }
    for (CShot* shot : m_made) {
        dropTracer(shot);
        delete shot;
    }
    m_shots.clear();
    m_made.clear();
    for (auto& entry : m_tracers) {
        if (!entry.second) continue;
        entry.second->setPersistent(false);
        entry.second->setNode(nullptr);
        entry.second = nullptr;
    }
    m_noTracers.clear();
}
