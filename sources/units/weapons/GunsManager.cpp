/*
 * Turns the "Recoils" and "Ammos" tables of an attribute tree into records looked up by name. load
 * empties both maps, then readTable hands the object rows to readRecoil or readAmmo, which copy
 * the columns into typed fields and mark a row with a NaN or infinity as not valid. The maps own
 * the records, and lookups lend plain pointers that last until the next load or clear. A record
 * also points back to its row, so the tree has to outlive any use of node.
 */
#include "units/weapons/GunsManager.h"

#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "units/core/UnitRows.h"
#include "units/weapons/WeaponCVars.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

/// The column of a key at the position its enumeration gives it, checked by name; else the column of that name.
const OIP::IAttribute* keyedColumn(const OIP::IAttribute* row, int position, const char* key)
{
    if (!row) return nullptr;
    // The position is only a shortcut past the search by name. If a row lacks an earlier column,
    // the later ones sit one place lower, the name at this position differs and findChild takes
    // over.
    if (position >= 0 && uint32_t(position) < row->childCount()) {
        const OIP::IAttribute* column = row->childAt(uint32_t(position));
        if (column && std::strcmp(column->name().c_str(), key) == 0) return column;
    }
    return row->findChild(key);
}

float numberOf(const OIP::IAttribute* column) { return unitrow::numberOf(column, 0.0f, true); }

std::string textOf(const OIP::IAttribute* column)
{
    if (!column || column->type() != OIP::TYPE_STRING) return std::string();
    return static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(column)->value.c_str();
}

/// The enumeration value of a name in the table, −1 for none.
int enumValueOf(const char* table, const std::string& name)
{
    return name.empty() ? -1 : GetEnumTable(table).getValue(name.c_str());
}

/// Names the first column of the row whose number is not finite (a float read as "nan" or "inf"); false when all are.
bool findNonFinite(const OIP::IAttribute* row, std::string& column)
{
    // Looks at all float columns of the row, including ones that no reader copies, so a bad number
    // in an unread column also makes the record not valid.
    for (uint32_t i = 0; i < row->childCount(); ++i) {
        const OIP::IAttribute* c = row->childAt(i);
        if (c && c->type() == OIP::TYPE_FLOAT && !std::isfinite(static_cast<const OIP::Attribute<OIP::TYPE_FLOAT>*>(c)->value)) {
            column = c->name().c_str();
            return true;
        }
    }
    return false;
}

void reportNonFinite(const char* table, const std::string& row, const std::string& column)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "GunsManager::load: \"" << table << "\" row \"" << row << "\" holds a value that is not a finite number in \""
        << column << "\"; nothing fires with it";
    OCC::LogStream::endl(log);
}

std::unique_ptr<AmmoParams> readAmmo(const OIP::IAttribute* row)
{
    auto a = std::make_unique<AmmoParams>();
    a->name = row->name().c_str();
    a->node = row;
    auto column = [row](int position, const char* key) { return keyedColumn(row, position, key); };
    // Presence is kept apart from the number, so a row that states a MaxDamage of 0 still has
    // hasMaxDamage set.
    const OIP::IAttribute* max = column(AmmoParamsKey::MaxDamage, "MaxDamage");
    a->hasMaxDamage = max != nullptr;
    a->maxDamage = numberOf(max);
    a->minDamage = numberOf(column(AmmoParamsKey::MinDamage, "MinDamage"));
    a->exploFxName = textOf(column(AmmoParamsKey::ExploFxName, "ExploFxName"));
    a->meshName = textOf(column(AmmoParamsKey::MeshName, "MeshName"));
    a->actionTime = numberOf(column(AmmoParamsKey::ActionTime, "ActionTime"));
    a->traceFxName = textOf(column(AmmoParamsKey::TraceFXName, "TraceFXName"));
    a->tracerFxName = textOf(column(AmmoParamsKey::TracerFXName, "TracerFXName"));
    a->damageRadius = numberOf(column(AmmoParamsKey::DamageRadius, "DamageRadius"));
    a->tracerProb = numberOf(column(AmmoParamsKey::TracerProb, "TracerProb"));
    a->damageType = enumValueOf("AmmoDamageType", textOf(column(AmmoParamsKey::DamageType, "DamageType")));
    a->type = enumValueOf("AmmoType", textOf(column(AmmoParamsKey::Type, "Type")));
    a->veloMin = numberOf(column(AmmoParamsKey::VeloMin, "VeloMin"));
    a->veloMax = numberOf(column(AmmoParamsKey::VeloMax, "VeloMax"));
    a->damageArmor = numberOf(column(AmmoParamsKey::DamageArmor, "DamageArmor"));
    a->materialName = textOf(column(AmmoParamsKey::MaterialName, "MaterialName"));
    std::string bad;
    if (findNonFinite(row, bad)) {
        // The record still goes into its map and getAmmo hands it out like any other, so whoever
        // uses a record has to test valid.
        a->valid = false;
        reportNonFinite("Ammos", a->name, bad);
    }
    return a;
}

