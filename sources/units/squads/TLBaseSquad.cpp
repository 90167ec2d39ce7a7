/** @file TLBaseSquad.cpp The squad base: units and leader, flags, the step, the enemy search, ammunition and saves. */
#include "units/squads/TLBaseSquad.h"
#include "units/squads/SquadPanelParts.h"
#include "units/core/UnitNumbers.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "units/core/RecoilRecord.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitSelection.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitRows.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Holds a list of units that act as one squad and carries it through flags, steps and saves. Flags
// set on the squad pass to its units through onFlagsChanged unless UF_ROOT_ONLY is among them.
// update runs the enemy search, starts a reload when ammunition is out, and steps the leader
// before the others; findEnemyAndAttack only chooses m_targetSquad. m_leader and m_leaderIndex are
// a cache over m_units, whose order changes on removal. initFromTemplate must come before units
// are added, since the size limit is read from the template.
TLBaseSquad::TLBaseSquad() : CNamedObject("S")
{
    setCallback(this, &TLBaseSquad::onFlagsChanged);
    setFlag(UF_LAND_ALIGNED, true);
    m_formationMarker = 0;
}

TLBaseSquad::~TLBaseSquad()
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    // The units go with their squad; they no longer know it while they are deleted.
    std::vector<TLBaseUnit*> units;
    for (int i = 0; i < m_units.getCount(); ++i) units.push_back(m_units.get<TLBaseUnit>(i));
    m_units.clear();
    for (TLBaseUnit* unit : units) {
        unit->forgetSquad();
        // A unit with a manager index leaves through the manager, which would otherwise keep a
        // pointer to a deleted unit; the rest are deleted here.
        if (manager && unit->managerIndex >= 0)
            manager->removeUnit(unit, true);
        else
            delete unit;
    }
    // The timer calls onReloadDone on this object, so it must not outlive the squad. Zero means no
    // reload is running.
    if (m_reloadTimer)
        if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->removeTimer(m_reloadTimer);
    m_reloadTimer = 0;
    if (TacticUnitHost* host = TacticUnitHost::get()) host->removeSquadFromSelection(getPlayerId(), this);
    destroyPanel();
}

// ---- flags ----

void TLBaseSquad::onFlagsChanged(unsigned bits, bool on)
{
    const bool debug = unitenv::isDebugView();
    // A dead squad leaves the selection and its group, except in the debug view, where it can stay
    // selected.
    if ((bits & UF_DEAD) && on && !debug) {
        if (TacticUnitHost* host = TacticUnitHost::get()) host->removeSquadFromSelection(getPlayerId(), this);
        m_selectionGroup = -1;
    }
    if ((bits & UF_SELECTED) && on && !hasFlag(UF_DEAD)) {
        const std::string sound = unitrow::getStringOr(m_template, "SelectSndFx");
        const AttrHolder* media = unitenv::mediaConfig();
        MediaCenter* center = MediaCenter::getInstance();
        if (media && center && !sound.empty()) {
            // calcCenter(false) gives the place of the first living unit, so the sound comes from
            // a unit and not from a point between them.
            const std::string file = GetSoundFxFile(*media, sound);
            if (!file.empty()) center->playSound3D(file, calcCenter(false), false, 1, 1.0f);
        }
    }
    if (bits & UF_ROOT_ONLY) return;
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        // Dead units keep their flags outside the debug view, so clearing UF_DEAD on the squad
        // does not bring them back.
        if (debug || !unit->hasFlag(UF_DEAD)) unit->setFlag(bits, on);
    }
}

// ---- units and leader ----

TLBaseUnit* TLBaseSquad::getUnit(int index) const
{
    return index >= 0 && index < m_units.getCount() ? m_units.get<TLBaseUnit>(index) : nullptr;
}

// The first unit speaks for the whole squad; an empty squad gives -1, which callers compare like
// any other type.
int TLBaseSquad::getUnitType() const
{
    const TLBaseUnit* first = getUnit(0);
    return first ? first->getUnitType() : -1;
}

std::string TLBaseSquad::getTypeName() const { return unitrow::getStringOr(m_template, "Type"); }

float TLBaseSquad::getParam(int type) const { return unitrow::getParamOr(m_template, type, 0.0f); }

