/** @file ManDamage.cpp A soldier's wounds, the damage he takes by kind, his death and fall, and a body blown into pieces. */
#include "units/infantry/TLManUnit.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/RandomTable.h"
#include "engine/vfs/ArchiveNames.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitRows.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierCommands.h"

#include <cmath>

namespace {



// Without a media center, a configuration or a file for the name nothing is played, so callers
// need no checks of their own.
void playSoundAt(const char* name, const Vector3& where)
{
    MediaCenter* media = MediaCenter::getInstance();
    const AttrHolder* config = unitenv::mediaConfig();
    if (!media || !config) return;
    const std::string file = GetSoundFxFile(*config, name);
    if (!file.empty()) media->playSound3D(file, where, false, 1, 1.0f);
}

/// A path piece of description text that stays inside the data tree (no "..", not absolute).
bool isSafeDataPath(const std::string& path) { return !VFS::containedPath(path).empty(); }

}  // namespace

// The wound state follows the health the base class has stored, read back after the call, not the
// argument. With a maximum of 100, a man is dying below about 1.1, wounded below 80 and healthy
// from 80 up. A maximum of zero gives the ratio 0, which counts as dying.
void TLManUnit::setHealth(float health)
{
    TLSkinnedUnit::setHealth(health);
    const float maximum = getMaxHealth();
    const float r = maximum > 0.0f ? getHealth() / maximum : 0.0f;
    if (r - 0.01f < 0.001f) {
        if (m_woundState != DYING) {
            m_woundState = DYING;
            // This is reached only on the change into DYING, and not for a man already dead, so
            // more hits at low health do not start his death again. The state is set first, so
            // that a nested setHealth() finds it already changed.
            if (!hasFlag(UF_DEAD)) kill(false);
        }
    } else if (r < 0.8f) {
        if (m_woundState != WOUNDED) {
            m_woundState = WOUNDED;
            // The speed is cut once on entering WOUNDED; further hits in that state leave it
            // alone.
            setSpeed(m_speed * 0.9f);
        }
    } else {
        m_woundState = HEALTHY;
    }
}

bool TLManUnit::onDamage(const DamageInfo& damage)
{
    // A man who belongs to a gun hands the whole hit to the gun and loses nothing himself. While
    // the gun has UF_IN_WATER_NOW set, he takes the damage as any other soldier. The test against
    // this keeps him from passing the hit to himself.
    if (hasFlag(UF_SUB_UNIT)) {
        TLBaseUnit* root = getRootUnit();
        if (root && root != this && root->getUnitType() == UnitType::ArtilleryUnit && !root->hasFlag(UF_IN_WATER_NOW)) {
            root->hit(damage);
            return true;
        }
    }
    // Cover scales explosions only. The trench is tested last, so its coefficient replaces that of
    // a house instead of being multiplied with it; a house of the bridge kind gives no cover.
    float factor = 1.0f;
    if (damage.kind == DAMAGE_EXPLOSION) {
        if (m_house && m_house->getKind() != infantry::kBridgeKind) factor = infantrycvars::ai_tlManHouseDamageCoef->getFloat();
        if (m_trench) factor = infantrycvars::ai_tlManTrenchDamageCoef->getFloat();
    }
    setArmour(getArmour() - damage.armourDamage * factor);
    setHealth(getHealth() - damage.healthDamage * factor);
    // setHealth() may already have begun his death, so the special effects of fire and gas below
    // must not be laid over it.
    if (getHealth() < 0.001f) return true;
    // Fire that he survived by the numbers kills him all the same. Gas does so about half the time
    // if he has no mask on; otherwise he drops his orders and puts the mask on.
    if (damage.kind == DAMAGE_FIRE) {
        setHealth(0.0f);
    } else if (damage.kind == DAMAGE_GAS && !hasFlag(UF_GAS_MASK)) {
        if (RandomTable::nextFloat() < 0.5f) {
            setHealth(0.0f);
        } else {
            m_mainQueue->clear(false, false);
            addCommand(new AISoldierCommands::AICSoldierGasMask(true));
        }
    }
    return true;
}

bool TLManUnit::die(bool hide)
{
    // His grenade circles go first, before the early return below, because they are held under his
    // pointer and must not outlast him.
    if (TLManSquad* squad = getManSquad()) squad->getGrenadeAreas().removeAreasOf(this);
    // A man already dead is let through again only after an explosion, so that a blast can still
    // throw or break up his body.
    if (hasFlag(UF_DEAD) && m_lastHit.kind != DAMAGE_EXPLOSION) return true;
    // Where he is decides how he goes: in a house he is hidden without a fall, in a trench he only
    // gives up his place, and in the open he falls, unless a fall is already running.
    if (m_house) {
        setHouse(nullptr);
        m_house = nullptr;
        m_mainQueue->clear(false, false);
        setFlag(UF_VISIBLE, false);
        setUnitState(UnitState::STAND);
    } else if (m_trench) {
        setTrench(nullptr);
        m_trench = nullptr;
    } else if (!m_mainQueue->isExecuting("AICFlyOrDie")) {
        if (hasFlag(UF_VISIBLE))
            startDeath();
        else
            m_mainQueue->clear(false, false);
    }
    if (hide) {
        m_mainQueue->clear(false, false);
        setFlag(UF_VISIBLE, false);
    }
    // The flag is set last because startDeath() reads it to tell a first death from a later blast
    // on the body.
    setFlag(UF_DEAD, true);
    return true;
}

