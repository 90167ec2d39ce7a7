/** @file ParticleSystem.h Particle systems: containers of sub-systems, their emitters, affectors and pooled particles. */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "render/files/BlockPool.h"
#include "render/scene/ParticleManager.h"

class CBaseCamera;
class MovableNode;

namespace Scene { class WorldParticleManager; }

class AdvSubParticleSystem;

/**
 * One particle, kept by value in the pages of its sub-system's pool (trivially copyable). The
 * serial sits beside the light so that the two pointers need no padding: every step and every
 * draw reads the whole record, and 72 bytes a particle move less memory than 80.
 */
struct AdvParticle {
    float size;           ///< edge of the square before scale and aspect
    float life;           ///< remaining life, in steps
    float lifeTotal;      ///< life at birth
    float rotationSpeed;  ///< radians per step (only with a rotate affector)
    Vector3 position;
    Vector3 velocity;     ///< per step; a tracer's streak axis too
    float angle;          ///< turn about the view axis
    float aspect;         ///< height / width
    int light;            ///< local light of the scene, -1 for none
    uint32_t serial;      ///< from a global counter, one per particle born
    void* owner;          ///< the tracer caller's tag, else null
    AdvSubParticleSystem* system;
};
static_assert(sizeof(AdvParticle) == 48 + 4 + 4 + 2 * sizeof(void*), "no padding inside a particle");

/**
 * A key table looked up by the particle's age fraction (see lookupKey): keys in ascending order,
 * each once, kept in one flat array because every drawn particle reads it.
 */
template <class V> class KeyTable {
public:
    using Entry = std::pair<float, V>;
    KeyTable() = default;
    KeyTable(std::initializer_list<Entry> entries)
    {
        for (const Entry& e : entries) (*this)[e.first] = e.second;
    }
    /// The value of a key, added (in order) when missing.
    V& operator[](float key)
    {
        auto at = lowerBound(key);
        if (at == m_entries.end() || at->first != key) at = m_entries.insert(at, Entry{key, V{}});
        return at->second;
    }
    /// Adds a key that is missing; an existing key keeps its value.
    void emplace(float key, const V& value)
    {
        auto at = lowerBound(key);
        if (at == m_entries.end() || at->first != key) m_entries.insert(at, Entry{key, value});
    }
    size_t count(float key) const
    {
        auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key, [](const Entry& e, float k) { return e.first < k; });
        return at != m_entries.end() && at->first == key ? 1 : 0;
    }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    const Entry& operator()(size_t i) const { return m_entries[i]; }
    const Entry* data() const { return m_entries.data(); }

private:
    typename std::vector<Entry>::iterator lowerBound(float key)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key, [](const Entry& e, float k) { return e.first < k; });
    }
    std::vector<Entry> m_entries;
};

/**
 * The value of a key table at age t: the first key past t decides; before the first key its
 * value, past the last the last value, in between the straight line from the previous key.
 * The table must not be empty.
 */
template <class V> V lookupKey(const std::pair<float, V>* keys, size_t n, float t)
{
    size_t next = 0;
    while (next < n && !(t < keys[next].first)) ++next;  // tables hold a handful of keys
    if (next == 0) return keys[0].second;
    if (next == n) return keys[n - 1].second;
    const auto& prev = keys[next - 1];
    const auto& after = keys[next];
    return prev.second + (after.second - prev.second) * ((t - prev.first) / (after.first - prev.first));
}

template <class V> V lookupKey(const KeyTable<V>& keys, float t) { return lookupKey(keys.data(), keys.size(), t); }

/**
 * lookupKey over one table for a run of lookups: tables of one or two keys, the usual ones, are
 * answered without the search and give exactly the values lookupKey gives.
 */
class KeyLookup {
public:
    KeyLookup() = default;
    explicit KeyLookup(const KeyTable<float>& keys) : m_keys(keys.data()), m_count(keys.size())
    {
        if (m_count == 0) return;
        // One key reads as two equal keys: every age takes its value.
        m_line.key0 = m_line.key1 = keys(0).first;
        m_line.value0 = m_line.value1 = keys(0).second;
        if (m_count != 2) return;
        m_line.key1 = keys(1).first;
        m_line.value1 = keys(1).second;
        m_line.keySpan = m_line.key1 - m_line.key0;
        m_line.valueSpan = m_line.value1 - m_line.value0;
    }
    bool empty() const { return m_count == 0; }
    /// More than two keys: only the search answers.
    bool searches() const { return m_count > 2; }
    /// The table must not be empty.
    float operator()(float t) const { return searches() ? lookupKey(m_keys, m_count, t) : interpolate(t); }
    /**
     * A table of one or two keys at t; T is float or a vector of floats (each lane on its own,
     * every branch worked out and the lane's one taken). A NaN age takes the last key, as the
     * search gives it.
     */
    template <class T> T interpolate(T t) const { return m_line.at(t); }