// A squad without a template, or with no SquadSize in it, has size 0 and so counts as full:
// addUnit and refill then do nothing.
bool TLBaseSquad::isFull() const { return m_units.getCount() >= saturatingInt(getParam(ParamType::SquadSize)); }

// Without out the search stops at the first match. With out the matches are appended and the first
// element of the array is returned, so the caller should pass an empty array if it wants the first
// match.
TLBaseUnit* TLBaseSquad::findUnits(const FILTER_UNITS_SQUADS& filter, PtrArray* out) const
{
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!filter.matchUnit(unit)) continue;
        if (!out) return unit;
        out->add(unit);
    }
    return out && out->getCount() ? out->get<TLBaseUnit>(0) : nullptr;
}

int TLBaseSquad::countUnits(const FILTER_UNITS_SQUADS& filter) const
{
    int count = 0;
    for (int i = 0; i < m_units.getCount(); ++i)
        if (filter.matchUnit(m_units.get<TLBaseUnit>(i))) ++count;
    return count;
}

// One bit of the mask on one unit is enough, and dead units count as well.
bool TLBaseSquad::hasUnitWithFlags(unsigned mask) const
{
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units.get<TLBaseUnit>(i)->flags & mask) return true;
    return false;
}

// A formation's leader is returned without being stored in m_leader, and is passed over while it
// is a soldier in a house. Otherwise the cached leader stays as long as it lives and has no
// parent; after that the first living unit in the list takes over. Null means that no unit is
// alive.
TLBaseUnit* TLBaseSquad::getLeader(bool preferFormation)
{
    if (preferFormation && m_formation) {
        TLBaseUnit* leader = m_formation->getLeader();
        if (leader && !(leader->getUnitType() == UnitType::soldier && leader->getUnitState() == UnitState::HOUSE))
            return leader;
    }
    if (m_units.getCount() == 0) return nullptr;
    if (m_leader && !m_leader->hasFlag(UF_DEAD) && !m_leader->getParent()) return m_leader;
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) {
            m_leader = unit;
            m_leaderIndex = i;
            return unit;
        }
    }
    m_leader = nullptr;
    m_leaderIndex = -1;
    return nullptr;
}

// Accepts only a living unit of this squad; with any other the present leader stays.
void TLBaseSquad::setLeader(TLBaseUnit* unit)
{
    if (!unit || unit->hasFlag(UF_DEAD)) return;
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units[i] == unit) {
            m_leader = unit;
            m_leaderIndex = i;
            return;
        }
}

int TLBaseSquad::getLeaderIndex()
{
    TLBaseUnit* formationLeader = m_formation ? m_formation->getLeader() : nullptr;
    const bool fromFormation =
        formationLeader && !(formationLeader->getUnitType() == UnitType::soldier && formationLeader->getUnitState() == UnitState::HOUSE);
    if (!fromFormation) getLeader(false);
    if (!m_leader) return -1;
    // The list changes by swap removal; the cached index follows the unit.
    if (m_leaderIndex < 0 || m_leaderIndex >= m_units.getCount() || m_units[m_leaderIndex] != m_leader) {
        m_leaderIndex = -1;
        for (int i = 0; i < m_units.getCount(); ++i)
            if (m_units[i] == m_leader) m_leaderIndex = i;
    }
    return m_leaderIndex;
}

// Returns the new number of units, so the first unit gives 1 and 0 can only mean a refusal; load
// relies on that to stop.
int TLBaseSquad::addUnit(TLBaseUnit* unit)
{
    if (!unit || isFull()) return 0;
    m_units.add(unit);
    unit->setSquad(this);
    return m_units.getCount();
}

// The unit keeps its pointer to this squad here, whereas removeUnit clears it. An index out of
// range changes nothing and gives the present count.
int TLBaseSquad::removeUnitAt(int index)
{
    if (index < 0 || index >= m_units.getCount()) return m_units.getCount();
    TLBaseUnit* unit = m_units.get<TLBaseUnit>(index);
    if (unit == m_leader) m_leader = nullptr, m_leaderIndex = -1;
    m_units.removeUnordered(unit);
    return m_units.getCount();
}