// Turns the man by up to 60 degrees either way, so that bodies do not all lie alike, then derives
// the number of the fall from the kind of the last hit and queues it.
void TLManUnit::startDeath()
{
    Quaternion turn;
    turn.fromAngleAxis(RandomTable::range(-60.0f, 60.0f) * 0.017453292f, Vector3::UNIT_Y);
    rotate(turn);
    int kind = m_lastHit.kind;
    if (m_role == ROLE_FLAMER && !hasFlag(UF_DEAD)) {
        // A flame thrower's tank burns or bursts: he never dies the gas or the plain blast death.
        if (kind == 5)
            kind = 1;
        else
            kind = RandomTable::nextFloat() < 0.5f ? DAMAGE_FIRE : DAMAGE_SHOT;
        // The new kind is stored, so that die(), if called again without a fresh hit, compares
        // this kind and not the original one.
        m_lastHit.kind = kind;
    }
    int fall = 0;
    bool skipFallenCheck = false;
    bool pause = false;
    const float maximum = getMaxHealth() > 0.0f ? getMaxHealth() : 1.0f;
    switch (kind) {
    case DAMAGE_SHOT:
        playSoundAt("DeadSoldier", getPosition());
        break;
    case DAMAGE_EXPLOSION: {
        // The blast is measured against full health. With a maximum of 100, more than 1500 points
        // blow him to pieces, more than 500 throw him, and less gives the ordinary fall 0.
        const float ratio = m_lastHit.healthDamage / maximum;
        if (ratio > 15.0f) {
            if (!hasFlag(UF_SUB_UNIT)) {
                setFlag(UF_VISIBLE, false);
                explodeToPieces();
            }
        } else if (ratio > 5.0f) {
            fall = 1;
            // A strong blast moves even a body that has already fallen; the other kinds leave such
            // a body lying.
            skipFallenCheck = true;
        }
        break;
    }
    case DAMAGE_GAS:
        fall = 2;
        pause = RandomTable::nextFloat() < 0.5f;
        break;
    case DAMAGE_FIRE:
        fall = 3;
        break;
    default:
        break;
    }
    if (skipFallenCheck || !hasFlag(UF_DEAD_AND_FALLED)) {
        // Old orders must go before the fall is added, or he would carry them out first.
        m_mainQueue->clear(false, false);
        if (pause) addCommand(new AISoldierCommands::AICStayAtPlace(Vector3::ZERO, true, true));
        addCommand(new AISoldierCommands::AICFlyOrDie(fall));
    }
}

bool TLManUnit::explodeToPieces()
{
    if (m_piecesExploded || !m_fleshDescription) return false;
    // The mark is set before anything is loaded, so a failed attempt is not repeated on the next
    // blast.
    m_piecesExploded = true;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    const std::string file = unitrow::getStringOr(m_fleshDescription, "PhyFileName");
    if (!physics || !isSafeDataPath(file)) {
        if (!file.empty() && !isSafeDataPath(file)) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "TLManUnit::explodeToPieces: \"" << file << "\" of " << getDescriptionName() << " leaves the data folder";
            OCC::LogStream::endl(log);
        }
        return false;
    }
    if (!physics->loadPhysicFile(file)) return false;
    // Body names are relative to the folder of the physics file: with "a\b.phy" the folder is "a",
    // and the body "arm" becomes "a\arm".
    const size_t cut = file.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : file.substr(0, cut);
    const OIP::IAttribute* pieces = m_fleshDescription->findChild("Pieces");
    const Vector3 position = getPosition();
    Matrix3 rotation;
    getRotation().toRotationMatrix(rotation);
    int made = 0;
    for (uint32_t i = 0; pieces && i < pieces->childCount(); ++i) {
        // Each piece is left out with a chance of 15 percent, so 20 listed pieces give about 17
        // and bodies differ.
        if (RandomTable::nextFloat() < 0.15f) continue;
        const OIP::IAttribute* piece = pieces->childAt(i);
        const std::string body = unitrow::getStringOr(piece, "PhysicBody");
        const std::string mesh = unitrow::getStringOr(piece, "Mesh");
        if (body.empty() || !isSafeDataPath(body)) continue;
        const std::string spec = folder.empty() ? body : folder + "\\" + body;
        // Piece files are in metres as the description files of the soldier's body.
        const float scale = physics->lengthScale;
        physics->lengthScale = scale * 100.0f;
        Physics::PhysicObject* object = physics->createPhysicObject(spec, mesh, position, rotation, 0);
        // The scale belongs to the shared physics manager. It is put back before the null check,
        // since the continue would otherwise leave everything created later a hundred times off.
        physics->lengthScale = scale;
        if (!object) continue;
        // The physics manager keeps the pieces (drawn with their meshes) until the level's physics is cleared.
        object->setFrozen(false);
        object->setKinematic(false);
        ++made;
    }
    return made > 0 || true;
}
