/** @file TLArtilleryUnit.cpp The field gun: its crew places and crew, damage and death, the step and the ground alignment. */
#include "units/artillery/TLArtilleryUnit.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/AttrVectors.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "units/artillery/ArtilleryCVars.h"
#include "units/artillery/ArtilleryCommands.h"
#include "units/commands/AICommand.h"
#include "units/commands/CmdCallFunction.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/graphics/TLSkinnedUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/commands/UnitCommands.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGunDegreesToRadians = 0.017453292f;
// The ground probes: behind and before the axle along the trail, and to both wheels.
constexpr float kRearProbe = 9.75f;
// Together with the rear probe this gives a base of 18.3375, over which correctTransform()
// measures the pitch.
constexpr float kFrontProbe = 8.5875f;
// Distance of each wheel from the middle, so the roll is measured over 12.5.
constexpr float kSideProbe = 6.25f;

// Spreads the first alignment of the guns over several steps, so that they do not all cast their
// rays in the same one. With a setting of 5, unit 12 starts with 2 skips and unit 15 with none. A
// setting of zero or less gives 0, which also avoids a division by zero.
int skipStart(uint32_t number, const CVar* every)
{
    const int n = every->getInt();
    return n > 0 ? int(number % uint32_t(n)) : 0;
}

/// The height of what lies below the point (a ray from 30 above); false when nothing is there.
bool groundBelow(Physics::PhysicManager& physics, const Vector3& point, float& height)
{
    bool found = false;
    const float below = physics.getHeightBelow(point + Vector3(0.0f, 30.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
    // The caller's value is left as it was when nothing is found; correctTransform() relies on
    // this for its default heights.
    if (found) height = below;
    return found;
}

/// Yaw, pitch and roll of the rotation taken as Ry(yaw)·Rx(pitch)·Rz(roll).
void anglesOf(const Quaternion& q, float& pitch, float& yaw, float& roll)
{
    // The turned axes are the columns of the rotation matrix. In this order of turns c2.y is
    // -sin(pitch), c2.x and c2.z hold sine and cosine of the yaw, and c0.y and c1.y those of the
    // roll, each pair scaled by cos(pitch), which atan2 cancels.
    const Vector3 c0 = q.rotate(Vector3::UNIT_X), c1 = q.rotate(Vector3::UNIT_Y), c2 = q.rotate(Vector3::UNIT_Z);
    // Rounding can push the value just past 1, where asin would give NaN and spoil the gun's
    // rotation.
    pitch = std::asin(std::clamp(-c2.y, -1.0f, 1.0f));
    yaw = std::atan2(c2.x, c2.z);
    roll = std::atan2(c0.y, c1.y);
}

Quaternion fromAngles(float pitch, float yaw, float roll)
{
    Quaternion y, x, z;
    y.fromAngleAxis(yaw, Vector3::UNIT_Y);
    x.fromAngleAxis(pitch, Vector3::UNIT_X);
    z.fromAngleAxis(roll, Vector3::UNIT_Z);
    // The order has to match the one anglesOf() takes apart, or every alignment would turn the gun
    // a little off its heading.
    return y * x * z;
}

SubUnitsFilter soldiersFilter()
{
    SubUnitsFilter filter;
    filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    filter.unitType = UnitType::soldier;
    return filter;
}

// Returns the soldiers as a separate list, dead ones included, so callers can take men off the gun
// while they walk through it.
std::vector<TLBaseUnit*> soldiersOf(const TLBaseUnit& unit)
{
    PtrArray list;
    unit.findSubUnits(soldiersFilter(), &list);
    std::vector<TLBaseUnit*> out;
    for (int i = 0; i < list.getCount(); ++i) out.push_back(list.get<TLBaseUnit>(i));
    return out;
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    // An empty text gives an empty list, but empty parts are kept: "a,,b" gives three entries and
    // "a," gives "a" and an empty one. The <= lets that last empty part through when the text ends
    // in a comma.
    while (from <= text.size() && !text.empty()) {
        const size_t cut = text.find(',', from);
        out.push_back(text.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    return out;
}

/// The node a crew place's dotted path names, tried from the description and without its own first part.
const OIP::IAttribute* placeNode(const OIP::IAttribute* description, const std::string& path)
{
    // For "Gun.Crew.Loader" the whole path is tried first and then "Crew.Loader", since the first
    // part may name the description itself. A path without a dot has only the one try.
    if (!description || path.empty()) return nullptr;
    if (const OIP::IAttribute* node = description->findPath(path.c_str())) return node;
    const size_t dot = path.find('.');
    return dot == std::string::npos ? nullptr : description->findPath(path.substr(dot + 1).c_str());
}

/// Places a sub-unit as its description child places it (the same reading as the unit's init).
void placeAsDescribed(TLBaseUnit& unit, const OIP::IAttribute* child)
{
    unit.setPosition(ReadVectorParam(child, "Translate", true, Vector3::ZERO));
    // The description gives degrees; the rotation is built from radians.
    const Vector3 angles = ReadVectorParam(child, "Rotate", false, Vector3::ZERO) * kGunDegreesToRadians;
    unit.setRotation(QuaternionFromRotationAngles(angles, true));
}

void setStateOf(TLBaseUnit& unit, int state)
{
    // Only skinned units have a stance; others are passed over.
    if (auto* skinned = dynamic_cast<TLSkinnedUnit*>(&unit)) skinned->setUnitState(state);
}

int livingIn(const TLBaseSquad& squad)
{
    int n = 0;
    for (int i = 0; i < squad.getUnitCount(); ++i) n += !squad.getUnit(i)->isDead();
    return n;
}

}  // namespace

// ---- construction ----

TLArtilleryUnit::TLArtilleryUnit()
    : m_unitState(UnitState::STAND),
      m_alignSkipCounter(skipStart(getUnikalNumber(), artillerycvars::ai_tlNumTimesSkipCorrectTransform)),
      m_crewAlignSkipCounter(skipStart(getUnikalNumber(), artillerycvars::ai_tlNumTimesSkipCorrectTransformCrew))
{
    setUnitType(UnitType::ArtilleryUnit);
    setSpeed(0.0f);
    setFlag(UF_LAND_ALIGNED, true);
    // The base asked for a path request before the unit had its kind: ask again as a gun.
    if (TacticUnitHost* host = TacticUnitHost::get()) setPathRequest(std::unique_ptr<UnitPathRequest>(host->makePathRequest(*this)));
}

// Takes the gun's mark off the path map and empties both queues while the gun's own members still
// exist.
TLArtilleryUnit::~TLArtilleryUnit()
{
    // A zero footprint means that no mark lies on the map.
    if (!isZeroPoint(m_footprint))
        if (TacticUnitHost* host = TacticUnitHost::get()) host->removeGunFootprint(m_footprint);
    m_mainQueue->clear(false, false);
    m_secondQueue->clear(false, false);
    m_currentCrewMember = nullptr;
}

// ---- the crew ----

int TLArtilleryUnit::getCrewCount() const { return int(soldiersOf(*this).size()); }

// Builds one place for each child of the description's "Crew" node, in that order, and matches the
// soldiers already on the gun to them by description name. A place without a match keeps an empty
// memberName, which means vacant, and takeCrewMember() can fill it later. Earlier places are
// dropped first.
void TLArtilleryUnit::initCrew()
{
    m_crewSlots.clear();
    const OIP::IAttribute* crew = m_description ? m_description->findChild("Crew") : nullptr;
    std::vector<TLBaseUnit*> soldiers = soldiersOf(*this);
    for (uint32_t i = 0; crew && i < crew->childCount(); ++i) {
        const OIP::IAttribute* child = crew->childAt(i);
        auto slot = std::make_unique<CrewSlot>();
        slot->unitName = unitrow::getStringOr(child, "UnitName");
        const size_t dot = slot->unitName.find_last_of('.');
        // "Gun.Crew.Loader" is matched by "Loader", its last part; a name without a dot is taken
        // whole.
        slot->templateName = dot == std::string::npos ? slot->unitName : slot->unitName.substr(dot + 1);
        slot->hiddenUnits = splitList(unitrow::getStringOr(child, "HidedUnits"));
        // One soldier serves one place: a soldier already placed is not offered to the next place.
        for (auto it = soldiers.begin(); it != soldiers.end(); ++it)
            if ((*it)->getDescriptionName() == slot->templateName) {
                slot->memberName = (*it)->getName();
                // Erasing makes the iterator invalid, so the loop has to be left right after it.
                soldiers.erase(it);
                break;
            }
        m_crewSlots.push_back(std::move(slot));
    }
    // The first place serves the gun. If it is vacant or there are no places, the gun has no
    // current crew member.
    selectCrewSlot(0);
}

// Makes the man of this place the current one. Member and index are reset first and set only
// together, so an index out of range, a vacant place or a man not found among the sub-units leaves
// null and -1.
void TLArtilleryUnit::selectCrewSlot(int index)
{
    m_currentCrewMember = nullptr;
    m_currentCrewSlot = -1;
    if (index < 0 || index >= int(m_crewSlots.size()) || m_crewSlots[size_t(index)]->memberName.empty()) return;
    SubUnitsFilter byName = soldiersFilter();
    byName.setFlag(SubUnitsFilter::MATCH_NAME, true);
    byName.unitName = m_crewSlots[size_t(index)]->memberName;
    if (TLBaseUnit* member = findSubUnits(byName)) {
        m_currentCrewMember = member;
        m_currentCrewSlot = index;
    }
}

// Moves a soldier from his squad into a vacant place of the gun: he leaves the squad, the
// selection and the unit manager's list, becomes a sub-unit and gets the looks and position his
// place describes. The tests come before the first change, so false means that neither the gun nor
// the soldier was touched.
bool TLArtilleryUnit::takeCrewMember(TLBaseUnit* soldier)
{
    if (!soldier || !m_description || !m_description->findChild("Crew")) return false;
    int place = -1;
    // Runs from the back, so the last vacant place is filled first: with places 1 and 3 free he
    // takes 3.
    for (int i = int(m_crewSlots.size()) - 1; i >= 0 && place < 0; --i)
        if (m_crewSlots[size_t(i)]->memberName.empty()) place = i;
    if (place < 0) return false;
    TLBaseSquad* from = soldier->getSquad();
    // The last man of a squad never mans an empty gun alone.
    if (getCrewCount() == 0 && from && livingIn(*from) == 1 && !soldier->isDead()) return false;

    // Read while he is still in his own squad; the selection and the gun's ownership below depend
    // on it.
    const int player = soldier->getPlayerId();
    TacticUnitHost* host = TacticUnitHost::get();
    if (from) {
        from->removeUnit(soldier);
        // Once he was the last living man, the local player's selection must not keep the squad he
        // left.
        if (livingIn(*from) == 0 && player == unitenv::myPlayerId() && host) host->removeSquadFromSelection(player, from);
    }
    if (soldier->hasFlag(UF_SELECTED)) {
        if (host) host->clearPanelUnit(soldier);
        soldier->setFlag(UF_SELECTED, false);
    }
    if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->removeUnit(soldier, false);
    // The gun's work is broken off when a man joins.
    clearAllQueues(true);
    addSubUnit(soldier);
    // The name is the only link between place and man; selectCrewSlot() and removeCrewMember()
    // search by it.
    m_crewSlots[size_t(place)]->memberName = soldier->getName();

    // The place's own description replaces his infantry graphics and animations and also gives his
    // position relative to the gun.
    const OIP::IAttribute* child = placeNode(m_description, m_crewSlots[size_t(place)]->unitName);
    soldier->createGraphics(child);
    soldier->readKeyframeAnimations(child);
    // He takes the gun's present stance, so that he does not stand among a lying crew.
    setStateOf(*soldier, m_unitState);
    placeAsDescribed(*soldier, child);

    // The newcomer becomes the current crew member, whichever place was current before.
    selectCrewSlot(place);
    // A gun without a squad passes to the soldier's player; one in a squad only has the panel icon
    // refreshed.
    if (m_squad)
        m_squad->updatePanelIcon(player);
    else
        setOwnPlayerId(player);
    return true;
}

// Fills the gun with living soldiers until no place is vacant, no man is left or takeCrewMember()
// refuses one.
void TLArtilleryUnit::manCrewFromSquad(TLBaseSquad* squad)
{
    if (!squad) return;
    for (;;) {
        TLBaseUnit* next = nullptr;
        // The search starts at the front each time, because the man just taken has left the squad
        // and the indices have moved.
        for (int i = 0; i < squad->getUnitCount() && !next; ++i) {
            TLBaseUnit* unit = squad->getUnit(i);
            if (unit->getUnitType() == UnitType::soldier && !unit->isDead()) next = unit;
        }
        if (!next || !takeCrewMember(next)) return;
    }
}

// Takes a man off the gun and marks his place vacant. He is not put into a squad or the manager's
// list here; detachCrewToSquad() does that.
void TLArtilleryUnit::removeCrewMember(TLBaseUnit* soldier)
{
    if (!soldier) return;
    soldier->setFlag(UF_SUB_UNIT, false);
    int index = -1;
    for (size_t i = 0; i < m_crewSlots.size(); ++i)
        if (m_crewSlots[i]->memberName == soldier->getName()) {
            m_crewSlots[i]->memberName.clear();
            index = int(i);
        }
    if (index >= 0)
        selectCrewSlot(index + 1);
    else if (m_currentCrewMember == soldier)
        selectCrewSlot(-1);
    if (TLBaseUnit* parent = soldier->getParent()) parent->removeSubUnit(soldier);
}

// Turns one crew member, or the whole crew when soldier is null, into an infantry squad standing
// where the men were. Null comes back when there is nobody to detach, no manager or no squad could
// be made, so callers have to test the result.
TLBaseSquad* TLArtilleryUnit::detachCrewToSquad(TLBaseUnit* soldier, bool clearQueues)
{
    std::vector<TLBaseUnit*> crew;
    if (soldier)
        crew.push_back(soldier);
    else
        crew = soldiersOf(*this);
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (crew.empty() || !manager) return nullptr;
    // The first man's row decides the kind of the whole squad; without a row his description name
    // is used.
    const OIP::IAttribute* row = crew.front()->getParamTable();
    TLBaseSquad* squad = manager->createSquad(row ? row->name().c_str() : crew.front()->getDescriptionName(), -1, true);
    if (!squad) return nullptr;

    const int player = getPlayerId();
    bool allDead = true;
    for (TLBaseUnit* member : crew) {
        const OIP::IAttribute* description = member->getDescription();
        std::string name = unitrow::getStringOr(description, "NameID");
        if (name.empty() && description) name = description->name().c_str();
        if (name.empty()) return nullptr;
        MovableNode* node = member->getSceneNode();
        // World position and facing have to be read while he still hangs under the gun, since his
        // own position is relative to it.
        const Vector3 where = node->getWorldPosition();
        const Quaternion facing = node->getWorldOrientation();
        removeCrewMember(member);
        squad->addUnit(member);
        squad->updatePanelIcon(player);
        // Gives him back the graphics and animations of a soldier on foot in place of those of his
        // crew place.
        if (const OIP::IAttribute* description = manager->getUnitTemplate(name)) {
            member->createGraphics(description);
            member->readKeyframeAnimations(description);
        }
        manager->addUnit(member);
        // Set after he has left the gun, when his position no longer counts relative to it.
        member->setPosition(where);
        member->setRotation(facing);
        // On foot he starts upright, whatever stance the gun's crew had.
        setStateOf(*member, UnitState::STAND);
        if (clearQueues) member->getMainQueue()->clear(false, false);
        allDead = allDead && member->isDead();
    }
    // A squad made up only of dead men is marked dead itself.
    if (allDead) squad->setFlag(UF_DEAD, true);
    // A gun left without a crew drops out of the local player's selection and selection group, in
    // keeping with TLArtillerySquad::canBeSelected().
    if (getCrewCount() == 0 && m_squad && player == unitenv::myPlayerId()) {
        if (TacticUnitHost* host = TacticUnitHost::get()) host->removeSquadFromSelection(player, m_squad);
        m_squad->setSelectionGroup(-1);
    }
    return squad;
}

// Changes the stance of a machine gun and of all its soldiers together; for other guns it does
// nothing. The stored state is also what executeOrder() tests before a machine gun may fire.
void TLArtilleryUnit::setCrewStance(int state)
{
    if (!hasFlag(auMachineGun)) return;
    m_unitState = state;
    // This empties the queues, so a command meant to follow the new stance has to be added after
    // the call, as update() does.
    clearAllQueues(false);
    for (TLBaseUnit* soldier : soldiersOf(*this)) setStateOf(*soldier, state);
}

// Sets each soldier's height to the ground under him, since on a slope the men do not stand level
// with the gun.
void TLArtilleryUnit::alignCrewToGround()
{
    // Counted only on calls that correctTransform() lets through, so the two settings multiply:
    // with 1 skip for the gun and 3 for the crew, the men are aligned on every 2 × 4 = 8th step.
    if (m_crewAlignSkipCounter > 0) {
        --m_crewAlignSkipCounter;
        return;
    }
    m_crewAlignSkipCounter = std::max(0, artillerycvars::ai_tlNumTimesSkipCorrectTransformCrew->getInt());
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    const Quaternion rotation = m_node->getWorldOrientation();
    const float gunHeight = m_node->getWorldPosition().y;
    for (TLBaseUnit* soldier : soldiersOf(*this)) {
        float ground = 0.0f;
        if (!groundBelow(*physics, soldier->getSceneNode()->getWorldPosition(), ground)) continue;
        const Vector3 local = soldier->getPosition();
        // How far the gun's tilt alone raises or lowers this spot.
        const float lift = rotation.rotate(Vector3(local.x, 0.0f, local.z)).y;
        // The position is relative to the gun, so its height and the tilt are taken off: with
        // ground at 102, the gun at 100 and a lift of 1.5 the local height is 0.5.
        soldier->setPosition(Vector3(local.x, ground - gunHeight - lift, local.z));
    }
}

// Tells whether the gun is worked lying, by a word in its name or by a non-zero "LyingMount" in
// its description. Other kinds of gun always give false.
bool TLArtilleryUnit::isLyingMachineGun() const
{
    if (!hasFlag(auMachineGun)) return false;
    if (getName().find("Russia") != std::string::npos) return true;
    const OIP::IAttribute* flag = m_description ? m_description->findChild("LyingMount") : nullptr;
    return unitrow::numberOf(flag, 0.0f, true) != 0.0f;
}

// ---- the unit's virtual interface ----

bool TLArtilleryUnit::setSquad(TLBaseSquad* squad)
{
    // Has to be read before the base call, which gives the gun its squad. A change from one squad
    // to another therefore neither plays the joining animations nor rebuilds the crew places.
    const bool first = !m_squad;
    const bool result = TLBaseUnit::setSquad(squad);
    if (first && squad) {
        // A gun squad starts out holding its position (the squad passes the bit to its units).
        squad->setFlag(UF_HOLD_POSITION, true);
        onJoinSquad();
        initCrew();
    }
    return result;
}

// Needs a living gun with a squad that still has shells or rounds, and a target that may be
// attacked. Planes and balloons are out of its reach.
bool TLArtilleryUnit::canAttack(TLBaseUnit* target) const
{
    if (!target || target->isNotToBeAttacked() || isDead() || !m_squad) return false;
    if (!m_squad->hasShells() && !m_squad->hasRounds()) return false;
    return target->getUnitType() != UnitType::plane && target->getUnitType() != UnitType::ballone;
}

bool TLArtilleryUnit::onDamage(const DamageInfo& damage)
{
    // The gun's own shots do it no harm; the hit counts as handled.
    if (damage.attacker == this) return true;
    // Fire drives the crew out first, so each man takes the hit for himself, and destroys the gun
    // whatever the damage value is.
    if (damage.kind == DAMAGE_FIRE) {
        if (TLBaseSquad* crew = detachCrewToSquad(nullptr, false))
            for (int i = 0; i < crew->getUnitCount(); ++i) crew->getUnit(i)->hit(damage);
        setHealth(0.0f);
    }
    setHealth(getHealth() - damage.healthDamage);
    setArmour(getArmour() - damage.armourDamage);
    // auDie is set once, so further hits before the death do not queue a second "Kill" step.
    // TLArtillerySquad::canAutoAttack() reads the same flag.
    if (getHealth() < 0.001f && !hasFlag(auDie)) {
        setGunFlag(auDie, true);
        // The old commands go first, so that the death does not wait behind them.
        clearAllQueues(true);
        addCommand(new AICUnitStep("Kill", 0, false));
    }
    return true;
}

// Hides the gun, kills the crew and the remaining parts, shows the wreck and plays the sound. The
// men are detached before the parts are killed, so they die as a squad of their own and not as
// pieces of the gun.
bool TLArtilleryUnit::die(bool instant)
{
    if (m_renderObject) {
        m_renderObject->setVisible(false);
        if (TLBaseSquad* crew = detachCrewToSquad(nullptr, false)) crew->killAll(false);
        // A copy, because killing a part may change the list of sub-units while it is walked
        // through.
        const std::vector<TLBaseUnit*> parts = m_subUnits;
        for (TLBaseUnit* part : parts) part->kill(instant);
        if (m_deadRenderObject) {
            // The wreck takes over the gun's node and so appears in the same place and position.
            m_deadRenderObject->setNode(m_node);
            m_deadRenderObject->setVisible(true);
        }
    }
    // Machine guns die without the artillery sound.
    if (!hasFlag(auMachineGun)) {
        const AttrHolder* media = unitenv::mediaConfig();
        MediaCenter* center = MediaCenter::getInstance();
        const std::string file = media ? GetSoundFxFile(*media, "DeadArtillery") : std::string();
        if (center && !file.empty()) center->playSound3D(file, getPosition(), false, 1, 1.0f);
    }
    // Setting the flag leads to onFlagsChanged(), which starts the timer for the removal from the
    // map.
    setFlag(UF_DEAD, true);
    return true;
}

// Reacts to two flags before passing the change on: soldiers are hidden while UF_IN_HOUSE_NO_ACT
// is on and shown again when it goes off, and UF_DEAD starts the removal.
void TLArtilleryUnit::onFlagsChanged(unsigned bits, bool on)
{
    if (bits & UF_IN_HOUSE_NO_ACT)
        for (TLBaseUnit* soldier : soldiersOf(*this)) soldier->setFlag(UF_VISIBLE, !on);
    if ((bits & UF_DEAD) && on)
        if (GameTimerManager* timers = GameTimerManager::getInstance()) {
            // The gun leaves the map two seconds after its death: one pending removal, replaced.
            if (m_removalTimer) timers->removeTimer(m_removalTimer);
            m_removalTimer = timers->addTimer(static_cast<TLBaseUnit*>(this), &TLBaseUnit::removeFromMap, 2.0f,
                                              GTF_REMOVE_WHEN_STOPPED | GTF_RUNNING)->getId();
        }
    TLBaseUnit::onFlagsChanged(bits, on);
}

void TLArtilleryUnit::createPhysics(const OIP::IAttribute*)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    // The gun gets one body only; a second call leaves the first in place.
    if (!physics || m_physicsBody) return;
    m_physicsBody = physics->createPhysicObject("test\\Artillery", "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    m_physicsBody->setFrozen(true);
    // The owner is what a ray reports on a hit. As a vehicle the gun counts as an obstacle in
    // isLineOfFireBlocked().
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
}

// Lets the base fill the list of nearest enemies and, for a howitzer, replaces it with up to four
// enemies that the player's units have in their own lists.
void TLArtilleryUnit::updateEnemyList(PtrArray* list)
{
    TLBaseUnit::updateEnemyList(list);
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!hasFlag(auHowitzer) || !manager) return;
    // A howitzer fires at what its own side sees: the enemies its player's other units report.
    const int player = getPlayerId();
    const int animals = unitenv::animalsPlayerId();
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    filter.noFlags = UF_DEAD | UF_SUB_UNIT;
    // The two work lists are kept between calls to save allocations, so each has to be cleared
    // before use.
    thread_local PtrArray reporters;
    reporters.clear();
    manager->getUnits(filter, &reporters);
    thread_local std::vector<std::pair<float, TLBaseUnit*>> seen;
    seen.clear();
    const Vector3 here = getPosition();
    for (int i = 0; i < reporters.getCount(); ++i) {
        const TLBaseUnit* reporter = reporters.get<TLBaseUnit>(i);
        // The list of nearest enemies ends with a null entry, and the loop relies on it.
        for (TLBaseUnit* const* enemy = reporter->getNearestEnemies(); *enemy; ++enemy) {
            if ((*enemy)->isDead() || (*enemy)->getPlayerId() == player || (*enemy)->getPlayerId() == animals) continue;
            seen.emplace_back(((*enemy)->getPosition() - here).squaredLength(), *enemy);
        }
    }
    // With no report the list made by the base stays as it is.
    if (seen.empty()) return;
    // Nearest first, by squared distance to the howitzer; equal distances keep the order in which
    // they were reported.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int n = 0;
    for (size_t i = 0; i < seen.size() && n < 4; ++i) {
        bool repeated = false;
        // Several units may report the same enemy; he takes one entry only.
        for (int k = 0; k < n && !repeated; ++k) repeated = m_nearest[k] == seen[i].second;
        if (!repeated) m_nearest[n++] = seen[i].second;
    }
    // Fills the rest with null up to index 4, so even four enemies are followed by the null that
    // ends the list. With two enemies entries 2, 3 and 4 are cleared.
    for (int k = n; k < 5; ++k) m_nearest[k] = nullptr;
}

// Runs one step of the gun: lift its mark from the path map, give an idle gun its resting command,
// run the base step, align it to the ground, lay the mark at the new place and, if the squad has a
// target, order the attack.
bool TLArtilleryUnit::update()
{
    PROFILE_SCOPE("TLArtilleryUnit::update");
    TacticUnitHost* host = TacticUnitHost::get();
    if (isDead()) {
        // A gun killed outside its own step still lifts its mark from the path map, once.
        if (host && !isZeroPoint(m_footprint)) host->removeGunFootprint(m_footprint);
        m_footprint = Vector3::ZERO;
        return true;
    }
    // Lifted for the length of the step, so that the gun's own mark does not lie in the way of its
    // movement.
    if (host && !isZeroPoint(m_footprint)) host->removeGunFootprint(m_footprint);
    if (m_mainQueue->isEmpty() && m_secondQueue->isEmpty() && m_unitState != UnitState::TRENCH) {
        // Comes before addCommand(), because it clears the queues and would drop the new command.
        setCrewStance(UnitState::LYING);
        addCommand(new AIArtilleryCommands::AICStayAtPlace());
    }
    TLBaseUnit::update();
    correctTransform();
    // The base step can carry out the queued "Kill". The mark was already lifted above, so here it
    // is only forgotten.
    if (isDead()) {
        m_footprint = Vector3::ZERO;
    } else {
        m_footprint = getPosition();
        if (host) host->addGunFootprint(m_footprint);
    }
    // Turns the squad's target into an attack order for this gun. A crew part of another unit and
    // a gun already attacking get none, so a running attack is not restarted at each step.
    if (!isDead() && !hasFlag(UF_SUB_UNIT | UF_IN_ATTACK) && m_squad && m_squad->getTargetSquad()) {
        TLTarget order;
        // The gun's own order: no cursor of the player's mouse belongs to it.
        order.cursorName.clear();
        order.squad = m_squad->getTargetSquad();
        order.setFlag(TGT_ATTACK_FLAG_800, true);
        // An attack the player ordered for the squad counts as his for the gun too, which lets it
        // pass the auNoAttack test in executeOrder().
        order.setFlag(TGT_USER_ORDER, m_squad->hasFlag(UF_TARGET_BY_ORDER));
        giveOrder(order);
    }
    return true;
}

// Probes the ground at four points around the gun and moves height, pitch and roll towards it; the
// heading stays as it is.
void TLArtilleryUnit::correctTransform()
{
    if (m_alignSkipCounter > 0) {
        --m_alignSkipCounter;
        return;
    }
    // Read anew each time, so a changed setting takes effect in the running game. A value of 3
    // means that every fourth call does the work.
    m_alignSkipCounter = std::max(0, artillerycvars::ai_tlNumTimesSkipCorrectTransform->getInt());
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    const Vector3 p = getPosition();
    const Quaternion rotation = getRotation();
    const Vector3 forward = rotation.rotate(Vector3(0.0f, 0.0f, -1.0f));
    const Vector3 right = rotation.rotate(Vector3::UNIT_X);
    // Starts from the gun's own height, so a probe that finds nothing counts as level ground.
    float rear = p.y, front = p.y, left = p.y, rightHeight = p.y;
    groundBelow(*physics, p - forward * kRearProbe, rear);
    groundBelow(*physics, p + forward * kFrontProbe, front);
    groundBelow(*physics, p - right * kSideProbe, left);
    groundBelow(*physics, p + right * kSideProbe, rightHeight);
    float h = 0.25f * (rear + front + left + rightHeight);
    // With the flag set only a tenth of the difference is taken: from 100 towards ground at 110
    // the gun goes to 101. Without it the height is set at once.
    if (hasFlag(UF_ALIGN_INTERPOLATED)) h = 0.1f * h + 0.9f * p.y;
    setPosition(Vector3(p.x, h, p.z));
    float pitch, yaw, roll;
    anglesOf(rotation, pitch, yaw, roll);
    // A tenth of the way to the slope under the probes each time, so the carriage settles smoothly.
    pitch = 0.9f * pitch - 0.1f * std::atan2(rear - front, kRearProbe + kFrontProbe);
    // With the left wheel 1.25 higher than the right the slope is atan2(1.25, 12.5), about 5.7°; a
    // level gun rolls by 0.57° in this call and comes closer with each further one.
    roll = 0.9f * roll - 0.1f * std::atan2(left - rightHeight, 2.0f * kSideProbe);
    setRotation(fromAngles(pitch, yaw, roll));
    // Comes last, since the men's heights are worked out from the gun's new position and tilt.
    alignCrewToGround();
}

bool TLArtilleryUnit::loadFromAttribute(const AttrHolder& node)
{
    TLBaseUnit::loadFromAttribute(node);
    return true;
}

// Adds the state of each gun flag as text after the base's lines. A flag shows up only if it has a
// row in the table below.
void TLArtilleryUnit::getDebugInfo(std::string& text)
{
    TLBaseUnit::getDebugInfo(text);
    text += "Denied actions: \n";
    const struct {
        const char* name;
        unsigned bit;
    } lines[] = {{"auMoving", auMoving},   {"auMachineGun", auMachineGun}, {"auHowitzer", auHowitzer},
                 {"auPreparing", auPreparing}, {"auDie", auDie},       {"auDamageCrew", auDamageCrew},
                 {"auZeroIn", auZeroIn},   {"auMortar", auMortar},         {"auNoAttack", auNoAttack}};
    for (const auto& line : lines) text += std::string(line.name) + ": " + (hasFlag(line.bit) ? "true" : "false") + "\n";
    text += "\n";
}
