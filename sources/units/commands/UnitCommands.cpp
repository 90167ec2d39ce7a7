/** @file UnitCommands.cpp Delays, turning, the pause before turning, script instructions and the gas-mask relay. */
#include "units/commands/UnitCommands.h"
#include "units/core/UnitNumbers.h"

#include "core/config/CVar.h"
#include "core/config/Lexer.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "engine/script/ScriptManager.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

#include "units/graphics/TLSkinnedUnit.h"

#include <cmath>
#include <map>
#include <cstdio>
#include <sstream>

// ---- the saved fields ----

using namespace unitsave;

// ---- a unit's own operations as steps ----

namespace {

// Holds the table of operations by name. The table is a function-local static, built on the first
// call, so define() can be called from another file's start-up code before anything else here has
// run.
std::map<std::string, AICUnitStep::Operation>& unitOperations()
{
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // type Operation. An operation that needs more context has to get it from the unit or the
    // step's three arguments.
    static std::map<std::string, AICUnitStep::Operation> operations = {
        {"SetFlags", [](TLBaseUnit& unit, int number, bool on, CHouse*) { unit.setFlag(unsigned(number), on); }},
        {"Kill", [](TLBaseUnit& unit, int, bool instant, CHouse*) { unit.kill(instant); }},
        {"PathMoveFlag", [](TLBaseUnit& unit, int, bool on, CHouse*) { unit.setPathMoveFlag(on); }},
        {"UnitState",
         [](TLBaseUnit& unit, int state, bool, CHouse*) {
             // Only skinned units have a unit state; for another kind of unit the cast gives null
             // and the step passes without effect.
             if (auto* skinned = dynamic_cast<TLSkinnedUnit*>(&unit)) skinned->setUnitState(state);
         }},
    };
    return operations;
}

}  // namespace

// Defining a name twice replaces the earlier operation, the generic ones included, because the map
// entry is simply overwritten.
void AICUnitStep::define(const char* name, Operation operation) { unitOperations()[name] = operation; }

// Looks the operation up by name at the moment the step runs, so an operation may be defined after
// the step was queued or loaded. The result is 1 even when the unit or the name is missing: a step
// that cannot act must not hold up the commands behind it.
int AICUnitStep::update()
{
    TLBaseUnit* unit = getUnit();
    const auto it = unitOperations().find(m_operation);
    if (unit && it != unitOperations().end()) it->second(*unit, m_number, m_flag, m_house);
    return 1;
}

void AICUnitStep::getFullType(std::string& out) const
{
    out += getType();
    out += ": " + m_operation;
}

void AICUnitStep::savedFields(Fields& f) { f("Operation", m_operation)("Number", m_number)("Flag", m_flag).house("House", m_house); }

// ---- delays ----

int AICTimeDelay::onEvent(int event)
{
    // The check for an empty wait happens at adding, but the countdown is filled only at the
    // start, so time spent waiting behind other commands does not count. After a load takeResume()
    // keeps m_remaining as it was read; refilling it would make the wait begin again.
    if (event == CmdEventAdded && m_initial <= 0.0f) return CmdResultDone;
    if (event == CmdEventStarted && !takeResume()) m_remaining = m_initial;
    return CmdResultRunning;
}

void AICTimeDelay::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putFloat(attr, "Time", m_remaining);
    putFloat(attr, "TimeInitial", m_initial);
}

bool AICTimeDelay::load(const AttrHolder& attr)
{
    // The base part is read first, and when it fails the fields here stay untouched. A missing
    // "Time" reads as 0, so a resumed delay then ends on its next update.
    if (!AICommand::load(attr)) return false;
    m_remaining = takeFloat(attr, "Time", 0.0f);
    m_initial = takeFloat(attr, "TimeInitial", 0.0f);
    return true;
}

