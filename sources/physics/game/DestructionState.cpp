/** @file DestructionState.cpp Hit points, breaking apart, falling pieces. */
#include "physics/game/DestructionState.h"

#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "physics/dynamics/Body.h"
#include "physics/game/DestructionInfo.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsCVars.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// Looked up at each use and not stored, so a state can cope with the manager being absent; callers
// test for null.
PhysicManager* destructionPhysics() { return PhysicManager::getInstance(); }

PhysicsGameHost* gameHost()
{
    PhysicManager* m = destructionPhysics();
    return m ? m->getGameHost() : nullptr;
}

float cvarFloat(CVar* v, float fallback) { return v ? v->getFloat() : fallback; }

}  // namespace

// Without a description the state has neither body nor hit points, and update finds nothing to
// break. placeParts comes after the members it reads (position, rotation, info, partHealth) have
// been set.
DestructionState::DestructionState(const DestructionInfo* i, const Vector3& p, const Matrix3& r, const std::string& n,
                                   float health)
    : position(p), rotation(r), info(i), name(n), partHealth(health)
{
    if (info) {
        if (const DPortInfo* body = info->findCollisionBody())
            if (PhysicManager* m = destructionPhysics())
                collisionBody = m->createPhysicObject(body->physicBody, "", position, rotation, 0);
    }
    placeParts();
    // Preloading only moves the work forward: breakApart calls loadModel again for each piece and
    // relies on that result.
    if (info && cvars::w_DestructibleMeshPreloading && cvars::w_DestructibleMeshPreloading->getBool() &&
        !info->hasFlag(DestructionInfo::FLAG_MESHES_PRELOADED)) {
        if (PhysicsGameHost* host = gameHost())
            for (const DPortInfo& port : info->dPorts)
                if (port.name != DestructionInfo::kCollisionBody) host->loadModel(port.meshFile);
        // The flag is the type's: its other objects skip the loading.
        const_cast<DestructionInfo*>(info)->setFlag(DestructionInfo::FLAG_MESHES_PRELOADED, true);
    }
}

DestructionState::~DestructionState()
{
    if (PhysicManager* m = destructionPhysics()) {
        m->releasePhysicObject(collisionBody);
        for (auto& [key, piece] : pieces) m->releasePhysicObject(piece);
    }
    collisionBody = nullptr;
    pieces.clear();
}

// Neither setPosition nor setRotation moves the hit points, so this has to be called after them.
// With no rotation, an object at (100, 0, 50) and a port offset of (25, 0, -50) give a hit point
// at (125, 0, 0).
void DestructionState::placeParts()
{
    const size_t n = info ? info->hcPorts.size() : 0;
    // Sized only while empty, so a later call keeps the destroyed flags, and update goes on
    // skipping those entries despite their renewed health.
    if (n > 0 && parts.empty()) parts.resize(n);
    for (size_t j = 0; j < n && j < parts.size(); ++j) {
        parts[j].position = rotation * info->hcPorts[j].translate + position;
        parts[j].health = partHealth;
    }
}

// The owner is also remembered, because breakApart gives it to pieces that do not exist yet.
// Falling pieces are left alone: destructParts has already cleared their owner.
void DestructionState::setOwner(void* o, int kind)
{
    owner = o;
    ownerKind = kind;
    if (collisionBody) collisionBody->setOwner(owner, ownerKind);
    for (auto& [key, piece] : pieces) piece->setOwner(owner, ownerKind);
}

bool DestructionState::getBounds(Vector3& minimum, Vector3& maximum) const
{
    return collisionBody && collisionBody->getBoundingBox(minimum, maximum);
}

// Mask 0 has no bits and -1 has all of them. Only the intact body is affected, so the call does
// nothing once the object is broken.
void DestructionState::setIgnoreRays(bool ignore)
{
    if (collisionBody) collisionBody->setQueryMask(ignore ? 0 : -1);
}

