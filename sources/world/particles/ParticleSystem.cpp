/** @file ParticleSystem.cpp Emission, the particle step, draw attributes and the pooled particle storage. */
#include "world/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"
#include "render/effects/SceneLight.h"
#include "render/scene/SceneManager.h"
#include "world/decals/DecalManager.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleScripts.h"

namespace {

// Each call takes the next value of the shared random table, so the number and order of draws in
// this code decide what later callers get.
float rnd() { return RandomTable::nextFloat(); }
float rnd(float a, float b) { return RandomTable::range(a, b); }

constexpr float kTwoTurns = 12.566371f;

/// Normalised only when longer than 1e-6, as every direction here.
Vector3 normalised(Vector3 v)
{
    v.normalize();
    return v;
}

// A null manager gives a null scene, so callers have one pointer to test.
CSceneManager* sceneOf(const Scene::WorldParticleManager* m) { return m ? m->getSceneManager() : nullptr; }

}  // namespace

// Handed out by reference so that a birth can advance it in place. It starts at 0 and is
// incremented before use, so the first particle gets serial 1.
uint32_t& particleSerialCounter()
{
    static uint32_t counter = 0;
    return counter;
}

uint32_t& tracerSerialCounter()
{
    static uint32_t counter = 0;
    return counter;
}

// --- emitters ------------------------------------------------------------------------------------

Vector3 AdvParticleEmitter::tiltedDirection(float a) const
{
    // Two rotations: the perpendicular is first turned about the direction by a random angle,
    // which picks the side, then the direction is tilted by `a` about that turned axis. The
    // perpendicular must stand at right angles to the direction, or the tilt would not be `a`.
    const float b = rnd() * kTwoTurns;
    const Quaternion q1 = MakeQuaternionFromAngleAxis(b, direction);
    const Vector3 axis = q1.rotate(perpendicular);
    const Quaternion q2 = MakeQuaternionFromAngleAxis(a, axis);
    return q2.rotate(direction);
}

Vector3 AdvParticleEmitter::randomDirection()
{
    // A zero cone returns before any draw. Otherwise two values are taken from the table: the tilt
    // first, then the side.
    if (angle == 0) return direction;
    return tiltedDirection(rnd() * angle);
}

Vector3 AdvExtBoxParticleEmitter::randomDirection()
{
    // Unlike the base cone, which starts at zero tilt, this one can be hollow: with angle 0.2 and
    // angleMax 0.5 no particle leaves within 0.2 of the direction.
    if (angle == 0 && angleMax == 0) return direction;
    return tiltedDirection(rnd(angle, angleMax));
}

void AdvParticleEmitter::initParticle(AdvParticle& p)
{
    // The position and velocity set here are local to the emitter; the sub-system turns and moves
    // them into the world afterwards.
    p.position = Vector3::ZERO;
    const Vector3 d = randomDirection();
    p.velocity = d * rnd(veloMin, veloMax);
    // Both fields take the same draw, so the age fraction 1 - life / lifeTotal begins at 0.
    p.life = p.lifeTotal = rnd(lifeMin, lifeMax);
    p.size = rnd(sizeMin, sizeMax);
    p.angle = rnd(angleMin, angleMax);
}

void AdvParticleEmitter::setDirection(const Vector3& d)
{
    direction = normalised(d);
    // Any vector across the direction will do. For (0, 1, 0) the product with the x axis is (0, 0,
    // -1), the default perpendicular. A direction along x gives a product of zero length, so the y
    // axis is tried instead.
    Vector3 perp = direction.crossProduct(Vector3(1, 0, 0));
    if (perp.squaredLength() < 1e-12f) perp = direction.crossProduct(Vector3(0, 1, 0));
    perpendicular = normalised(perp);
}