int AICTimeDelay::update()
{
    // Counts down by the step time and ends on the update that reaches or passes zero. With 0.5 s
    // and steps of 0.2 s the rest goes 0.3, 0.1, -0.1, so the third update finishes; the overshoot
    // of 0.1 s is not passed on to the next command.
    m_remaining -= unitenv::stepTime();
    return m_remaining <= 0.0f ? 1 : 0;
}

void AICTimeDelay::getFullType(std::string& out) const
{
    char text[96];
    // snprintf cuts the text at the buffer's size, so very large times shorten the output instead
    // of writing past it.
    std::snprintf(text, sizeof text, ": Time: %f, TimeInitial: %f", double(m_remaining), double(m_initial));
    out += getType();
    out += text;
}

int AICFrameDelay::onEvent(int event)
{
    if (event == CmdEventAdded && m_initial <= 0) return CmdResultDone;
    if (event == CmdEventStarted && !takeResume()) m_remaining = m_initial;
    return CmdResultRunning;
}

void AICFrameDelay::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putInt(attr, "Frame", m_remaining);
    putInt(attr, "FrameInitial", m_initial);
}

bool AICFrameDelay::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_remaining = takeInt(attr, "Frame", 0);
    m_initial = takeInt(attr, "FrameInitial", 0);
    return true;
}

// Decrements before testing, so a delay of 3 finishes on its third update, and a resumed one with
// 0 left finishes on its first.
int AICFrameDelay::update() { return --m_remaining <= 0 ? 1 : 0; }

void AICFrameDelay::getFullType(std::string& out) const
{
    out += getType();
    out += ": Frame: " + std::to_string(m_remaining);
}

// ---- turning ----

int AICRotateTo::onEvent(int event)
{
    // Whichever way the command leaves the queue, the turning velocity is reset, so a unit whose
    // turn is cut short does not keep one.
    if (event == CmdEventRemoving)
        if (TLBaseUnit* unit = getUnit()) unit->setTurningVelocity(Vector3::ZERO);
    return CmdResultRunning;
}

void AICRotateTo::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putPoint(attr, "Point", m_point);
    putBool(attr, "Reverse", m_reverse);
    putFloat(attr, "TurnSpeed", m_turnSpeed);
    putBool(attr, "WaitOnly", m_waitOnly);
}

bool AICRotateTo::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_point = takePoint(attr, "Point");
    m_reverse = takeBool(attr, "Reverse", false);
    m_turnSpeed = takeFloat(attr, "TurnSpeed", 0.0f);
    m_waitOnly = takeBool(attr, "WaitOnly", false);
    return true;
}

// Measures the angle between the unit's forward direction and the target direction in the unit's
// own plane, then turns by at most one step's share of the speed. At 90 degrees per second and a
// step of 0.1 s the limit is 9 degrees: a unit 20 degrees off turns 9, 9 and 2, and finishes with
// the third update.
int AICRotateTo::update()
{
    TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    // The point is brought to the unit's height on each update, so a target above or below does
    // not tilt the direction.
    m_point.y = unit->getPosition().y;
    UnitDirections& d = calcDirections(DIR_FORWARD | DIR_SIDE | DIR_TO_TARGET | DIR_UP, m_point);
    // d refers to the directions calcDirections filled in, so the reversal is made in that set
    // itself and not in a copy. It has to come before projectToUnitPlane, which is given no
    // direction of its own.
    if (m_reverse) d.toTarget = d.toTarget * -1.0f;
    const Vector3 forward = d.forward, side = d.side, up = d.up;
    Vector3 toward;
    projectToUnitPlane(toward, *unit);
    const float cosine = forward.dotProduct(toward);
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // gives NaN; the ends are therefore handled apart.
    const float theta = cosine >= 1.0f ? 0.0f : (cosine <= -1.0f ? float(M_PI) : std::acos(cosine));
    // The side direction decides which way is shorter. Exactly behind, the product is 0 and the
    // sign is -1, so the unit still picks one way round.
    const float sign = side.dotProduct(toward) > 0.0f ? 1.0f : -1.0f;
    // m_turnSpeed is in radians per second, while the RotateSpeed parameter is in degrees and
    // needs the factor pi/180.
    const float speed = m_turnSpeed != 0.0f ? m_turnSpeed : unit->getParam(ParamType::RotateSpeed) * 0.017453292f;
    const float limit = speed * unitenv::stepTime();
    // A positive angle about U turns F towards S.
    auto turn = [&](float angle) {
        Quaternion q;
        q.fromAngleAxis(angle, up);
        unit->rotate(q);
    };
    // Within one step's angle the turn is completed exactly, so the unit does not swing past the
    // target. With wait only the same test decides the end, so the command finishes up to one
    // step's angle short of the target.
    if (theta > limit) {
        if (!m_waitOnly) turn(sign * limit);
        return 0;
    }
    if (!m_waitOnly) turn(sign * theta);
    return 1;
}