void DestructionState::setHealth(float value)
{
    partHealth = value;
    for (PartState& p : parts) p.health = value;
}

// Only lowers health and sets the collapse state; the breaking itself waits for update. Distance
// is measured in the x-z plane, ignoring height, and scaled by 0.3. A hit point 100 units away has
// d = 30, so a radius of 40 reaches it and a damage of 300 takes 10 from its health.
bool DestructionState::applyExplosion(const Vector3& centre, float radius, float damage)
{
    // Without this return, an object with no hit points would leave allBroken true and could count
    // as collapsed.
    if (parts.empty()) return false;
    for (PartState& p : parts) {
        const float dx = p.position.x - centre.x, dz = p.position.z - centre.z;
        const float d = 0.3f * std::sqrt(dx * dx + dz * dz);
        // The lower limit of 1 avoids a division by zero at the centre and caps the loss at the
        // full damage.
        if (radius > d) p.health -= damage / std::max(d, 1.0f);
    }
    bool anyBroken = false, allBroken = true;
    for (const PartState& p : parts) {
        // A health of exactly zero still counts as whole, the same limit that update uses.
        const bool b = p.health < 0.0f;
        anyBroken = anyBroken || b;
        allBroken = allBroken && b;
    }
    collapsed = collapseOnFirstPart ? anyBroken : allBroken;
    return anyBroken;
}

void DestructionState::update(bool createDisabled)
{
    const bool lowQuality = cvars::w_PhysicsQuality && cvars::w_PhysicsQuality->getInt() == 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].destroyed) continue;
        // At quality 0 every hit point not yet destroyed is forced below zero, so they all go in
        // this one call, whatever their health.
        if (lowQuality)
            parts[i].health = -1.0f;
        else if (parts[i].health >= 0.0f)
            continue;
        // Must come before destructParts, which looks up the pieces made here. For later hit
        // points the call returns at once.
        breakApart(createDisabled);
        // Set before the list is followed, so a hit point that names itself, directly or through
        // others, is not broken twice.
        parts[i].destroyed = true;
        // A chained hit point may lie before this one: scan again from the start (each restart
        // follows a hit point newly marked destroyed, so this ends).
        if (destructParts(info->hcPorts[i].destructNames)) i = size_t(-1);
    }
}

// Swaps the intact body for the pieces, all at the object's own position and rotation, then ties
// them to one debris set for drawing. They stand still until destructParts picks them by name.
void DestructionState::breakApart(bool createDisabled)
{
    if (broken) return;
    // Set before the checks below, so the object breaks at most once even when no piece can be
    // made.
    broken = true;
    PhysicManager* m = destructionPhysics();
    if (!m || !info) return;
    m->releasePhysicObject(collisionBody);
    collisionBody = nullptr;

    PhysicsGameHost* host = m->getGameHost();
    std::vector<PhysicObject*> made;
    std::vector<std::string> models;
    for (const DPortInfo& port : info->dPorts) {
        if (port.name == DestructionInfo::kCollisionBody) continue;
        // A port whose model does not load gets no piece; destructParts later just fails to find
        // its name.
        if (!host || !host->loadModel(port.meshFile)) continue;
        PhysicObject* piece = m->createPhysicObject(port.physicBody, "", position, rotation, 0);
        if (!piece) continue;
        if (piece->body) {
            piece->body->setMotionType(Phisics::Static);
            piece->setOwner(owner, ownerKind);
            // A second port of the same name would orphan the first piece: keep the first.
            if (!pieces.emplace(port.name, piece).second) {
                m->releasePhysicObject(piece);
                continue;
            }
        }
        if (createDisabled) piece->setCollisionEnabled(false);
        // made and models grow together, so index k means the same piece in both and can serve as
        // its instanceIndex.
        made.push_back(piece);
        models.push_back(port.meshFile);
    }
    if (models.empty() || name.empty() || !host) return;
    // Each object has its own set, so two objects of one name never write each other's rows.
    PhysicInstanceSet* set = host->createDebrisSet(name, models);
    if (!set) return;
    m->addInstanceSet(set);
    for (size_t k = 0; k < made.size(); ++k) {
        PhysicObject* piece = made[k];
        piece->instanceIndex = int(k);
        piece->instanceSet = set;
        ++set->instanceCount;
        if (!piece->body || piece->body->getMotionType() == Phisics::Static) piece->updateInstance();
    }
}