int AdvParticleEmitter::emissionCount(float step)
{
    // Returns before any timer or the carry is touched, so a stopped emitter later resumes in the
    // phase and at the countdown where it was held.
    if (stopped) return 0;
    if (emitting) {
        float rate = rnd(rateMin, rateMax);
        // With rateInSeconds the rate is scaled by the step, otherwise it is a count per call. A
        // rate of 10 and a step of 0.25 give 2.5: two particles now and 0.5 carried, then 3.0 and
        // three particles on the next call.
        if (rateInSeconds) rate *= step;
        // Held within int range: a script's absurd rate must not overflow the count.
        const float total = std::clamp(rate + carry, -1e9f, 1e9f);
        const int n = static_cast<int>(total);
        carry = total - static_cast<float>(n);
        // A durationMax of 0 means emission has no end of its own, so no countdown runs.
        if (durationMax == 0) return n;
        durationLeft -= step;
        // The step that uses up the duration still returns its particles; the pause begins with
        // the next call.
        if (durationLeft <= 0) {
            emitting = false;
            repeatLeft = rnd(repeatMin, repeatMax);
        }
        return n;
    }
    // The start delay is looked at only while not emitting. It is set to exactly 0 when it runs
    // out, which closes this branch for later pauses and tells result() that no delay is pending.
    // The call that ends it returns 0, so the first particles come one call later.
    if (startDelayLeft != 0) {
        startDelayLeft -= step;
        if (startDelayLeft > 0) return 0;
        emitting = true;
        durationLeft = rnd(durationMin, durationMax);
        startDelayLeft = 0;
        return 0;
    }
    // A repeatMax of 0 means a single burst: once emission has ended it stays off, and result()
    // uses the same test to let the system finish.
    if (repeatMax == 0) return 0;
    repeatLeft -= step;
    if (repeatLeft > 0) return 0;
    emitting = true;
    durationLeft = rnd(durationMin, durationMax);
    return 0;
}

void AdvParticleEmitter::redrawCountdown()
{
    // Only the countdown of the current phase is drawn; the other is drawn when emissionCount
    // changes phase. Calling a setter in mid-phase therefore restarts that phase's countdown.
    if (emitting)
        durationLeft = rnd(durationMin, durationMax);
    else
        repeatLeft = rnd(repeatMin, repeatMax);
}

void AdvParticleEmitter::setStartDelay(float min, float max)
{
    startDelayMin = min;
    startDelayMax = max;
    startDelayLeft = rnd(min, max);
    // Must be set before redrawCountdown, which reads it to choose the countdown. A drawn delay of
    // 0 puts the emitter straight into emission.
    emitting = startDelayLeft == 0;
    redrawCountdown();
}

void AdvParticleEmitter::setDuration(float min, float max)
{
    durationMin = min;
    durationMax = max;
    redrawCountdown();
}

void AdvParticleEmitter::setRepeatDelay(float min, float max)
{
    repeatMin = min;
    repeatMax = max;
    redrawCountdown();
}

// The half-axes are worked out here from the default direction and sizes, because initParticle
// reads them even if no setter is ever called.
AdvBoxParticleEmitter::AdvBoxParticleEmitter(const char* typeName) : AdvParticleEmitter(typeName) { updateAxes(); }

void AdvBoxParticleEmitter::updateAxes()
{
    // Each half-axis reaches from the centre to a face: with direction (0, 1, 0) and sizeX 10,
    // halfA is (0, 5, 0). Their signs do not change the box, since initParticle spreads from -1 to
    // 1 along each. Writing the public direction or size fields directly leaves these vectors as
    // they were; setDirection and setSize refresh them.
    halfA = direction * (sizeX / 2);
    halfB = perpendicular * (-sizeY / 2);
    halfC = perpendicular.crossProduct(direction) * (sizeZ / 2);
}

void AdvBoxParticleEmitter::setDirection(const Vector3& d)
{
    // The base goes first, as updateAxes reads the direction and perpendicular it sets.
    AdvParticleEmitter::setDirection(d);
    updateAxes();
}

void AdvBoxParticleEmitter::setSize(float x, float y, float z)
{
    sizeX = x;
    sizeY = y;
    sizeZ = z;
    updateAxes();
}