// Keeps the other unit's number and not its pointer, since that unit may be deleted during the
// pause; 0 stands for no unit.
AICDelayRotateTo::AICDelayRotateTo(const Vector3& point, float delay, TLBaseUnit* otherUnit)
    : m_point(point), m_delay(delay), m_otherUnit(otherUnit ? otherUnit->getUnikalNumber() : 0)
{
    NeedCreateQueue = true;
}

// Turns a name read from a save into a number on first use, which is why both fields are mutable.
// The name is tried once and then cleared, found or not; without a manager it is kept for a later
// call.
TLBaseUnit* AICDelayRotateTo::getOtherUnit() const
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return nullptr;
    if (!m_otherName.empty()) {
        if (TLBaseUnit* other = manager->getUnitByName(m_otherName)) m_otherUnit = other->getUnikalNumber();
        m_otherName.clear();
    }
    return m_otherUnit ? manager->getUnitById(m_otherUnit) : nullptr;
}

void AICDelayRotateTo::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putPoint(attr, "Point", m_point);
    putFloat(attr, "Delay", m_delay);
    putFloat(attr, "Elapsed", m_elapsed);
    // getOtherUnit() resolves a name still waiting from a load, so saving again before the first
    // update keeps the unit. A deleted unit is written as an empty name.
    const TLBaseUnit* other = getOtherUnit();
    putText(attr, "OtherUnit", other ? other->getName() : std::string());
}

bool AICDelayRotateTo::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_point = takePoint(attr, "Point");
    m_delay = takeFloat(attr, "Delay", 0.0f);
    m_elapsed = takeFloat(attr, "Elapsed", 0.0f);
    m_otherUnit = 0;
    m_otherName = takeText(attr, "OtherUnit");
    return true;
}

int AICDelayRotateTo::onEvent(int event)
{
    if (event == CmdEventStarted && !takeResume()) {
        AbstractCmdQueue* children = getQueue(true);
        // Work already in the sub-queue takes the place of the delay: nothing is added and the
        // elapsed time is not reset.
        if (children->isEmpty()) {
            m_elapsed = 0.0f;
            if (m_delay > 0.0f) children->addCommand(new AICTimeDelay(m_delay));
        }
    }
    return CmdResultRunning;
}

// Has two ways of waiting. With a delay or work in the sub-queue, the sub-queue alone decides the
// end; otherwise the command waits for the other unit to stop or get far enough away. Losing
// TF_YIELDING or passing d_delayMaxTime ends either one.
int AICDelayRotateTo::update()
{
    TLBaseUnit* unit = getUnit();
    if (!unit || !unit->hasFlag(TF_YIELDING)) return 1;
    AbstractCmdQueue* children = getQueue(true);
    // Must be read before the sub-queue is updated: the update that finishes the last child leaves
    // the queue empty, and the command would then fall through to waiting for the other unit.
    const bool hadWork = !children->isEmpty();
    const bool running = children->update();
    m_elapsed += unitenv::stepTime();
    if (m_elapsed > unitcvars::d_delayMaxTime->getFloat()) return 1;
    if (m_delay > 0.0f || hadWork) return running ? 0 : 1;
    TLBaseUnit* other = getOtherUnit();
    if (!other) return 1;
    // The distance is left squared to save a root, so d_delayDistanceSq has to hold a squared
    // value: 400 means 20 units.
    m_lastDistanceSq = (other->getPosition() - unit->getPosition()).squaredLength();
    if (other->getSpeed(false) == 0.0f || m_lastDistanceSq > unitcvars::d_delayDistanceSq->getFloat()) return 1;
    return 0;
}

