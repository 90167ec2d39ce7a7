/** @file UnitCommands.h The general unit commands: delays, turning, the pause before turning, script orders, the gas mask. */
#pragma once

#include "core/maths/Vector.h"
#include "units/commands/AICommand.h"

#include <string>

class CHouse;

/** Waits a time in seconds; a time of 0 or less is refused when added (never runs). */
class AICTimeDelay : public AICommand {
public:
    explicit AICTimeDelay(float seconds = 0.0f) : m_initial(seconds) {}
    const char* getType() const override { return "AICTimeDelay"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    /// Type name + ": Time: " + remaining + ", TimeInitial: " + initial ("%f").
    void getFullType(std::string& out) const override;
    float getRemaining() const { return m_remaining; }

private:
    float m_remaining = 0.0f;
    float m_initial;
};

/** Waits a number of updates; 0 or less is refused when added. */
class AICFrameDelay : public AICommand {
public:
    explicit AICFrameDelay(int frames = 0) : m_initial(frames) {}
    const char* getType() const override { return "AICFrameDelay"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    void getFullType(std::string& out) const override;

private:
    int m_remaining = 0;
    int m_initial;
};

/**
 * Turns the unit about its own up axis towards a point (or its back towards it), at most the
 * turn speed per second (0: the unit's RotateSpeed parameter, degrees per second). With wait
 * only it does not turn and finishes once something else has turned the unit far enough.
 */
class AICRotateTo : public AICommand {
public:
    AICRotateTo(const Vector3& point = Vector3::ZERO, bool reverse = false, float turnSpeed = 0.0f, bool waitOnly = false)
        : m_point(point), m_reverse(reverse), m_turnSpeed(turnSpeed), m_waitOnly(waitOnly)
    {
    }
    const char* getType() const override { return "AICRotateTo"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;

private:
    Vector3 m_point;
    bool m_reverse;
    float m_turnSpeed;
    bool m_waitOnly;
};

/**
 * The pause a yielding tank makes before it turns away from an overlap: a time delay, or a
 * wait for another unit to stop or move off. Ends as soon as the tank no longer yields, and
 * after d_delayMaxTime at the latest. The other unit is kept by its number, so a unit deleted
 * meanwhile simply ends the wait.
 */
class AICDelayRotateTo : public AICommand {
public:
    AICDelayRotateTo(const Vector3& point = Vector3::ZERO, float delay = 0.0f, TLBaseUnit* otherUnit = nullptr);
    const char* getType() const override { return "AICDelayRotateTo"; }
    /// The unit waited for is saved by name (numbers are not kept across saves).
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    const Vector3& getPoint() const { return m_point; }
    float getDelay() const { return m_delay; }
    /// The unit waited for, or null (none, or deleted).
    TLBaseUnit* getOtherUnit() const;

private:
    Vector3 m_point;
    float m_delay;
    float m_elapsed = 0.0f;
    mutable uint32_t m_otherUnit = 0;  ///< unique number; 0 none
    mutable std::string m_otherName;   ///< the name read from a save, until the unit is found by it
    float m_lastDistanceSq = 0.0f;
};

/** The numbers of the script instructions (global numbers of the script language). */
enum ScriptInstruction : int {
    CMD_ATTACK_HOUSE = 0,
    CMD_ATTACK_ZONE = 1,
    CMD_ATTACK_UNIT = 2,
    CMD_MOVE = 3,
    CMD_MOVE_BY_PATH = 4,
    CMD_MOVE_BY_PATH_INSIDE_MAP = 5,
    CMD_ENABLE_SELECTION = 6,
    CMD_CALL_FUNC = 7,
};

/**
 * One mission-script instruction turned into an order of the unit. Started, it clears the
 * unit's main queue (sparing a keep-when-current front command) and, when the queue is then
 * empty, executes the instruction; it stays at the front of the second queue until the order
 * it gave has been carried out (its sub-queue and the main queue are empty). Instructions that
 * name nothing usable (no such zone, path, house or group) give no order and say nothing.
 */
class AICScriptCommand : public AICommand {
public:
    /// With an empty text: the stored point is used.
    AICScriptCommand(int type, const Vector3& point);
    AICScriptCommand(int type, const std::string& text);
    AICScriptCommand() : AICScriptCommand(CMD_MOVE, std::string()) {}
    const char* getType() const override { return "AICScriptCommand"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;
    int update() override;
    /// The type number + ", " + the instruction text.
    void getFullType(std::string& out) const override;

    int getInstruction() const { return m_type; }
    const std::string& getText() const { return m_text; }
    const Vector3& getPoint() const { return m_point; }

private:
    void execute();

    std::string m_text;
    int m_type;
    bool m_pending = false;
    Vector3 m_point{0.0f, 0.0f, 0.0f};
};

/**
 * One call of an operation of the unit itself, as a step of a queue between its commands (enter
 * the house, take the stance, set the flags once the fall has played), named so a save keeps it:
 * a loaded battle makes the call where the saved one would have. The operations are defined by
 * name (define); each takes the step's number, flag and house. An unknown name does nothing.
 */
class AICUnitStep : public AICommand {
public:
    using Operation = void (*)(TLBaseUnit& unit, int number, bool flag, CHouse* house);
    explicit AICUnitStep(const char* operation = "", int number = 0, bool flag = false, CHouse* house = nullptr)
        : m_operation(operation), m_number(number), m_flag(flag), m_house(house)
    {
    }
    const char* getType() const override { return "AICUnitStep"; }
    /// Calls the operation once and finishes.
    int update() override;
    void getFullType(std::string& out) const override;
    /// The operation's name and its arguments.
    void savedFields(unitsave::Fields& fields) override;
    /// Makes `name` call `operation` (the generic ones: "SetFlags" number as the bits and flag as on,
    /// "Kill" flag as instant, "PathMoveFlag" flag, "UnitState" number).
    static void define(const char* name, Operation operation);

private:
    std::string m_operation;
    int m_number;
    bool m_flag;
    CHouse* m_house;
};

/** Relays the gas mask to a soldier's own command; other units just finish. */
class AICUseGasMask : public AICommand {
public:
    explicit AICUseGasMask(bool on = true) : m_on(on) {}
    const char* getType() const override { return "AICUseGasMask"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    int onEvent(int event) override;

private:
    bool m_on;
};