void AdvBoxParticleEmitter::initParticle(AdvParticle& p)
{
    AdvParticleEmitter::initParticle(p);
    // Drawn into named values so that their order is fixed; inside one expression the compiler
    // could call them in any order. Each maps from 0..1 to -1..1 below.
    const float r1 = rnd(), r2 = rnd(), r3 = rnd();
    p.position += halfC * (2 * r1 - 1) + halfB * (2 * r2 - 1) + halfA * (2 * r3 - 1);
}

// --- sub-systems ---------------------------------------------------------------------------------

AdvSubParticleSystem::AdvSubParticleSystem(Scene::WorldParticleManager* manager, bool isTracer)
    : AdvParticleSystem(manager), tracer(isTracer ? 1 : 0)
{
}

// Settings are listed by hand, so a new one must be added here to reach clones. The pages, live
// count and last emission position keep their defaults: a page has one owner that releases it, and
// a clone must not trail from where its prototype last emitted.
AdvSubParticleSystem::AdvSubParticleSystem(const AdvSubParticleSystem& o)
    : AdvParticleSystem(o.m_manager),
      tracer(o.tracer), decalCount(o.decalCount), decalFadeTime(o.decalFadeTime), decalRandomSize(o.decalRandomSize),
      decalSizeA(o.decalSizeA), decalSizeB(o.decalSizeB), lightMode(o.lightMode), lightDiffuse(o.lightDiffuse),
      lightAmbient(o.lightAmbient), lightColours(o.lightColours), quota(o.quota), offset(o.offset),
      cullIndividual(o.cullIndividual), speed(o.speed), srcBlend(o.srcBlend), dstBlend(o.dstBlend),
      timeInSeconds(o.timeInSeconds), aspect(o.aspect), m_textures(o.m_textures), m_cellCodes(o.m_cellCodes)
{
    passMask = o.passMask;
    visible = o.visible;
    drawGroup = o.drawGroup;
    // clone() is virtual and so keeps a box emitter a box. It copies the running state too, such
    // as the carry and the countdowns. The affectors below are held by their exact types, so plain
    // copies are enough.
    if (o.m_emitter) m_emitter = o.m_emitter->clone();
    if (o.m_scale) m_scale = std::make_unique<ScaleAffector>(*o.m_scale);
    if (o.m_alpha) m_alpha = std::make_unique<AlphaAffector>(*o.m_alpha);
    if (o.m_friction) m_friction = std::make_unique<FrictionAffector>(*o.m_friction);
    if (o.m_rotate) m_rotate = std::make_unique<RotateAffector>(*o.m_rotate);
    if (o.m_force) m_force = std::make_unique<ForceAffector>(*o.m_force);
}

// Goes through killParticle for each particle, which gives the pages back to the pool and removes
// the lights from the scene. The manager must therefore still exist.
AdvSubParticleSystem::~AdvSubParticleSystem() { clearParticles(); }

AdvParticleEmitter* AdvSubParticleSystem::createEmitter(const std::string& type)
{
    // An emitter already present is returned even when another type is asked for, and an unknown
    // type with none present gives null.
    if (!m_emitter) {
        if (type == "simple")
            m_emitter = std::make_unique<AdvParticleEmitter>();
        else if (type == "box")
            m_emitter = std::make_unique<AdvBoxParticleEmitter>();
        else if (type == "extbox")
            m_emitter = std::make_unique<AdvExtBoxParticleEmitter>();
    }
    return m_emitter.get();
}

AdvParticleAffector* AdvSubParticleSystem::createAffector(const std::string& type)
{
    // Takes the affector type from the slot itself, so one body serves the five kinds. An affector
    // already in its slot is returned with its settings untouched.
    auto make = [](auto& slot) -> AdvParticleAffector* {
        if (!slot) slot = std::make_unique<typename std::decay_t<decltype(slot)>::element_type>();
        return slot.get();
    };
    if (type == "scale") return make(m_scale);
    if (type == "alpha") return make(m_alpha);
    if (type == "rotate") return make(m_rotate);
    if (type == "friction") return make(m_friction);
    if (type == "force") return make(m_force);
    return nullptr;
}