std::unique_ptr<RecoilParams> readRecoil(const OIP::IAttribute* row)
{
    auto r = std::make_unique<RecoilParams>();
    r->name = row->name().c_str();
    r->node = row;
    r->ammo = textOf(keyedColumn(row, RecoilParamsKey::Ammo, "Ammo"));
    r->caliber = numberOf(row->findChild("Caliber"));
    r->muzzleSpeed = numberOf(row->findChild("V0"));
    r->precision = numberOf(row->findChild("Precision"));
    r->rounds = int(numberOf(row->findChild("Rounds")));
    r->roundsPerBurst = int(numberOf(row->findChild("RoundsPerBurst")));
    r->rateOfFire = numberOf(row->findChild("ROF"));
    // The floor is read while loading, so a later change of the variable does not reach records
    // already made. With a floor of 0.5 a ROF of 0.2 is stored as 0.5.
    const float floor = weaponcvars::d_minROF->getFloat();
    if (r->rateOfFire < floor) r->rateOfFire = floor;
    r->machineGun = numberOf(row->findChild("MachineGun")) != 0.0f;
    r->exploSoundFx = textOf(row->findChild("ExploSoundFx"));
    r->shotSoundFx = textOf(row->findChild("ShotSoundFx"));
    r->fxName = textOf(row->findChild("FXName"));
    // Angles stand in the table in degrees and in the record in radians: 30 becomes about 0.524.
    r->minYAngle = numberOf(row->findChild("MinYAngle")) * kDegreesToRadians;
    r->maxYAngle = numberOf(row->findChild("MaxYAngle")) * kDegreesToRadians;
    std::string bad;
    if (findNonFinite(row, bad)) {
        r->valid = false;
        reportNonFinite("Recoils", r->name, bad);
    }
    return r;
}

/// The rows of a table: the children of an object child of the root.
template <class Read>
int readTable(const OIP::IAttribute* root, const char* table, Read read)
{
    const OIP::IAttribute* node = root ? root->findChild(table) : nullptr;
    if (!node || node->type() != OIP::TYPE_OBJECT) return 0;
    int rows = 0;
    for (uint32_t i = 0; i < node->childCount(); ++i) {
        const OIP::IAttribute* row = node->childAt(i);
        if (!row || row->type() != OIP::TYPE_OBJECT) continue;
        read(row);
        ++rows;
    }
    return rows;
}

}  // namespace

// The factor is applied at each call, so a change of the variable takes effect at once, unlike the
// rate of fire floor: a veloMin of 200 with a factor of 0.5 gives 100.
float AmmoParams::getMinVelocity() const { return veloMin * weaponcvars::d_changeMinVeloShotFactor->getFloat(); }

float RecoilParams::getMaxYAngle() const { return maxYAngle * weaponcvars::d_changeMaxAngleShotFactor->getFloat(); }

GunsManager::GunsManager(const OIP::IAttribute* root)
{
    load(root);
    // The function looks up the current manager at each call and holds no pointer to this one, so
    // it answers null when there is none.
    RecoilLookup::install([](const std::string& name) -> const RecoilRecord* {
        const GunsManager* guns = GunsManager::getInstance();
        return guns ? guns->getRecoil(name) : nullptr;
    });
}

GunsManager::~GunsManager()
{
    // The lookup is taken out only by the manager in charge, so that a successor keeps its own.
    if (getInstance() == this) RecoilLookup::install(nullptr);
    clear();
}

// Clearing comes first, so pointers fetched earlier from getRecoil or getAmmo are dead after this
// call, and a null root leaves the manager empty. Problems already reported may be logged again.
int GunsManager::load(const OIP::IAttribute* root)
{
    clear();
    readTable(root, "Recoils", [this](const OIP::IAttribute* row) { m_recoils[row->name().c_str()] = readRecoil(row); });
    readTable(root, "Ammos", [this](const OIP::IAttribute* row) { m_ammos[row->name().c_str()] = readAmmo(row); });
    // Counts records, not rows: of two rows with the same name in one table the later replaces the
    // earlier, so three rows with one such pair count as two.
    return int(m_recoils.size() + m_ammos.size());
}

void GunsManager::clear()
{
    m_reported.clear();
    m_recoils.clear();
    m_ammos.clear();
}

const RecoilParams* GunsManager::getRecoil(const std::string& name) const
{
    auto it = m_recoils.find(name);
    return it == m_recoils.end() ? nullptr : it->second.get();
}

const AmmoParams* GunsManager::getAmmo(const std::string& name) const
{
    auto it = m_ammos.find(name);
    return it == m_ammos.end() ? nullptr : it->second.get();
}

// Goes from the unit layer's record to the full one by name instead of a cast, because the record
// passed in need not be one of this manager's own. A name that is not loaded gives null.
const RecoilParams* GunsManager::full(const RecoilRecord* record)
{
    const GunsManager* guns = getInstance();
    if (!record || !guns) return nullptr;
    // A record of this manager is found under its own name; a copy made elsewhere by its name.
    return guns->getRecoil(record->name);
}

// insert tells whether the key was new, so the first call with a key returns true and repeats
// return false until the set is cleared. Without a manager nothing can be remembered, and each
// call returns true.
bool GunsManager::firstReport(const std::string& key)
{
    GunsManager* guns = getInstance();
    return !guns || guns->m_reported.insert(key).second;
}
