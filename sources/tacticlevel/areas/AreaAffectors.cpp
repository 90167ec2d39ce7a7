/** @file AreaAffectors.cpp Gas clouds and the level's affectors manager. */
#include "tacticlevel/areas/AreaAffectors.h"

#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "units/commands/UnitCommands.h"
#include "units/core/DamageInfo.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/weapons/WeaponHooks.h"
#include "world/particles/ParticleSystem.h"

namespace {

// Runs gas clouds from the shot that releases one to the step that drops it. The installed shot
// hook has the manager make a cloud by type name, then fills in its place, size, lifetime and
// owner. Each manager update steps its affectors, a cloud hits the units within its sphere, and
// those no longer alive leave the list. Gas masks are dealt with last, against the clouds that are
// left. This string is both the factory key and the type kept with each entry, so the mask pass
// finds clouds by it.
const char* const kGasType = "tlGasAffector";

TLBaseAreaAffector* createGasAffector() { return new TLGasAreaAffector; }
const bool s_gasRegistered = ObjectFactory<TLBaseAreaAffector>::registerClass(createGasAffector, kGasType);

/** Gas shells release their clouds through the level's affectors. */
class AffectorShotHooks : public ShotHooks {
public:
    bool startGasCloud(const Vector3& position, float radius, float duration, TLBaseUnit* owner) override
    {
        TLAffectorsManager* manager = TLAffectorsManager::getInstance();
        const TLAffectorsManager::AffectorPtr made = manager ? manager->create(kGasType) : TLAffectorsManager::AffectorPtr();
        auto* gas = dynamic_cast<TLGasAreaAffector*>(made.get());
        // One test covers a missing manager, a kind the factory could not make and an object of
        // another class, since dynamic_cast of null gives null.
        if (!gas) return false;
        gas->radius = radius;
        gas->centre = position;
        gas->lifetime = duration;
        // The effect is placed at the centre, so this has to come after the centre is set.
        gas->startEffect();
        gas->setOwner(owner);
        return true;
    }
};

}  // namespace

const Vector3 TLBaseAreaAffector::kInvalidPoint{-1.0e9f, -1.0e9f, -1.0e9f};

void TLGasAreaAffector::update(float t)
{
    elapsed += t;
    if (TLUnitManager* units = TLUnitManager::getInstance()) {
        FILTER_UNITS_SQUADS filter;
        filter.setArea(centre, radius, false);
        // Only a unit that is both a sub-unit and dead is left out.
        filter.notAllFlags = UF_DEAD | UF_SUB_UNIT;
        PtrArray caught;
        units->getUnits(filter, &caught);
        DamageInfo gas;
        // The owner is looked up by number on each step, so the attacker is null once the manager
        // no longer finds that unit.
        gas.attacker = getOwner();
        gas.source = kInvalidPoint;
        gas.kind = DAMAGE_GAS;
        for (int i = 0; i < caught.getCount(); ++i)
            if (auto* unit = caught.get<TLBaseUnit>(i)) unit->hit(gas);
    }
    // Age is added before this test and the hits come before it too. With a lifetime of 1 and
    // steps of 0.5, the second update still hits, then 1 > 1 is false and the cloud ends.
    alive = lifetime > elapsed;
}

void TLGasAreaAffector::startEffect()
{
    const TacticHost* host = TacticHost::get();
    CSceneManager* scene = host ? host->getSceneManager() : nullptr;
    // The cloud's damage does not depend on the particle system, so a missing host, scene or
    // system only leaves it unseen.
    auto* system = scene ? dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem("LuaScripts\\Toxic_Gas\\Toxic_Gas.lua")) : nullptr;
    if (MovableNode* node = system ? system->getNode() : nullptr) node->setPosition(centre);
}

// Number 0 stands for no owner, and getOwner returns null for it without asking the unit manager.
void TLGasAreaAffector::setOwner(const TLBaseUnit* unit) { ownerId = unit ? unit->getUnikalNumber() : 0; }

TLBaseUnit* TLGasAreaAffector::getOwner() const
{
    const TLUnitManager* units = TLUnitManager::getInstance();
    return units && ownerId ? units->getUnitById(ownerId) : nullptr;
}

TLAffectorsManager::AffectorPtr TLAffectorsManager::create(const std::string& typeName)
{
    TLBaseAreaAffector* made = ObjectFactory<TLBaseAreaAffector>::createObject(typeName);
    if (!made) return AffectorPtr();
    entries.push_back({typeName, AffectorPtr(made)});
    // The returned pointer shares the affector with the list, so a caller may keep it after the
    // manager has dropped its entry.
    return entries.back().affector;
}

size_t TLAffectorsManager::findByType(const std::string& typeName, std::vector<AffectorPtr>& out) const
{
    for (const Entry& e : entries)
        if (e.type == typeName) out.push_back(e.affector);
    // Counts what was in the vector before as well: two old entries and three matches give 5.
    return out.size();
}

void TLAffectorsManager::update(float dt)
{
    PROFILE_SCOPE("TLAffectorsManager::update");
    // An index is used because an affector made during a step may reallocate the vector; being
    // appended, it is stepped in this same pass. After an erase the index stays: when entry 1 of
    // three goes, the old entry 2 moves to place 1 and is next.
    for (size_t i = 0; i < entries.size();) {
        // Held by a copy: an affector that makes another during its step stays valid.
        const AffectorPtr affector = entries[i].affector;
        affector->update(dt);
        if (affector->alive) ++i;
        else entries.erase(entries.begin() + std::ptrdiff_t(i));
    }
    updateGasMasks();
}

void TLAffectorsManager::updateGasMasks()
{
    TLUnitManager* units = TLUnitManager::getInstance();
    if (!units) return;
    std::vector<AffectorPtr> clouds;
    findByType(kGasType, clouds);
    FILTER_UNITS_SQUADS filter;
    filter.anyFlags = UF_GAS_MASK;
    filter.notAllFlags = UF_DEAD;
    filter.unitType = int(UnitType::soldier);
    PtrArray masked;
    units->getUnits(filter, &masked);
    for (int i = 0; i < masked.getCount(); ++i) {
        auto* soldier = masked.get<TLBaseUnit>(i);
        if (!soldier) continue;
        // One cloud is enough to keep the mask on; with no clouds left, every soldier found takes
        // it off.
        bool covered = false;
        for (const AffectorPtr& cloud : clouds) {
            const auto* round = dynamic_cast<const TLRoundAreaAffector*>(cloud.get());
            if (round && round->contains(soldier->getPosition())) {
                covered = true;
                break;
            }
        }
        if (covered) continue;
        // Clearing the flag at once keeps the soldier out of the next step's filter, so the
        // command is not added again on each step.
        soldier->setFlag(UF_GAS_MASK, false);
        soldier->addCommand(new AICUseGasMask(false));
    }
}

void InstallAreaAffectors()
{
    (void)s_gasRegistered;
    LevelParts::makers().affectors = [] { return std::make_unique<TLAffectorsManager>(); };
    // Static, because the hook's address is handed on and must stay valid after this function
    // returns.
    static AffectorShotHooks hooks;
    ShotHooks::install(&hooks);
}