int TLBaseSquad::removeUnit(TLBaseUnit* unit)
{
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units[i] == unit) {
            unit->setSquad(nullptr);
            // The leader cache is dropped before the list changes; getLeader then chooses again
            // when next asked.
            if (unit == m_leader) m_leader = nullptr, m_leaderIndex = -1;
            m_units.removeUnordered(unit);
            break;
        }
    return m_units.getCount();
}

bool TLBaseSquad::killAll(bool instant)
{
    for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->kill(instant);
    return true;
}

bool TLBaseSquad::canBeSelected() const { return hasFlag(UF_VISIBLE) && !(flags & 0x20012u); }

bool TLBaseSquad::canAutoAttack() const
{
    if (hasFlag(UF_DEAD)) return false;
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units.get<TLBaseUnit>(i)->canAutoAttack()) return true;
    return false;
}

bool TLBaseSquad::canAttackUnit(TLBaseUnit* unit) const
{
    if (!unit || unit->isNotToBeAttacked()) return false;
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units.get<TLBaseUnit>(i)->canAttack(unit)) return true;
    return false;
}

void TLBaseSquad::setTargetSquad(TLBaseSquad* squad, bool byOrder)
{
    m_targetSquad = squad;
    setFlag(UF_TARGET_BY_ORDER, byOrder);
}

// One living unit on a bridge cell puts the whole squad on the bridge.
bool TLBaseSquad::isOnBridge() const
{
    const TacticUnitHost* host = TacticUnitHost::get();
    if (!host) return false;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD) && (host->getPathCellBits(unit->getPosition()) & kBridgeCellBits)) return true;
    }
    return false;
}

// Returns a reference to m_center, which the next call overwrites, so a caller that keeps the
// point must copy it. With mean false it is the first living unit's position; with mean true the
// average, so units at x 10 and 30 give 20. If no unit lives, the last centre is returned.
const Vector3& TLBaseSquad::calcCenter(bool mean)
{
    Vector3 sum(0.0f, 0.0f, 0.0f);
    int count = 0;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (unit->hasFlag(UF_DEAD)) continue;
        if (!mean) {
            m_center = unit->getPosition();
            return m_center;
        }
        sum = sum + unit->getPosition();
        ++count;
    }
    if (count) m_center = sum * (1.0f / float(count));
    return m_center;
}

float TLBaseSquad::getViewRadius() const
{
    const float r = m_viewRadius * m_viewFactor;
    // An ambush shortens the sight: a radius of 100 becomes 40.
    return hasFlag(UF_AMBUSH) ? r * 0.4f : r;
}

float TLBaseSquad::getMaxSpeed() const
{
    if (hasFlag(UF_DEAD)) return 0.0f;
    float best = 0.0f;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) best = std::max(best, unit->getSpeed(false));
    }
    return best;
}

float TLBaseSquad::getMinSpeed() const
{
    if (hasFlag(UF_DEAD)) return 0.0f;
    // The large start value lets the first living unit set the minimum. It is also the result when
    // the squad has no living unit but is not flagged dead.
    float least = 1000000.0f;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) least = std::min(least, unit->getSpeed(false));
    }
    return least;
}

float TLBaseSquad::getAverageSpeed() const
{
    if (hasFlag(UF_DEAD)) return 0.0f;
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) sum += unit->getSpeed(false), ++count;
    }
    return count ? sum / float(count) : 0.0f;
}

float TLBaseSquad::getAverageExperience() const
{
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) sum += unit->getExperience(), ++count;
    }
    return count ? sum / float(count) : 0.0f;
}

float TLBaseSquad::getHealthFraction() const
{
    if (m_units.getCount() == 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        // Dead units add nothing but still count in the divisor: four units, one dead and three
        // unhurt, give 0.75. Units without a maximum health are left out of the sum to avoid
        // dividing by zero.
        if (!unit->hasFlag(UF_DEAD) && unit->getMaxHealth() > 0.0f) sum += unit->getHealth() / unit->getMaxHealth();
    }
    return sum / float(m_units.getCount());
}

bool TLBaseSquad::hasRounds() const { return unitcvars::ai_tlInfiniteAmmo->getBool() || m_rounds > 0; }
bool TLBaseSquad::hasShells() const { return unitcvars::ai_tlInfiniteAmmo->getBool() || m_shells > 0; }
int TLBaseSquad::getShellsCount() const { return unitcvars::ai_tlInfiniteAmmo->getBool() ? 100 : m_shells; }