bool AdvSubParticleSystem::addTexture(const std::string& name)
{
    // The cell codes have room for four; a fifth texture is refused rather than drawn with no cell.
    if (m_textures.size() >= kMaxTextures) return false;
    // Written at the index the name is about to take, which keeps texture i and cell code i
    // paired. Without a manager the code is 0.
    m_cellCodes[m_textures.size()] = m_manager ? m_manager->getTextureCell(name) : 0;
    m_textures.push_back(name);
    return true;
}

void AdvSubParticleSystem::setEmissionEnabled(bool enabled)
{
    // Only births are held back; particles already alive go on moving and ageing.
    if (m_emitter) m_emitter->stopped = !enabled;
}

AdvParticle* AdvSubParticleSystem::allocateParticle()
{
    // Particles are packed one behind the other, and a new page is chained on only when the last
    // has no room for a whole record. Null means that no usable page could be had.
    if (!m_last || m_last->room() < sizeof(AdvParticle)) {
        PoolBlock* page = BlockPool::acquire();
        if (!page) return nullptr;
        if (page->capacity < sizeof(AdvParticle)) {
            BlockPool::release(page);
            return nullptr;
        }
        // The links, m_first, m_last and m_pages describe the same pages in the same order and
        // must change together.
        page->prev = m_last;
        page->next = nullptr;
        if (m_last)
            m_last->next = page;
        else
            m_first = page;
        m_last = page;
        m_pages.push_back(page);
    }
    // The pointer holds only until a particle of this sub-system is killed, since a kill can move
    // the last particle to another slot.
    auto* p = reinterpret_cast<AdvParticle*>(m_last->cursor);
    m_last->cursor += sizeof(AdvParticle);
    *p = AdvParticle{};
    // A cleared record would hold light 0, which counts as a real light; -1 marks none.
    p->light = -1;
    p->system = this;
    ++m_live;
    return p;
}

AdvParticle* AdvSubParticleSystem::firstParticle() const
{
    return m_live ? reinterpret_cast<AdvParticle*>(m_first->data) : nullptr;
}

void AdvSubParticleSystem::freeLight(AdvParticle& p)
{
    // The index is reset below, so a second call on the same particle does not remove a light
    // twice.
    if (p.light < 0) return;
    if (CSceneManager* scene = sceneOf(m_manager)) scene->removeLight(p.light);
    p.light = -1;
}

void AdvSubParticleSystem::killParticle(AdvParticle* p)
{
    if (!p || !m_live) return;
    // The light has to go first: the copy below overwrites the record and its light index would be
    // lost. Killing A in A B C leaves C B, with C still holding its own light.
    freeLight(*p);
    auto* last = reinterpret_cast<AdvParticle*>(m_last->cursor - sizeof(AdvParticle));
    if (p != last) *p = *last;
    m_last->cursor -= sizeof(AdvParticle);
    --m_live;
    // An emptied page is returned at once, so while particles live the last page holds at least
    // one and the record before its cursor is a real particle.
    if (m_last->cursor == m_last->data) {
        PoolBlock* empty = m_last;
        m_pages.pop_back();
        m_last = empty->prev;
        if (m_last)
            m_last->next = nullptr;
        else
            m_first = nullptr;
        empty->prev = empty->next = nullptr;
        BlockPool::release(empty);
    }
}

// Works from the back, so no record is copied.
void AdvSubParticleSystem::clearParticles()
{
    while (m_live) killParticle(reinterpret_cast<AdvParticle*>(m_last->cursor - sizeof(AdvParticle)));
}