    /** The straight line a table of one or two keys answers with. */
    struct Line {
        float key0 = 0, value0 = 0, key1 = 0, value1 = 0, keySpan = 0, valueSpan = 0;
        template <class T> T at(T t) const
        {
            return t < key0 ? value0 : (t < key1 ? value0 + valueSpan * ((t - key0) / keySpan) : value1);
        }
    };
    /// The line itself, for writers that work the same sums out at vector widths of their own.
    const Line& line() const { return m_line; }

private:
    const std::pair<float, float>* m_keys = nullptr;
    size_t m_count = 0;
    Line m_line;
};

/**
 * The source of a sub-system's particles: how many per step (the emission/pause phase machine
 * with its start delay, duration and repeat ranges) and where each starts (a cone about the
 * direction; box emitters spread the start over a box).
 */
class AdvParticleEmitter {
public:
    AdvParticleEmitter() : AdvParticleEmitter("simple") {}
    virtual ~AdvParticleEmitter() = default;

    /// The emission direction, tilted at random within the cone.
    virtual Vector3 randomDirection();
    virtual std::unique_ptr<AdvParticleEmitter> clone() const { return std::make_unique<AdvParticleEmitter>(*this); }
    /// Local position, velocity, life, size and angle of a new particle.
    virtual void initParticle(AdvParticle& p);
    virtual void setDirection(const Vector3& d);

    /// Particles to emit this step (the fraction is carried over).
    int emissionCount(float step);
    void setStartDelay(float min, float max);
    void setDuration(float min, float max);
    void setRepeatDelay(float min, float max);

    Vector3 direction{0, 1, 0};
    Vector3 perpendicular{0, 0, -1};
    float angle = 0;
    std::string name;
    bool emitting = true;
    bool stopped = false;
    float rateMin = 10, rateMax = 10;
    float veloMin = 10, veloMax = 10;
    float lifeMin = 5, lifeMax = 5;
    float startDelayLeft = 0;
    float startDelayMax = 0, startDelayMin = 0;
    float durationMin = 0, durationMax = 0;
    float durationLeft = 0;
    float repeatMin = 0, repeatMax = 0;
    float repeatLeft = 0;
    float carry = 0;
    float sizeMin = 10, sizeMax = 10;
    bool rateInSeconds = true;
    float angleMin = 0, angleMax = 0;

protected:
    explicit AdvParticleEmitter(const char* typeName) : name(typeName) {}
    /// Draws the next countdown of the phase the emitter is in.
    void redrawCountdown();
    /// The direction tilted by `a` towards a random side (one draw).
    Vector3 tiltedDirection(float a) const;
};

/** Emits from a box centred on the emission point: sizeX along the direction, sizeY along the perpendicular. */
class AdvBoxParticleEmitter : public AdvParticleEmitter {
public:
    AdvBoxParticleEmitter() : AdvBoxParticleEmitter("box") {}
    std::unique_ptr<AdvParticleEmitter> clone() const override { return std::make_unique<AdvBoxParticleEmitter>(*this); }
    void initParticle(AdvParticle& p) override;
    void setDirection(const Vector3& d) override;
    void setSize(float x, float y, float z);

    float sizeX = 10, sizeY = 10, sizeZ = 10;
    Vector3 halfA, halfB, halfC;  ///< half-axes along the direction, the perpendicular and their cross product

protected:
    explicit AdvBoxParticleEmitter(const char* typeName);
    void updateAxes();
};

/** A box emitter whose cone angle is drawn between angle and angleMax. */
class AdvExtBoxParticleEmitter : public AdvBoxParticleEmitter {
public:
    AdvExtBoxParticleEmitter() : AdvBoxParticleEmitter("extbox") {}
    std::unique_ptr<AdvParticleEmitter> clone() const override { return std::make_unique<AdvExtBoxParticleEmitter>(*this); }
    Vector3 randomDirection() override;
    float angleMax = 0;
};

/** Base of the things that shape particles over their lives; `name` is the kind it was made as. */
class AdvParticleAffector {
public:
    explicit AdvParticleAffector(const char* kind) : name(kind) {}
    virtual ~AdvParticleAffector() = default;
    virtual std::unique_ptr<AdvParticleAffector> clone() const = 0;
    std::string name;
};

