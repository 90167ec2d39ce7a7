/** @file AreaAffectors.h Lasting effects bound to a sphere of the battlefield (gas clouds) and the level's manager of them. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "core/memory/SmartPtr.h"
#include "engine/factory/ObjectFactory.h"
#include "tacticlevel/level/LevelParts.h"

class TLBaseUnit;

/**
 * An effect bound to a place: it ages by the step time and is dropped after the first update
 * that leaves it not alive. Kinds are made by type name through ObjectFactory<TLBaseAreaAffector>.
 */
class TLBaseAreaAffector {
public:
    /// Where no affector has been put yet.
    static const Vector3 kInvalidPoint;

    virtual ~TLBaseAreaAffector() = default;
    /// One game step of t seconds.
    virtual void update(float t) { elapsed += t; }

    Vector3 centre = kInvalidPoint;
    float elapsed = 0.0f;
    bool alive = true;
};
OBJECT_FACTORY_BASE_NAME(TLBaseAreaAffector, "class TLBaseAreaAffector");

/** An affector over a sphere. */
class TLRoundAreaAffector : public TLBaseAreaAffector {
public:
    /// Strictly inside: the squared distance from the centre below the squared radius.
    bool contains(const Vector3& point) const { return (point - centre).squaredLength() < radius * radius; }

    float radius = 0.0f;
};

/**
 * A poison-gas cloud: each step every unit in its sphere (but dead sub-units) is hit by gas
 * from the unit that fired the shell; a soldier without a mask dies or puts one on. It lives
 * while its lifetime is more than its age, so a cloud of lifetime 0 acts on one step.
 */
class TLGasAreaAffector : public TLRoundAreaAffector {
public:
    void update(float t) override;
    /// The cloud's particle system at the centre (nothing without a scene).
    void startEffect();
    /// The unit credited with the gas (held by number: a deleted shooter counts as none).
    void setOwner(const TLBaseUnit* unit);
    TLBaseUnit* getOwner() const;

    float lifetime = 0.0f;

private:
    uint32_t ownerId = 0;
};

/**
 * The level's area affectors in the order they were made; updated once per game step, after
 * which soldiers who wear a gas mask and stand in no cloud take it off.
 *
 * Owns: one reference of each affector. Lifetime: the level's affectors part.
 */
class TLAffectorsManager : public LevelAffectorsPart, public OCC::Singleton<TLAffectorsManager> {
public:
    using AffectorPtr = OCC::SmartPtr<TLBaseAreaAffector>;

    void update(float dt) override;
    /// A new affector of the kind, appended; empty (and the factory's ERROR) for an unknown kind.
    AffectorPtr create(const std::string& typeName);
    /// Appends every affector of the type name (exact match) to `out`; its new size.
    size_t findByType(const std::string& typeName, std::vector<AffectorPtr>& out) const;
    size_t count() const { return entries.size(); }
    /// Masked soldiers outside every gas cloud take their masks off.
    void updateGasMasks();

private:
    struct Entry {
        std::string type;
        AffectorPtr affector;
    };
    std::vector<Entry> entries;
};

/// Makes the level's affectors part a TLAffectorsManager and lets gas shells release clouds through it.
void InstallAreaAffectors();