int AdvSubParticleSystem::update(float d, bool emitting)
{
    PROFILE_SCOPE("AdvSubParticleSystem update");
    const float s = speed * d;
    // Without timeInSeconds each update counts as one step of length 1, whatever the time passed,
    // and lives and velocities are then measured in updates.
    const float step = timeInSeconds ? s : 1.0f;
    // Births come before the step, so new particles are moved and aged within the same update.
    if (emitting) emit(step);
    updateParticles(step);
    updateLightColours();
    layDecals();
    return result();
}

int AdvSubParticleSystem::result() const
{
    // The container adds these answers up and 0 means finished, so a sub-system that may still
    // emit answers 1 even with no live particle.
    if (m_persistent) return 1;
    if (m_live) return m_live;
    if (m_emitter && m_node &&
        (m_emitter->emitting || m_emitter->startDelayLeft != 0 || m_emitter->repeatMax != 0))
        return 1;
    return 0;
}

void AdvSubParticleSystem::emit(float step)
{
    if (!m_emitter || !m_node) return;
    // A script's quota or rate may be absurd; no sub-system grows past what the whole scene may hold.
    const int cap = std::min(quota, Scene::WorldParticleManager::kEmissionLimit);
    // The emitter is asked first even at a full quota, so its timers run on and the surplus is
    // dropped. With more particles alive than the cap, n is negative and nothing is born.
    const int n = std::min(m_emitter->emissionCount(step), cap - m_live);
    // Returning here leaves lastEmitPosition alone, so the next batch is spread over the whole
    // path since the last emission.
    if (n == 0) return;
    const Vector3 P = m_node->getWorldPosition();
    const Quaternion Q = m_node->getWorldOrientation();
    if (n > 0) {
        // Zero stands for no emission yet; without this the first batch would be strung out from
        // the world origin.
        if (lastEmitPosition == Vector3::ZERO) lastEmitPosition = P;
        const Vector3 D = P - lastEmitPosition;
        // Births are spread over the node's path and over the step. With n = 4 and D = (8, 0, 0),
        // u runs 0.25 to 1 and the starts lie at x = 2, 4, 6 and 8; k runs 0, 1/4, 1/2, 3/4 of the
        // step and pushes each particle along its own velocity, so a fast stream shows no clumps.
        const float spread = step / static_cast<float>(n);
        const float share = 1.0f / static_cast<float>(n);
        float u = 0, k = 0;
        CSceneManager* scene = lightMode ? sceneOf(m_manager) : nullptr;
        for (int i = 0; i < n; ++i) {
            AdvParticle* p = allocateParticle();
            if (!p) break;
            p->serial = ++particleSerialCounter();
            m_emitter->initParticle(*p);
            u += share;
            p->position = lastEmitPosition + D * u + Q.rotate(p->position + offset);
            p->velocity = Q.rotate(p->velocity);
            p->aspect = aspect;
            if (m_rotate) p->rotationSpeed = rnd(m_rotate->rotationMin, m_rotate->rotationMax);
            p->position += p->velocity * k;
            k += spread;
            if (scene) {
                rend::D3DLIGHT9 light;
                light.Type = 1;  // a point light
                light.Diffuse = {lightDiffuse.x, lightDiffuse.y, lightDiffuse.z, 1};
                light.Ambient = {lightAmbient.x, lightAmbient.y, lightAmbient.z, 1};
                light.Position[0] = p->position.x, light.Position[1] = p->position.y, light.Position[2] = p->position.z;
                p->light = scene->addLight(light);
            }
        }
    }
    lastEmitPosition = P;
}