// ---- script instructions ----

namespace {

/// A number of the instruction text; a leading minus is its own token for the lexer.
bool readNumber(idLexer& lexer, float& value, bool integer)
{
    LexToken token;
    if (!lexer.ReadToken(&token)) return false;
    float sign = 1.0f;
    if (token.type == TT_PUNCTUATION && token.text == "-") {
        sign = -1.0f;
        if (!lexer.ReadToken(&token)) return false;
    }
    if (token.type != TT_NUMBER) return false;
    // The lexer works out a number's value only on demand, so the value fields must not be read
    // before this.
    if (!(token.subtype & TT_VALUESVALID)) token.computeNumber();
    // Whole numbers pass through a float as well, which is exact only up to 16777216.
    value = sign * (integer ? float(token.intvalue) : token.floatvalue);
    return true;
}

// A missing or unreadable number gives 0 but still uses up its token. Text that ends early thus
// fills the remaining values with zeros: "100 5" read as a point is (100, 5, 0).
float readFloat(idLexer& lexer)
{
    float v = 0.0f;
    return readNumber(lexer, v, false) ? v : 0.0f;
}

int readInt(idLexer& lexer)
{
    float v = 0.0f;
    return readNumber(lexer, v, true) ? saturatingInt(v) : 0;
}

std::string readName(idLexer& lexer)
{
    LexToken token;
    return lexer.ReadToken(&token) ? token.text : std::string();
}

std::string pointText(const Vector3& p, int n)
{
    std::ostringstream text;
    // The text is read back by the lexer, which expects a point as decimal sign; a user's locale
    // could write a comma or group the digits. The stream keeps six significant digits, so
    // 1234.567 becomes 1234.57.
    text.imbue(std::locale::classic());
    text << p.x << ' ' << p.y << ' ' << p.z << ' ' << n;
    return text.str();
}

}  // namespace

AICScriptCommand::AICScriptCommand(int type, const Vector3& point) : m_type(type), m_point(point)
{
    NeedCreateQueue = true;
}

AICScriptCommand::AICScriptCommand(int type, const std::string& text) : m_text(text), m_type(type)
{
    NeedCreateQueue = true;
}

void AICScriptCommand::getFullType(std::string& out) const
{
    out += std::to_string(m_type) + ", " + m_text;
}

void AICScriptCommand::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putInt(attr, "Instruction", m_type);
    putText(attr, "Text", m_text);
    putPoint(attr, "Point", m_point);
}

bool AICScriptCommand::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_type = takeInt(attr, "Instruction", CMD_MOVE);
    m_text = takeText(attr, "Text");
    m_point = takePoint(attr, "Point");
    return true;
}

int AICScriptCommand::onEvent(int event)
{
    // A running instruction loaded from a save has given its order already.
    if (event == CmdEventStarted && !takeResume()) {
        // execute() uses the unit without a check, so it may only be called under this one. If
        // clearing leaves a command in the main queue, the instruction is not carried out and
        // update() merely waits for that command to finish.
        if (TLBaseUnit* unit = getUnit()) {
            AICommandsQueue* main = unit->getMainQueue();
            main->clear(true, false);
            if (main->isEmpty()) execute();
        }
    }
    return CmdResultRunning;
}

