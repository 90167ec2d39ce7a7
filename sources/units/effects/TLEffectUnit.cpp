/*
 * Runs the effect points that hang on a larger unit: dust while the root unit moves, flame while
 * the parent carries its fire flag, and marks along the way travelled. init resolves the effect's
 * name and kind and makes one lasting system for dust or flame, which update then switches on and
 * off. Track points keep no system and start a new effect for each stretch. dropEffect ends the
 * lasting system on death, destruction and renewal.
 */
#include "units/effects/TLEffectUnit.h"

#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/device/MovableNode.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"

namespace {

// A flame effect point makes its system afresh once when this is switched on (then switches it off).
CVar* const d_createNewSys = CVar_Register("d_createNewSys", CVAR_BOOL, "false", CVAR_GROUP_DEBUG, "");

constexpr unsigned kWeaponFireHeld = 0x200000;
// A squared distance, so a mark needs more than 10 units of travel; the mark's length of 12 is a
// little more than that.
constexpr float kMarkSpacingSq = 100.0f;
constexpr float kMarkLength = 12.0f;

}  // namespace

TLEffectUnit::TLEffectUnit() { setUnitType(UnitType::EffectUnit); }

TLEffectUnit::~TLEffectUnit()
{
    dropEffect();
    m_mainQueue->clear(false, false);
}

void TLEffectUnit::init(const OIP::IAttribute* description)
{
    TLBaseUnit::init(description);
    const std::string id = unitrow::getStringOr(description, "EffectID");
    const std::string type = unitrow::getStringOr(description, "EffectType");
    std::string kind = type;
    // An EffectType in the row means EffectID is already the effect's name. Without one, EffectID
    // is a key into the "Effects" parameters, which give both name and kind.
    if (id.empty() || !type.empty()) {
        m_effectName = id;
    } else {
        const OIP::IAttribute* entry = GetGameParam("Effects", id);
        m_effectName = unitrow::getStringOr(entry, "FileName");
        kind = unitrow::getStringOr(entry, "EffectType");
    }
    m_effectType = GetEnumTable("EffectType").getValue(kind.c_str());
    // The test for an existing system keeps a repeated init from making a second one.
    if (!m_particleSystem && (m_effectType == EffectType::dust || m_effectType == EffectType::flame)) {
        makeEffect();
        if (m_effectType == EffectType::dust) setEmitting(true);
    }
}

void TLEffectUnit::makeEffect()
{
    TacticUnitHost* host = TacticUnitHost::get();
    m_particleSystem = host && !m_effectName.empty() ? host->createEffect(m_effectName) : nullptr;
    // A new system starts out counted as not emitting, so the next setEmitting(true) is passed on
    // instead of being dropped as no change.
    m_emitting = false;
    if (m_particleSystem) m_particleSystem->attachTo(m_node);
}

void TLEffectUnit::dropEffect()
{
    if (!m_particleSystem) return;
    m_particleSystem->setEmitting(false);
    m_particleSystem->stop();
    // Taken off the node before the handle goes, so whatever still plays out stays in place
    // instead of following this unit.
    m_particleSystem->attachTo(nullptr);
    m_particleSystem.reset();
    m_emitting = false;
}

void TLEffectUnit::setEmitting(bool on)
{
    if (!m_particleSystem || on == m_emitting) return;
    m_emitting = on;
    m_particleSystem->setEmitting(on);
}

bool TLEffectUnit::addCommand(AbstractCommand* command)
{
    // Effect points take no orders. The command is deleted here, so the caller must not use it
    // after the false return.
    deleteCommand(command);
    return false;
}

bool TLEffectUnit::pushCommand(AbstractCommand* command)
{
    deleteCommand(command);
    return false;
}

void TLEffectUnit::onFlagsChanged(unsigned bits, bool on)
{
    // update returns early for a hidden root and would not switch the emission off, so it is done
    // when the flag is cleared.
    if ((bits & UF_VISIBLE) && !on) setEmitting(false);
    TLBaseUnit::onFlagsChanged(bits, on);
}

bool TLEffectUnit::die(bool instant)
{
    dropEffect();
    return TLBaseUnit::die(instant);
}

bool TLEffectUnit::update()
{
    PROFILE_SCOPE("TLEffectUnit::update");
    if (!getRootUnit()->hasFlag(UF_VISIBLE)) return true;
    if (m_effectType == EffectType::dust)
        updateDust();
    else if (m_effectType == EffectType::track)
        updateTrack();
    else if (m_effectType == EffectType::flame)
        updateFlame();
    return true;
}

void TLEffectUnit::updateDust()
{
    const TLBaseUnit* root = getRootUnit();
    // The absolute value lets reversing raise dust too: a speed of -2 counts as 2, above the 0.5
    // limit.
    setEmitting(std::fabs(root->getSpeed()) > 0.5f && !root->isDead());
}

void TLEffectUnit::updateFlame()
{
    const TLBaseUnit* weapon = getParent();
    if (!weapon || !weapon->hasFlag(kWeaponFireHeld)) {
        setEmitting(false);
        return;
    }
    if (d_createNewSys->getBool()) {
        d_createNewSys->setFromText("false");
        dropEffect();
        makeEffect();
    }
    setEmitting(true);
}

void TLEffectUnit::updateTrack()
{
    const float width = getRootUnit()->getParam(ParamType::Width);
    const Vector3 p = m_node->getWorldPosition();
    // The zero vector means no mark position yet, so the first update only records where the point
    // is.
    if (isZeroPoint(m_lastMarkPosition)) m_lastMarkPosition = p;
    Vector3 travel = p - m_lastMarkPosition;
    // Height is dropped, so only horizontal travel counts: (6, 3, 8) gives exactly 100 and no
    // mark, (6, 3, 9) gives 117 and one.
    travel.y = 0.0f;
    if (travel.squaredLength() <= kMarkSpacingSq) return;
    TacticUnitHost* host = TacticUnitHost::get();
    if (std::unique_ptr<UnitEffect> mark = host && !m_effectName.empty() ? host->createEffect(m_effectName) : nullptr) {
        mark->setFirstSizes(width, kMarkLength);
        // The mark lies between the two points, its (−1, 0, 0) side along the way travelled.
        mark->setTransform((m_lastMarkPosition + p) * 0.5f, Vector3(-1.0f, 0.0f, 0.0f).getRotationToSafe(travel.normalizedCopy()));
    }
    // Moves on even when no mark could be made, so the next mark does not span the missed stretch.
    m_lastMarkPosition = p;
}