void AdvSubParticleSystem::updateParticles(float step)
{
    if (!m_live) return;
    // Friction takes a share of the speed: linear 0.5 at a step of 0.1 removes 5 percent.
    const float lin = m_friction ? m_friction->linear * step : 0.0f;
    const float ang = m_friction ? m_friction->angular * step : 0.0f;
    const Vector3 F = m_force ? m_force->force * step : Vector3::ZERO;
    CSceneManager* scene = lightMode ? sceneOf(m_manager) : nullptr;
    PoolBlock* page = m_first;
    uint8_t* at = page ? page->data : nullptr;
    while (page) {
        if (at >= page->cursor) {
            page = page->next;
            at = page ? page->data : nullptr;
            continue;
        }
        AdvParticle& p = *reinterpret_cast<AdvParticle*>(at);
        // A life equal to the step survives with 0 left; one shorter than the step dies without
        // moving. Life thus stays at or above 0 for what is drawn.
        if (step <= p.life) {
            p.life -= step;
            // Moves with the old velocity; force and then friction shape the velocity for the next
            // step.
            p.position += p.velocity * step;
            if (scene && p.light >= 0) scene->setLightPosition(p.position, p.light);
            if (m_force) p.velocity += F;
            if (m_friction) {
                p.velocity -= p.velocity * lin;
                p.rotationSpeed -= p.rotationSpeed * ang;
            }
            if (m_rotate) p.angle += p.rotationSpeed * step;
            at += sizeof(AdvParticle);
            continue;
        }
        // Dies: the last particle takes this slot and is stepped in this same pass.
        const bool wasLast = page == m_last && at + sizeof(AdvParticle) == page->cursor;
        // Nothing may be read from the page after a kill that took the last particle, as the page
        // may have gone back to the pool; wasLast is worked out beforehand for that reason. `at`
        // stays put so that the moved particle is stepped next.
        killParticle(&p);
        if (wasLast) break;
    }
}

void AdvSubParticleSystem::updateLightColours()
{
    if (!lightMode || lightColours.empty() || !m_live) return;
    CSceneManager* scene = sceneOf(m_manager);
    if (!scene) return;
    forEachParticle([&](AdvParticle& p) {
        if (p.light < 0) return;
        // The age fraction picks the colour: 1.5 left of 2 looks up 0.25. It replaces the diffuse
        // and ambient colours given at birth.
        const Vector3 c = lookupKey(lightColours, 1.0f - p.life / p.lifeTotal);
        const Colour colour{c.x, c.y, c.z, 1.0f};
        scene->setLightDiffuse(p.light, colour);
        scene->setLightAmbient(p.light, colour);
    });
}

void AdvSubParticleSystem::layDecals()
{
    // decalCount is what remains to be laid, one per particle and update: 5 with three particles
    // alive lays 3 now and 2 in the next update. The texture test also keeps the modulo below from
    // dividing by zero.
    if (decalCount <= 0 || !m_live || m_textures.empty()) return;
    Vector3 forward(0, 0, -1);
    if (m_node) forward = m_node->getWorldOrientation().rotate(forward);
    forward.y = 0;
    forward.normalize();
    CDecalManager* decals = CDecalManager::getInstance();
    forEachParticle([&](AdvParticle& p) {
        // forEachParticle cannot be left early, so the rest of the walk is skipped here.
        if (decalCount <= 0) return;
        const std::string& texture = m_textures[static_cast<size_t>(RandomTable::nextInt()) % m_textures.size()];
        (void)rnd();  // drawn and not used, so the table stays in step with the effects' other draws
        float w = decalSizeA, h = decalSizeB;
        if (decalRandomSize) w = h = rnd(decalSizeA, decalSizeB);
        // Larger decals get more cells: a longer side of 10 gives 3.5, rounded to 4, and 15 gives
        // 4.75, rounded to 5.
        const int cells = static_cast<int>(std::lround(1.0f + 0.25f * std::max(w, h)));
        if (decals) decals->addDecal(p.position, Vector3(0, -1, 0), forward, w, h, texture, decalFadeTime, 1.0f, cells, 0.7f);
        --decalCount;
    });
}

ParticleDrawAttributes AdvSubParticleSystem::computeRenderAttributes(const AdvParticle& p)
{
    // A run of one particle; the temporary ends with this statement and writes the looked-up alpha
    // back to the affector.
    return ParticleAttributeRun(*this)(p);
}