// With 30 rounds left and a weapon that takes 5 the result is 5, with 3 left it is 3. Without
// weapon data the whole stock counts as one load.
int TLBaseSquad::getRoundsPerLoad() const
{
    if (m_rounds <= 0) return 0;
    return m_weapon ? std::min(m_rounds, m_weapon->rounds) : m_rounds;
}

void TLBaseSquad::stopAll()
{
    for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->stop();
}

void TLBaseSquad::getMapCell(int& x, int& z) const
{
    x = z = 0;
    const CLandscape* land = CLandscape::getInstance();
    const float tile = land && land->tileSize() > 0.0f ? land->tileSize() : 1.0f;
    for (int i = 0; i < m_units.getCount(); ++i) {
        const TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (unit->hasFlag(UF_DEAD)) continue;
        const Vector3 p = unit->getPosition();
        x = saturatingInt(p.x / tile);
        // Rows run towards negative z, hence the sign: with a tile of 10 the point x 50, z -100
        // lies in cell 5, 10. If no unit lives, the cell stays 0, 0.
        z = saturatingInt(-p.z / tile);
        return;
    }
}

void TLBaseSquad::setFormationMarker(int value)
{
    // The formation is marked as changed only when the value differs, so setting the same marker
    // again costs it nothing.
    if (value != m_formationMarker && m_formation) m_formation->changed = true;
    m_formationMarker = value;
}

// Drops this squad's pointers to one that is going away: the target, the rejected list, and those
// in the units' selection markers. Here the address is only compared, and the loop covers a squad
// listed more than once.
void TLBaseSquad::forgetSquad(const TLBaseSquad* gone)
{
    if (m_targetSquad == gone) m_targetSquad = nullptr;
    while (m_rejectedTargets.removeUnordered(const_cast<TLBaseSquad*>(gone)) != m_rejectedTargets.end()) {
    }
    for (int i = 0; i < m_units.getCount(); ++i)
        if (TLBaseUnit::UnitSelection* marker = m_units.get<TLBaseUnit>(i)->getSelection()) marker->forgetSquad(gone);
}

// Only the leader cache is cleared; taking the unit out of m_units is the work of removeUnit and
// removeUnitAt.
void TLBaseSquad::forgetUnit(const TLBaseUnit* gone)
{
    if (m_leader == gone) m_leader = nullptr, m_leaderIndex = -1;
}

// ---- the template ----

void TLBaseSquad::initFromTemplate(const OIP::IAttribute* row)
{
    m_template = row;
    m_tableType = unitrow::getStringOr(row, "TableType");
    m_templateName = row ? row->name().c_str() : "";
    setFlag(UF_VISIBLE, true);
    const std::string weapon = unitrow::getStringOr(row, "WeaponParams");
    if (!weapon.empty()) m_weapon = RecoilLookup::find(weapon);
    if (!m_weapon) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "not find weapon params";
        OCC::LogStream::endl(log);
    }
    // Both counts hang on RoundsCount being an integer parameter; without it ShellsCount is not
    // read either.
    if (unitrow::isIntegerParam(row, ParamType::RoundsCount)) {
        m_rounds = saturatingInt(unitrow::getParamOr(row, ParamType::RoundsCount, 0.0f));
        m_shells = saturatingInt(unitrow::getParamOr(row, ParamType::ShellsCount, 0.0f));
    }
    // These remember what the squad was equipped with, so update can tell a stock that has run out
    // from one it did not start with.
    m_hasRounds = m_rounds != 0;
    m_hasShells = m_shells != 0;
    m_viewRadius = unitrow::numberOf(row ? row->findChild("Visible") : nullptr, 0.0f) * 12.5f;
    const int size = saturatingInt(getParam(ParamType::SquadSize));
    if (size > 0) m_units.reserve(size);
}