// Finishes once neither the sub-queue nor the main queue holds work. An instruction that gave no
// order leaves both empty and so ends at the next update, letting the second queue move on.
int AICScriptCommand::update()
{
    TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    AbstractCmdQueue* children = getQueue(false);
    return (!children || children->isEmpty()) && unit->getMainQueue()->isEmpty() ? 1 : 0;
}

void AICScriptCommand::execute()
{
    TLBaseUnit* unit = getUnit();
    idLexer lexer;
    if (!m_text.empty()) lexer.LoadMemory(m_text.c_str(), int(m_text.size()), "AICScriptCommand");
    // Faults in the script text are kept silent; the read helpers turn them into 0 or an empty
    // name.
    lexer.SetFlags(LEXFL_NOERRORS | LEXFL_NOWARNINGS);
    TLTarget target;
    target.setFlag(TGT_SCRIPT_ORDER, true);
    TacticUnitHost* host = TacticUnitHost::get();
    switch (m_type) {
    case CMD_ATTACK_HOUSE: {
        if (!m_text.empty()) {
            m_point.x = readFloat(lexer);
            m_point.y = readFloat(lexer);
            m_point.z = readFloat(lexer);
        }
        UnitHouseQuery* houses = UnitHouseQuery::get();
        void* house = houses ? houses->findHouse(m_point, 30.0f) : nullptr;
        if (!house) return;
        target.setPoint(m_point);
        target.house = static_cast<CHouse*>(house);
        target.setFlag(TGT_TYPE_FLAG_8000 | TGT_ATTACK_POINT | TGT_USER_ORDER, true);
        unit->giveOrder(target);
        return;
    }
    // The text is a zone name and a number: "zoneA 3" aims at the centre of zoneA with number 3.
    case CMD_ATTACK_ZONE: {
        const std::string zone = readName(lexer);
        Vector3 centre;
        if (!host || !host->findMissionZone(zone, centre)) return;
        target.setNumber(readInt(lexer));
        target.setPoint(centre);
        target.setFlag(TGT_ATTACK_POINT, true);
        unit->giveOrder(target);
        return;
    }
    case CMD_ATTACK_UNIT: {
        FILTER_UNITS_SQUADS filter;
        filter.missionGroup = readInt(lexer);
        // Dead units are left out of the group, and an empty result returns before the random
        // pick, which needs at least one unit.
        filter.noFlags = UF_DEAD;
        TLUnitManager* manager = TLUnitManager::getInstance();
        PtrArray units;
        if (!manager || manager->getUnits(filter, &units) == 0) return;
        target.setFlag(TGT_USER_ORDER, true);
        target.addUnit(units.get<TLBaseUnit>(RandomTable::intInRange(0, units.getCount())));
        target.setNumber(readInt(lexer));
        unit->giveOrder(target);
        return;
    }
    case CMD_MOVE: {
        // The optional fourth number: above 0 the move counts as a user order, and 2 also repeats
        // it. The repeat is decided right after the order is given, before the unit has moved, so
        // each repeat measures again when it starts, and the chain ends with the one that starts
        // within d_deltaScriptMove. A command made from a point has no text, so its mode is 0.
        int mode = 0;
        if (!m_text.empty()) {
            m_point.x = readFloat(lexer);
            m_point.y = readFloat(lexer);
            m_point.z = readFloat(lexer);
            mode = readInt(lexer);
        }
        target.setPoint(m_point);
        if (mode > 0) target.setFlag(TGT_USER_ORDER, true);
        if (unit->getUnitType() == UnitType::plane) target.setFlag(TGT_USER_ORDER | TGT_TYPE_FLAG_2000, true);
        unit->setFlag(UF_HOLD_POSITION, false);
        unit->giveOrder(target);
        // Mode 2 repeats the move until the unit ends close enough.
        if (mode == 2 && queue && (unit->getPosition() - m_point).length() > unitcvars::d_deltaScriptMove->getFloat())
            queue->addCommand(new AICScriptCommand(CMD_MOVE, m_text), this);
        return;
    }
    case CMD_MOVE_BY_PATH: {
        const std::string name = readName(lexer);
        // Becomes the mode of every move along the path, so with 2 each point is repeated until
        // the unit is close to it.
        const int n = readInt(lexer);
        unit->setFlag(UF_HOLD_POSITION, false);
        std::vector<Vector3> points;
        if (!host || !host->findMissionPath(name, points)) return;
        // Each added directly after this command, last first: the moves run first point first.
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            unit->getSecondQueue()->addCommand(new AICScriptCommand(CMD_MOVE, pointText(*it, n)), this);
        return;
    }
    case CMD_MOVE_BY_PATH_INSIDE_MAP: {
        const std::string name = readName(lexer);
        std::vector<Vector3> points;
        if (!host || !host->findMissionPath(name, points) || points.size() < 2) return;
        const Vector3 p0 = points[0];
        // The second point takes the height of the first, so the facing and the distance below are
        // measured level. Later points of the path are not used.
        const Vector3 p1(points[1].x, p0.y, points[1].z);
        unit->setPosition(p0);
        Vector3 facing = p1 - p0;
        facing.normalize();
        unit->setRotation(Vector3(0.0f, 0.0f, -1.0f).getRotationToSafe(facing));
        const float speed = unit->getParam(ParamType::Speed);
        unit->setSpeed(speed);
        const bool vehicle = unit->getUnitType() == UnitType::tank || unit->getUnitType() == UnitType::AAGun;
        // Set before the drive begins; the step queued below clears it again.
        if (vehicle) unit->setPathMoveFlag(true);
        unit->getMainQueue()->clear(false, false);
        // The flag is cleared when the delay ends; a unit without speed waits for nothing.
        AICommandsQueue* second = unit->getSecondQueue();
        // Both are inserted directly after this command, so the one added last runs first. The
        // delay must therefore be added after the flag step, or the flag would be cleared at once.
        if (vehicle) {
            second->addCommand(new AICUnitStep("PathMoveFlag", 0, false), this);
        }
        // The wait is the driving time to the second point less 0.3 s: 60 units at speed 20 give
        // 2.7 s. A very short path gives a negative time, which AICTimeDelay refuses when added,
        // so the flag step follows directly.
        const float delay = speed > 0.0f ? (p0 - p1).length() / speed - 0.3f : 0.0f;
        second->addCommand(new AICTimeDelay(delay), this);
        return;
    }
    case CMD_ENABLE_SELECTION: {
        // A missing number reads as 0 and so disables selection. The unit is deselected in either
        // case.
        const int enable = readInt(lexer);
        unit->setFlag(UF_SELECTED, false);
        if (TLBaseSquad* squad = unit->getSquad()) squad->setFlag(UF_NO_SELECTABLE | UF_ROOT_ONLY, enable == 0);
        return;
    }
    case CMD_CALL_FUNC:
        // The whole text goes to the script manager as it is, not split up by the lexer.
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->doString(m_text);
        return;
    default: return;
    }
}

// ---- the gas mask ----

void AICUseGasMask::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    putBool(attr, "On", m_on);
}

bool AICUseGasMask::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_on = takeBool(attr, "On", true);
    return true;
}

int AICUseGasMask::onEvent(int event)
{
    // Runs the soldier's command in the sub-queue. After a resumed start it is not made a second
    // time. The hook may be unset, and may return null; then nothing is queued.
    if (event == CmdEventStarted && !takeResume()) {
        TLBaseUnit* unit = getUnit();
        const auto& make = UnitTypeHooks::instance().makeSoldierGasMask;
        if (unit && unit->getUnitType() == UnitType::soldier && make)
            if (AbstractCommand* command = make(m_on)) getQueue(true)->addCommand(command);
    }
    return CmdResultRunning;
}