void AdvSubParticleSystem::collectParticles(CBaseCamera*, std::vector<AdvParticle*>& out, int& count)
{
    const size_t need = static_cast<size_t>(count) + static_cast<size_t>(m_live);
    // The vector only grows, so entries past `count` may be left from earlier calls and must not
    // be read. The write pointer is taken afterwards, because resizing can move the storage.
    if (out.size() < need) out.resize(need);
    AdvParticle** at = out.data() + count;
    // The page headers lie 4 KB apart, each in a line of its own: they are asked for a few pages ahead.
    constexpr size_t kAhead = 8;
    const size_t pages = m_pages.size();
    for (size_t i = 0; i < pages; ++i) {
        if (i + kAhead < pages) __builtin_prefetch(m_pages[i + kAhead]);
        const PoolBlock* page = m_pages[i];
        for (uint8_t* p = page->data; p < page->cursor; p += sizeof(AdvParticle)) *at++ = reinterpret_cast<AdvParticle*>(p);
    }
    count += m_live;
}

// --- containers ----------------------------------------------------------------------------------

AdvParticleSystemContainer::AdvParticleSystemContainer(Scene::WorldParticleManager* manager, const std::string& name)
    : AdvParticleSystem(manager), m_name(name)
{
    CScriptClasses* classes = CScriptClasses::getInstance();
    if (!classes || !loadParticleScript(name, classes->containerObject(this)))
        throw std::runtime_error("particle script failed: " + name);
    // Comes after the script, so that setNode reaches every sub-system built by then. If the
    // script fails, no node has been made that would need giving back.
    attachFreshNode();
}

AdvParticleSystemContainer::AdvParticleSystemContainer(const AdvParticleSystemContainer& o)
    : AdvParticleSystem(o.m_manager), lastNodePosition(o.lastNodePosition), boundingRadius(o.boundingRadius),
      speed(o.speed), sort(o.sort), m_name(o.m_name)
{
    passMask = o.passMask;
    visible = o.visible;
    drawGroup = o.drawGroup;
    for (const auto& sub : o.m_subSystems) m_subSystems.push_back(std::make_unique<AdvSubParticleSystem>(*sub));
    if (o.m_wind) m_wind = std::make_unique<WindAffector>(*o.m_wind);
    attachFreshNode();
}

AdvParticleSystemContainer::~AdvParticleSystemContainer()
{
    // The sub-systems go first, since they hold plain pointers to the node destroyed next.
    m_subSystems.clear();
    setNode(nullptr);
}

void AdvParticleSystemContainer::attachFreshNode()
{
    CSceneManager* scene = sceneOf(m_manager);
    MovableTree* tree = scene ? scene->getMovableTree() : nullptr;
    MovableNode* node = tree ? tree->createNode(tree->getRoot()) : nullptr;
    setNode(node);
    // Set after setNode, which clears the flag. Without a scene the node is null and the
    // sub-systems emit nothing.
    m_ownsNode = node != nullptr;
}

void AdvParticleSystemContainer::setNode(MovableNode* node)
{
    // Only a node made by attachFreshNode is destroyed; one passed in by a caller is merely let
    // go.
    if (m_node && m_ownsNode) {
        CSceneManager* scene = sceneOf(m_manager);
        if (MovableTree* tree = scene ? scene->getMovableTree() : nullptr) tree->destroyNode(m_node);
    }
    m_ownsNode = false;
    m_node = node;
    for (auto& sub : m_subSystems) sub->setNode(node);
}

int AdvParticleSystemContainer::update(float dt, bool emit)
{
    PROFILE_SCOPE("AdvParticleSystemContainer update");
    // The container's speed is applied here and each sub-system's own on top: 2 and 0.5 cancel
    // out.
    const float d = speed * dt;
    int total = 0;
    for (auto& sub : m_subSystems) total += sub->update(d, emit);
    return total;
}