int TLBaseSquad::refill(int requested)
{
    if (isFull()) return 0;
    const int size = saturatingInt(getParam(ParamType::SquadSize));
    int n = unitcvars::d_SquadSizeForced->getInt();
    // For a size of 10 with 7 present, requested 0 gives min(3, 10) = 3 and requested 2 gives 2. A
    // positive d_SquadSizeForced replaces this sum.
    if (n <= 0) n = std::min(size - m_units.getCount(), requested ? requested : size);
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return 0;
    for (int i = 0; i < n; ++i)
        if (TLBaseUnit* unit = manager->createUnit(m_templateName, getPlayerId())) addUnit(unit);
    return n;
}

void TLBaseSquad::onReloadDone()
{
    // Both stocks go back to the template's counts, even if only one had run out. Clearing the
    // timer id lets update start the next reload.
    m_rounds = saturatingInt(getParam(ParamType::RoundsCount));
    m_shells = saturatingInt(getParam(ParamType::ShellsCount));
    m_reloadTimer = 0;
    resetPanelTooltip();
}

// ---- the step ----

bool TLBaseSquad::update()
{
    PROFILE_SCOPE("TLBaseSquad::update");
    if (m_units.getCount() == 0) return false;
    // A dead squad still steps its units but does no search, reload or physics pass, and reports
    // false as an empty one does.
    if (hasFlag(UF_DEAD)) {
        for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->update();
        return false;
    }
    const int every = std::max(1, unitcvars::d_frameDelayEnemySearch->getInt());
    // The slot spreads the searches of different squads over the steps: with a delay of 10, slot 3
    // searches at steps 7, 17 and so on. The lower limit of 1 above prevents a modulo by zero.
    if ((unitenv::stepCounter() + getStepSlot()) % unsigned(every) == 0 && !unitenv::isAIStopped() && !unitenv::isPaused())
        findEnemyAndAttack();

    const int first = getUnitType();
    // A running timer blocks a second reload. One empty stock is enough: 0 rounds with 4 shells
    // left starts it, if the squad was equipped with rounds.
    if (first != UnitType::ballone && first != UnitType::cavalry && !m_reloadTimer &&
        getPlayerId() != unitenv::animalsPlayerId() && unitenv::gameMode() != 5 &&
        ((m_rounds <= 0 && m_hasRounds) || (m_shells <= 0 && m_hasShells))) {
        if (GameTimerManager* timers = GameTimerManager::getInstance()) {
            m_reloadTimer = timers->addTimer(this, &TLBaseSquad::onReloadDone, unitcvars::tl_TimeReloadAmmos->getFloat(),
                                             GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)->getId();
            appendReloadHint();
        }
    }

    TLBaseUnit* leader = getLeader(true);
    // The formation's leader can belong to another squad; stepping it here as well would update it
    // for a squad that does not hold it.
    if (leader && leader->getSquad() != this) leader = nullptr;
    // The leader goes first, so units that ask getUnitPosition during their own update see where
    // it stands now.
    if (leader) leader->update();
    // The squad's flag is worked out again from its units, so it lasts only while one of them has
    // a user target; findEnemyAndAttack reads it.
    setFlag(UF_USER_TARGET, hasUnitWithFlags(UF_USER_TARGET));
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (unit == leader) continue;
        // With five units, if the one at place 1 leaves, the last moves there and the count falls
        // to 4; stepping i back visits place 1 again. If another unit left and this one kept its
        // place, i goes on as usual.
        const int before = m_units.getCount();
        unit->update();
        // A unit that left during its own update leaves its place to the last unit: visit that one too.
        if (m_units.getCount() < before && (i >= m_units.getCount() || m_units[i] != unit)) --i;
    }
    // A target that is dead or has no units left is let go here, which frees the next search to
    // choose another.
    if (m_targetSquad && (m_targetSquad->hasFlag(UF_DEAD) || m_targetSquad->getUnitCount() == 0))
        setTargetSquad(nullptr, false);
    // A pass of its own, after the updates, so that the bodies are brought in line once the units
    // have finished their step.
    for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->updatePhysicsBody();
    return true;
}