template <class Self> class AffectorOf : public AdvParticleAffector {
public:
    using AdvParticleAffector::AdvParticleAffector;
    std::unique_ptr<AdvParticleAffector> clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

/** Size multiplier by age. */
class ScaleAffector : public AffectorOf<ScaleAffector> {
public:
    ScaleAffector() : AffectorOf("scale") {}
    KeyTable<float> keys;
};

/** The particle colour; its alpha follows the keys by age. */
class AlphaAffector : public AffectorOf<AlphaAffector> {
public:
    AlphaAffector() : AffectorOf("alpha") {}
    KeyTable<float> keys;
    float r = 1, g = 1, b = 1, a = 1;
};

/** Slows velocity and spin each step. */
class FrictionAffector : public AffectorOf<FrictionAffector> {
public:
    FrictionAffector() : AffectorOf("friction") {}
    float linear = 1.0f, angular = 1.0f;
};

/** Gives each new particle a spin drawn from a range (radians per step). */
class RotateAffector : public AffectorOf<RotateAffector> {
public:
    RotateAffector() : AffectorOf("rotate") {}
    float rotationMin = 0, rotationMax = 0;  ///< no spin until a script sets the range
};

/** A constant acceleration (world units per step per step). */
class ForceAffector : public AffectorOf<ForceAffector> {
public:
    ForceAffector() : AffectorOf("force") {}
    Vector3 force{0, 100, 0};
};

/** Wind keys of a container: kept and cloned, read by no step. */
class WindAffector : public AffectorOf<WindAffector> {
public:
    WindAffector() : AffectorOf("wind") {}
    KeyTable<Vector3> keys;
};

/** What the manager's draw needs of one particle. */
struct ParticleDrawAttributes {
    uint32_t colour;  ///< ARGB
    float size;
};

/**
 * The draw attributes of a run of one sub-system's particles (see computeRenderAttributes): the
 * affectors' keys and fixed channels are read once for the run instead of once per particle. The
 * alpha last looked up is left in the alpha affector when the run ends, as one call at a time does.
 */
class ParticleAttributeRun {
public:
    explicit ParticleAttributeRun(AdvSubParticleSystem& sub);
    ~ParticleAttributeRun();
    ParticleAttributeRun(const ParticleAttributeRun&) = delete;
    ParticleAttributeRun& operator=(const ParticleAttributeRun&) = delete;

    ParticleDrawAttributes operator()(const AdvParticle& p);

    /// A colour channel held to [0, 1] (NaN to 0); T is float or a vector of floats.
    template <class T> static T heldChannel(T c) { return c > 0 ? (c < 1 ? c : 1.0f) : 0.0f; }
    /// A colour channel as a byte: 255 from 1 up, 0 from 0 down, else rounded.
    static uint32_t channel(float c) { return static_cast<uint32_t>(heldChannel(c) * 255 + 0.5f); }

    // What the draw reads to work out several particles at once.
    bool hasAlpha() const { return m_storedAlpha != nullptr; }
    const KeyLookup& alphaKeys() const { return m_alphaKeys; }
    const KeyLookup& scaleKeys() const { return m_scaleKeys; }
    float alpha() const { return m_alpha; }
    void setAlpha(float a) { m_alpha = a; }
    uint32_t rgb() const { return m_rgb; }

private:
    float* m_storedAlpha = nullptr;            ///< the alpha affector's a; null without the affector
    KeyLookup m_alphaKeys;
    KeyLookup m_scaleKeys;
    float m_alpha = 1;
    uint32_t m_rgb = 0xFFFFFFu;                ///< red, green, blue bytes of the colour
};

/**
 * Base of containers and sub-systems: the manager that made it, the pass mask (1 normal, 2 bump),
 * the visible flag and the draw group the manager batches by.
 */
class AdvParticleSystem : public Scene::ParticleSystem {
public:
    explicit AdvParticleSystem(Scene::WorldParticleManager* manager) : m_manager(manager) {}
    ~AdvParticleSystem() override = default;

    /// Advances by dt; 0 when the system has finished.
    virtual int update(float dt, bool emit) = 0;
    virtual void setNode(MovableNode* node) = 0;
    virtual MovableNode* getNode() const = 0;
    virtual Vector3 getBoundingCentre() = 0;
    virtual float getBoundingRadius() const = 0;
    virtual void setPersistent(bool persistent) = 0;
    virtual void setEmissionEnabled(bool enabled) = 0;
    /// Appends pointers to the drawable particles from index `count` on and advances it.
    virtual void collectParticles(CBaseCamera*, std::vector<AdvParticle*>&, int&) {}

    Scene::WorldParticleManager* manager() const { return m_manager; }

    int passMask = 1;
    bool visible = true;
    int drawGroup = 50;

protected:
    Scene::WorldParticleManager* m_manager;
};

/**
 * One stream of particles: an emitter, up to five affectors (one of each kind), the quota, and
 * the particles themselves in 4096-byte pages of the shared block pool. Birth appends behind the
 * last particle; death moves the last particle into the hole, so neither allocates (but for the
 * page list the first time it reaches a length).
 *
 * Owns: its emitter, affectors and pages. The node belongs to the container.
 */
class AdvSubParticleSystem : public AdvParticleSystem {
public:
    static constexpr int kMaxTextures = 4;
    static constexpr float kDegrees = 0.0174444f;  ///< the scripts' degree factor (3.14 / 180)

    AdvSubParticleSystem(Scene::WorldParticleManager* manager, bool tracer);
    /// A fresh copy of the settings: no node, no particles, not persistent.
    AdvSubParticleSystem(const AdvSubParticleSystem& prototype);
    ~AdvSubParticleSystem() override;
    AdvSubParticleSystem& operator=(const AdvSubParticleSystem&) = delete;

    int update(float dt, bool emit) override;
    void setNode(MovableNode* node) override { m_node = node; }
    MovableNode* getNode() const override { return m_node; }
    Vector3 getBoundingCentre() override { return Vector3::ZERO; }
    float getBoundingRadius() const override { return 0.0f; }
    void setPersistent(bool persistent) override { m_persistent = persistent; }
    void setEmissionEnabled(bool enabled) override;
    void collectParticles(CBaseCamera* camera, std::vector<AdvParticle*>& out, int& count) override;

    /// Makes the emitter of a known type ("simple", "box", "extbox") when there is none; the emitter either way.
    AdvParticleEmitter* createEmitter(const std::string& type);
    /// The affector of that kind ("scale", "alpha", "rotate", "friction", "force"), made when missing; null for others.
    AdvParticleAffector* createAffector(const std::string& type);
    /// Appends a texture and its atlas cell; false (nothing kept) past four textures.
    bool addTexture(const std::string& name);

    /// Colour and size of a particle at its age.
    ParticleDrawAttributes computeRenderAttributes(const AdvParticle& p);

    // The pool.
    AdvParticle* allocateParticle();
    /// Removes the particle (freeing its light): the last particle moves into its slot.
    void killParticle(AdvParticle* p);
    void clearParticles();
    int liveCount() const { return m_live; }
    /// Calls f for each particle in pool order (f must not add or remove particles).
    template <class F> void forEachParticle(F f) const;
    AdvParticle* firstParticle() const;
    /// The pool pages in order, each holding particles from `data` up to `cursor`.
    const std::vector<PoolBlock*>& pages() const { return m_pages; }

    AdvParticleEmitter* emitter() const { return m_emitter.get(); }
    ScaleAffector* scale() const { return m_scale.get(); }
    AlphaAffector* alpha() const { return m_alpha.get(); }
    FrictionAffector* friction() const { return m_friction.get(); }
    RotateAffector* rotate() const { return m_rotate.get(); }
    ForceAffector* force() const { return m_force.get(); }
    bool persistent() const { return m_persistent; }
    const std::vector<std::string>& textures() const { return m_textures; }
    uint32_t cellCode(size_t i) const { return i < m_cellCodes.size() ? m_cellCodes[i] : 0; }

    int tracer = 0;
    int decalCount = 0;
    float decalFadeTime = 10.0f;
    bool decalRandomSize = true;
    float decalSizeA = 10.0f, decalSizeB = 15.0f;
    Vector3 lastEmitPosition{0, 0, 0};
    bool lightMode = false;
    Vector3 lightDiffuse{1, 1, 1};
    Vector3 lightAmbient{1, 1, 1};
    KeyTable<Vector3> lightColours;
    int quota = 100;
    Vector3 offset{0, 0, 0};
    bool cullIndividual = false;
    float speed = 1.0f;
    int srcBlend = 5, dstBlend = 6;
    bool timeInSeconds = true;
    float aspect = 1.0f;

private:
    void emit(float step);
    void updateParticles(float step);
    void updateLightColours();
    void layDecals();
    void freeLight(AdvParticle& p);
    int result() const;

    std::unique_ptr<AdvParticleEmitter> m_emitter;
    std::unique_ptr<ScaleAffector> m_scale;
    std::unique_ptr<AlphaAffector> m_alpha;
    std::unique_ptr<FrictionAffector> m_friction;
    std::unique_ptr<RotateAffector> m_rotate;
    std::unique_ptr<ForceAffector> m_force;
    MovableNode* m_node = nullptr;
    bool m_persistent = false;
    std::vector<std::string> m_textures;
    std::array<uint32_t, kMaxTextures> m_cellCodes{};
    PoolBlock* m_first = nullptr;
    PoolBlock* m_last = nullptr;
    /// The chain's pages in order as well: the draw's walk asks for the headers of pages ahead, where following
    /// the chain would wait for each header in turn. Grows to the most pages held, then no longer allocates.
    std::vector<PoolBlock*> m_pages;
    int m_live = 0;
};

/**
 * A particle effect: the sub-systems a script built, on one scene node. The manager makes it
 * (running the script or cloning a cached prototype), updates it each step and deletes it when
 * `update` answers 0. The tracer operations let a shot drive single particles of the first sub-system.
 *
 * Owns: its sub-systems, the wind affector, and its node while owns-node is set.
 */
class AdvParticleSystemContainer : public AdvParticleSystem {
public:
    /// Runs the script `name` on the new container; throws std::runtime_error when the script fails.
    AdvParticleSystemContainer(Scene::WorldParticleManager* manager, const std::string& name);
    /// A clone of a prototype, on a fresh node.
    AdvParticleSystemContainer(const AdvParticleSystemContainer& prototype);
    ~AdvParticleSystemContainer() override;
    AdvParticleSystemContainer& operator=(const AdvParticleSystemContainer&) = delete;

    int update(float dt, bool emit) override;
    void setNode(MovableNode* node) override;
    MovableNode* getNode() const override { return m_node; }
    Vector3 getBoundingCentre() override;
    float getBoundingRadius() const override { return boundingRadius; }
    void setPersistent(bool persistent) override;
    void setEmissionEnabled(bool enabled) override;
    void collectParticles(CBaseCamera* camera, std::vector<AdvParticle*>& out, int& count) override;

    AdvSubParticleSystem* createSubSystem(bool tracer);
    /// "wind" only: the container's wind affector, made when missing.
    WindAffector* createAffector(const std::string& type);

    // Tracers: all on the first sub-system; nothing without one.
    AdvParticle* emitParticle();
    AdvParticle* findParticleByOwner(const void* owner) const;
    void killParticle(AdvParticle* p);

    const std::vector<std::unique_ptr<AdvSubParticleSystem>>& subSystems() const { return m_subSystems; }
    WindAffector* wind() const { return m_wind.get(); }
    const std::string& scriptName() const { return m_name; }
    int liveCount() const;

    Vector3 lastNodePosition{0, 0, 0};
    float boundingRadius = 100.0f;
    float speed = 1.0f;
    bool sort = false;

private:
    /// Makes a node under the scene's root and takes it.
    void attachFreshNode();

    std::string m_name;
    MovableNode* m_node = nullptr;
    bool m_ownsNode = false;
    std::vector<std::unique_ptr<AdvSubParticleSystem>> m_subSystems;
    std::unique_ptr<WindAffector> m_wind;
};

/// Serial counters of particles born by emission and by the tracer operations.
uint32_t& particleSerialCounter();
uint32_t& tracerSerialCounter();

template <class F> void AdvSubParticleSystem::forEachParticle(F f) const
{
    for (PoolBlock* b = m_first; b; b = b->next)
        for (uint8_t* at = b->data; at < b->cursor; at += sizeof(AdvParticle)) f(*reinterpret_cast<AdvParticle*>(at));
}

inline ParticleAttributeRun::ParticleAttributeRun(AdvSubParticleSystem& sub)
{
    if (AlphaAffector* alpha = sub.alpha()) {
        m_storedAlpha = &alpha->a;
        m_alpha = alpha->a;
        m_alphaKeys = KeyLookup(alpha->keys);
        m_rgb = channel(alpha->r) << 16 | channel(alpha->g) << 8 | channel(alpha->b);
    }
    if (ScaleAffector* scale = sub.scale()) m_scaleKeys = KeyLookup(scale->keys);
}

inline ParticleAttributeRun::~ParticleAttributeRun()
{
    if (m_storedAlpha) *m_storedAlpha = m_alpha;
}

inline ParticleDrawAttributes ParticleAttributeRun::operator()(const AdvParticle& p)
{
    const float t = p.lifeTotal != 0 ? 1.0f - p.life / p.lifeTotal : 1.0f;
    ParticleDrawAttributes out{0xFFFFFFFFu, p.size};
    if (m_storedAlpha) {
        if (!m_alphaKeys.empty()) m_alpha = m_alphaKeys(t);
        out.colour = channel(m_alpha) << 24 | m_rgb;
    }
    if (!m_scaleKeys.empty()) out.size = p.size * m_scaleKeys(t);
    return out;
}