Vector3 AdvParticleSystemContainer::getBoundingCentre()
{
    // The position is remembered, so the centre still has a meaning after the node is taken away.
    if (m_node) lastNodePosition = m_node->getWorldPosition();
    return lastNodePosition;
}

void AdvParticleSystemContainer::setPersistent(bool persistent)
{
    for (auto& sub : m_subSystems) sub->setPersistent(persistent);
}

void AdvParticleSystemContainer::setEmissionEnabled(bool enabled)
{
    for (auto& sub : m_subSystems) sub->setEmissionEnabled(enabled);
}

void AdvParticleSystemContainer::collectParticles(CBaseCamera* camera, std::vector<AdvParticle*>& out, int& count)
{
    const int start = count;
    // A sub-system is collected when its pass mask shares a bit with the manager's current pass;
    // without a manager, pass 1 is assumed.
    const int mask = m_manager ? m_manager->passMask() : 1;
    for (auto& sub : m_subSystems)
        if (sub->passMask & mask) sub->collectParticles(camera, out, count);
    // Only this container's own stretch is sorted, farthest along the view direction first, so
    // pointers collected earlier keep their places.
    if (sort && camera && count - start > 1) {
        const Vector3 dir = normalised(camera->getDirection());
        std::sort(out.begin() + start, out.begin() + count, [&](const AdvParticle* a, const AdvParticle* b) {
            return a->position.dotProduct(dir) > b->position.dotProduct(dir);
        });
    }
}

AdvSubParticleSystem* AdvParticleSystemContainer::createSubSystem(bool tracer)
{
    m_subSystems.push_back(std::make_unique<AdvSubParticleSystem>(m_manager, tracer));
    // A sub-system made before the container has its node gets null here and the real one from
    // setNode later.
    m_subSystems.back()->setNode(m_node);
    return m_subSystems.back().get();
}

WindAffector* AdvParticleSystemContainer::createAffector(const std::string& type)
{
    if (type != "wind") return nullptr;
    if (!m_wind) m_wind = std::make_unique<WindAffector>();
    return m_wind.get();
}

// Bypasses the emission timing and the quota, and gives the particle no light. The owner is left
// null for the caller to fill in, which findParticleByOwner depends on.
AdvParticle* AdvParticleSystemContainer::emitParticle()
{
    if (m_subSystems.empty()) return nullptr;
    AdvSubParticleSystem& sub = *m_subSystems.front();
    AdvParticleEmitter* emitter = sub.emitter();
    MovableNode* node = sub.getNode();
    // Checked before allocating, so a refusal leaves no half-set particle in the pool.
    if (!emitter || !node) return nullptr;
    AdvParticle* p = sub.allocateParticle();
    if (!p) return nullptr;
    p->serial = ++tracerSerialCounter();
    const Vector3 P = node->getWorldPosition();
    const Quaternion Q = node->getWorldOrientation();
    emitter->initParticle(*p);
    p->position = P + Q.rotate(p->position + sub.offset);
    p->velocity = Q.rotate(p->velocity);
    p->aspect = sub.aspect;
    if (sub.rotate()) p->rotationSpeed = rnd(sub.rotate()->rotationMin, sub.rotate()->rotationMax);
    return p;
}

AdvParticle* AdvParticleSystemContainer::findParticleByOwner(const void* owner) const
{
    if (m_subSystems.empty()) return nullptr;
    AdvParticle* found = nullptr;
    m_subSystems.front()->forEachParticle([&](AdvParticle& p) {
        // The first match in pool order wins. A null owner matches the first untagged particle.
        if (!found && p.owner == owner) found = &p;
    });
    return found;
}

void AdvParticleSystemContainer::killParticle(AdvParticle* p)
{
    // The particle must come from the first sub-system, whose last record is moved into its slot;
    // null is ignored there.
    if (!m_subSystems.empty()) m_subSystems.front()->killParticle(p);
}

int AdvParticleSystemContainer::liveCount() const
{
    int n = 0;
    for (const auto& sub : m_subSystems) n += sub->liveCount();
    return n;
}