void TLBaseSquad::findEnemyAndAttack()
{
    PROFILE_SCOPE("TLBaseSquad::findEnemyAndAttack");
    TacticPlayerFace* owner = unitenv::player(getPlayerId());
    if (!owner) return;
    // The buffers are kept between calls to save allocations, so they must be cleared before use.
    thread_local PtrArray enemies;
    enemies.clear();
    enemies.reserve(30);
    {
        // The braces end the pool's life with the loop, before the target is chosen.
        const TLBaseUnit::SquadEnemyPool pool(this);
        for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->updateEnemyList(&enemies);
    }
    // The units' enemy lists are already refreshed by now; a present target or a user's order only
    // skips the choice of a new one.
    if (m_targetSquad || hasFlag(UF_USER_TARGET)) return;
    if (!owner->hasWarAI() || !canAutoAttack()) return;
    const Vector3 centre = calcCenter(true);
    thread_local std::vector<std::pair<float, TLBaseUnit*>> sorted;
    sorted.clear();
    for (int i = 0; i < enemies.getCount(); ++i) {
        auto* enemy = enemies.get<TLBaseUnit>(i);
        // Squared distances sort the same way as distances and save the root.
        sorted.emplace_back((enemy->getPosition() - centre).squaredLength(), enemy);
    }
    // Only the distance is compared, and the stable sort keeps equal ones in list order, so
    // pointer values do not affect the choice.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    thread_local std::vector<TLBaseSquad*> candidates;
    candidates.clear();
    for (const auto& entry : sorted) {
        TLBaseUnit* enemy = entry.second;
        // A gun without a crew does not bring its squad into the choice, though another unit of
        // that squad still can.
        if (enemy->getUnitType() == UnitType::ArtilleryUnit && !enemy->hasCrew()) continue;
        TLBaseSquad* squad = enemy->getSquad();
        // A squad enters once, at the place of its nearest unit: A at 5, B at 7 and A at 9 give A,
        // B.
        if (squad && std::find(candidates.begin(), candidates.end(), squad) == candidates.end()) candidates.push_back(squad);
    }
    // The old value is tested before it is lowered: after a reset to 5, five passes keep the
    // rejected list and the sixth clears it. Only passes that get this far count.
    if (m_rejectedCountdown-- == 0) {
        m_rejectedTargets.clear();
        m_rejectedCountdown = 5;
    }
    // The nearest squad not rejected wins. If all are rejected, the squad stays without a target
    // until a later pass.
    for (TLBaseSquad* candidate : candidates) {
        bool rejected = false;
        for (int i = 0; i < m_rejectedTargets.getCount() && !rejected; ++i) rejected = m_rejectedTargets[i] == candidate;
        if (!rejected) {
            setTargetSquad(candidate, false);
            return;
        }
    }
}

void TLBaseSquad::setGaitMode(int gait)
{
    if (gait == m_gaitMode) return;
    m_gaitMode = gait;
    if (m_formation) m_formation->changed = true;
}

// ---- saves ----

bool TLBaseSquad::isOnTheMap()
{
    const CLandscape* land = CLandscape::getInstance();
    // Without a landscape there are no bounds to test, and the squad counts as being on the map.
    if (!land) return true;
    Vector3 c1 = calcCenter(true), c2 = c1;
    return land->IsInsideBounds(true, c1, false, 0.0f) && land->IsInsideBounds(false, c2, false, 0.0f);
}

bool TLBaseSquad::save(const AttrHolder& parent, int saveFlags, int unitArgument)
{
    // A map's part writes the squads on it; a game save every squad, those waiting off the map (planes on
    // their base) among them.
    if (!(saveFlags & TLBaseUnit::kSaveState) && !isOnTheMap()) return false;
    // The squad's name is the key, so two squads of the same name under one parent would write
    // into the same record.
    AttrHolder record = parent.getObjectAttribute("Squad" + getName(), true);
    // The bits are stored with the record because load uses them to decide which parts to read: 1
    // for the units, 2 for name and owner.
    record.getIntAttribute("Saved", true)->setValue(saveFlags);
    if (saveFlags & 2) {
        record.getStringAttribute("NameId", true)->setValue(m_templateName);
        record.getStringAttribute("CommonType", true)->setValue(m_tableType);
        record.getStringAttribute("Named", true)->setValue(getName());
        // The owner as the squad knows it: a squad made for a player keeps that player in saves.
        record.getIntAttribute("PlayerId", true)->setValue(getPlayerId());
    }
    if (saveFlags & TLBaseUnit::kSaveState) {
        // A game save keeps whether the squad holds its position: loading gives the player's squads the hold of a
        // battle's start again, which would keep a squad sent forward from closing in on its target.
        record.getBoolAttribute("HoldPosition", true)->setValue(hasFlag(UF_HOLD_POSITION));
        record.getIntAttribute("GaitMode", true)->setValue(m_gaitMode);
    }
    if (saveFlags & 1) {
        AttrHolder units = record.getObjectAttribute("Units", true);
        for (int i = 0; i < m_units.getCount(); ++i) m_units.get<TLBaseUnit>(i)->save(units, unitArgument);
    }
    return true;
}