// One name can stand for a piece, an effect and hit points at once, and each is tried in turn.
// Returns true when a hit point was named, which tells update to scan again.
bool DestructionState::destructParts(const std::vector<std::string>& names)
{
    PhysicManager* m = destructionPhysics();
    // Taken before the loop erases anything: the last of three pieces still has to pass the random
    // test, while an object with a single piece always lets it fall.
    const size_t count = pieces.size();
    const float pDynamic = cvarFloat(cvars::d_ProbabilityPhyDynamic, 0.5f);
    const float pParticles = cvarFloat(cvars::d_ProbabilityPhyParticles, 0.3f);
    bool chained = false;
    for (const std::string& n : names) {
        auto it = pieces.find(n);
        if (it != pieces.end()) {
            PhysicObject* piece = it->second;
            if (count == 1 || RandomTable::nextFloat() < pDynamic) {
                piece->setOwner(nullptr, 0);
                if (piece->body) piece->body->setMotionType(Phisics::Dynamic);
                piece->lifetimeMode = -666.0f;
                fallingPieces.push_back(piece);
            } else {
                if (piece->body) piece->body->setMotionType(Phisics::Static);
                if (m) m->releasePhysicObject(piece);
            }
            // Leaves the map whether it fell or was released, so the destructor does not release
            // it a second time.
            pieces.erase(it);
        }
        const bool shockWave = m && m->nuclearShockWave;
        if (!shockWave && RandomTable::nextFloat() < pParticles) {
            auto he = info->hePorts.find(n);
            if (he != info->hePorts.end())
                if (PhysicsGameHost* host = m ? m->getGameHost() : nullptr) {
                    Matrix3 local;
                    // The minus undoes the one applied in load, so the angle has the file's sign
                    // again. The m[2] entries then change sign because z points the other way in
                    // the file.
                    local.fromEulerAnglesXYZ(he->second.rotate.x, -he->second.rotate.y, he->second.rotate.z);
                    for (int c = 0; c < 3; ++c) local.m[2][c] = -local.m[2][c];
                    host->startEffect(he->second.fileName, rotation * local, rotation * he->second.translate + position);
                }
        }
        for (size_t k = 0; k < parts.size() && k < info->hcPorts.size(); ++k)
            if (info->hcPorts[k].name == n) {
                // Only marked here; update finds the negative health on its next scan and follows
                // that hit point's own list.
                parts[k].health = -100.0f;
                chained = true;
            }
    }
    return chained;
}

bool DestructionState::removeFallenPieces(float probability)
{
    PhysicManager* m = destructionPhysics();
    // With one or two pieces left the chance no longer matters: a negative probability clears them
    // all in this call.
    if (fallingPieces.size() < 3) probability = -1.0f;
    for (size_t i = 0; i < fallingPieces.size();) {
        PhysicObject* piece = fallingPieces[i];
        // A piece the physics already retired (it fell below the ground) is gone from the manager.
        const bool alive = m && m->isAlive(piece);
        // The alive test must stay first, as it keeps a retired piece's pointer from being
        // followed.
        if (!alive || piece->getRenderPosition().y < 0.0f || probability < 0.0f || probability > RandomTable::nextFloat()) {
            if (alive) m->releasePhysicObject(piece);
            // The last entry fills the gap and i stays put, so the moved piece is examined next.
            // The order of the list is not kept.
            fallingPieces[i] = fallingPieces.back();
            fallingPieces.pop_back();
        } else {
            ++i;
        }
    }
    return !fallingPieces.empty();
}

}  // namespace Physics