// The template name is not read from the record here, so the squad must have its template before
// this call; units are created from m_templateName.
bool TLBaseSquad::load(const AttrHolder& record)
{
    const Attr::IntPtr saved = record.getIntAttribute("Saved", false);
    const int bits = saved ? saved->getValue() : 0;
    if (!bits) return false;
    if (bits & 2) {
        const std::string named = Attr::getStringValue(record.getStringAttribute("Named", false), "");
        if (!named.empty()) setName(named);
    }
    if (bits & 1) {
        const AttrHolder units = record.getObjectAttribute("Units", false);
        TLUnitManager* manager = TLUnitManager::getInstance();
        for (auto it = units.begin(); manager && it != units.end(); ++it) {
            const AttrHolder child = AttrHolder::fromAttribute(it->second);
            // Reading ends at the first child that is not an object, or when the squad has reached
            // its template's size.
            if (!child || isFull()) break;
            TLBaseUnit* unit = manager->createUnit(m_templateName, getPlayerId());
            if (!unit || !addUnit(unit)) break;
            unit->load(child);
        }
        // A dead man loaded before the living ones has marked the squad dead: it lives while one of them does.
        FILTER_UNITS_SQUADS alive;
        alive.noFlags = UF_DEAD;
        // UF_ROOT_ONLY keeps this on the squad; in the debug view onFlagsChanged would otherwise
        // clear the flag on its dead units too.
        if (hasFlag(UF_DEAD) && findUnits(alive)) setFlag(UF_DEAD | UF_ROOT_ONLY, false);
    }
    if (bits & 2) {
        const Attr::IntPtr player = record.getIntAttribute("PlayerId", false);
        updatePanelIcon(player ? player->getValue() : 0);
    }
    // Must follow updatePanelIcon, which sets the hold for the player's own squads and would
    // overwrite the saved value. A record without the attribute leaves the hold as it is.
    if (const Attr::BoolPtr hold = record.getBoolAttribute("HoldPosition", false)) setFlag(UF_HOLD_POSITION, hold->getValue());
    // Any value other than zero is read as gait 1.
    if (const Attr::IntPtr gait = record.getIntAttribute("GaitMode", false)) setGaitMode(gait->getValue() ? 1 : 0);
    return true;
}

// Needs the node that loadFromAttribute stored; without it nothing is written. The first unit that
// fails ends the pass, and those before it have been written by then.
bool TLBaseSquad::saveToAttribute()
{
    if (!m_stateNode) return false;
    m_stateNode.getBoolAttribute("Tactic", true)->setValue(true);
    for (int i = 0; i < m_units.getCount(); ++i)
        if (!m_units.get<TLBaseUnit>(i)->saveToAttribute()) return false;
    return true;
}

bool TLBaseSquad::loadFromAttribute(const AttrHolder& node)
{
    m_stateNode = node;
    if (!node) return false;
    int i = 0;
    for (; i < m_units.getCount(); ++i) {
        // Units are matched to nodes by their place in the list. With five units and nodes Unit0
        // to Unit2, the units at 3 and 4 are killed at once.
        const AttrHolder child = node.getObjectAttribute("Unit" + std::to_string(i), false);
        if (child)
            m_units.get<TLBaseUnit>(i)->loadFromAttribute(child);
        else
            m_units.get<TLBaseUnit>(i)->kill(true);
    }
    // Goes on from the last i: with three units and nodes up to Unit4, Unit3 and Unit4 have no
    // unit and get health 0. The first missing number ends the loop.
    for (;; ++i) {
        const AttrHolder child = node.getObjectAttribute("Unit" + std::to_string(i), false);
        if (!child) break;
        child.getFloatAttribute("Health", true)->setValue(0.0);
    }
    return true;
}
