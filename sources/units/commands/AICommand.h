/** @file AICommand.h The base of every unit command, the unit's queue class and the direction routine the movement commands share. */
#pragma once

#include "core/maths/Vector.h"
#include "engine/command/ObjectCommand.h"

#include <string>

class TLBaseUnit;
namespace unitsave {
class Fields;
}

/**
 * The queue class of every unit (each unit owns two: its main queue of orders and AI steps,
 * and its second queue of script commands and timed steps) and of every unit command's
 * sub-queue.
 */
class AICommandsQueue : public ObjectCmdQueue<TLBaseUnit> {
public:
    explicit AICommandsQueue(AbstractCommand* owner = nullptr, TLBaseUnit* unit = nullptr);
    ~AICommandsQueue() override;
};

/** Bits of the direction routine. */
enum DirectionBits : unsigned {
    DIR_FORWARD = 0x1,          ///< F = R (0, 0, −1)
    DIR_FLAT_FORWARD = 0x2,     ///< F without height, normalised
    DIR_SIDE = 0x4,             ///< S = R (−1, 0, 0)
    DIR_FLAT_SIDE = 0x8,        ///< S without height, normalised
    DIR_TO_TARGET = 0x10,       ///< T = point − position
    DIR_FLAT_TO_TARGET = 0x20,  ///< T without height, normalised
    DIR_RIGHT_OF_FLAT = 0x40,   ///< S := flat F × (0, 1, 0): the unit's right
    DIR_UP = 0x80,              ///< U = R (0, 1, 0)
    DIR_FROM_NODE = 0x100,      ///< read the scene node instead of getPosition / getRotation
};

/**
 * The results of the last direction routine call. One set shared by every command: a caller
 * reads what it needs before the next call.
 */
struct UnitDirections {
    Vector3 forward, flatForward, side, flatSide, toTarget, flatToTarget, up;
};
/// The shared results.
UnitDirections& unitDirections();
/// The direction routine for any unit (see DirectionBits); returns the shared results.
UnitDirections& calcUnitDirections(const TLBaseUnit& unit, unsigned flags, const Vector3& point);
/**
 * The to-target vector of the last call, projected onto the plane through the unit's position
 * perpendicular to its up vector and normalised (left as it is when 1e-6 long or less).
 */
void projectToUnitPlane(Vector3& out, const TLBaseUnit& unit);
/// 1 for x > 0, −1 for x < 0, else 0.
inline float Sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

/**
 * The base of every unit command. Commands do not own their unit; the unit owns its queues and
 * through them its commands. A command's sub-queue is an AICommandsQueue on the same unit.
 */
class AICommand : public ObjectCommand<TLBaseUnit> {
public:
    /// The dynamic class name of the driven unit ("TLManUnit" for a soldier); empty without one.
    void getObjectType(std::string& out) const override;
    void createQueue() override;
    /// Unit commands are not copied: null.
    virtual AICommand* clone() const { return nullptr; }
    virtual TLBaseUnit* getUnit() const { return getObject(); }

    /// The direction routine on the command's own unit.
    UnitDirections& calcDirections(unsigned flags, const Vector3& point) const;

    /**
     * The factory key a save writes as "CmdType": the key the command's class is registered under
     * (unitsave::registerCommand), else the type name. Several unit kinds share type names (their
     * moves, attacks, turns and idling do), and each kind's command is saved under a key of its own.
     */
    virtual const char* getSavedType() const;
    /// Adds "Started" (the command was running) and the command's own fields to the protocol's save.
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    /**
     * The command's own fields, one list for its save and its load (units by number through
     * Fields::unit). Commands with a save and load of their own leave it empty.
     */
    virtual void savedFields(unitsave::Fields& /*fields*/) {}
    /**
     * Told once the whole battle of a save is loaded, before anything runs: the units the command
     * names by their numbers in the saved battle become the units loaded for them (savedFields'
     * units; unitsave::kGoneUnit for one not loaded).
     */
    virtual void afterBattleLoaded();

protected:
    /// True once, at the start event of a command loaded while it was running: it goes on where it
    /// stopped instead of starting afresh.
    bool takeResume()
    {
        const bool was = m_resumed;
        m_resumed = false;
        return was;
    }
    /// Loaded from a save, and the battle's other units are not all loaded yet: what the command
    /// names by number is still the saved battle's (an Added handler must not look it up).
    bool isLoadPending() const { return m_loadPending; }

private:
    bool m_resumed = false;
    bool m_loadPending = false;
};

/** A command with typed access to its unit as a T (a run-time checked cast). */
template <class T>
class AIUnitCommand : public AICommand {
public:
    virtual void setUnit(TLBaseUnit* unit) { object = unit; }
    /// The unit as a T, null when it is of another class.
    virtual T* getTypedUnit() const { return dynamic_cast<T*>(getUnit()); }
};

/**
 * The common step of the straight-movement commands: the unit moves one step along its facing
 * and, unless it flies, is set on the ground below. Never finishes on its own; the commands
 * built on it decide when they end.
 */
class AICJustMove : public AICommand {
public:
    const char* getType() const override { return "AICJustMove"; }
    int update() override;
    /// Position + forward × speed × step time (speed: the command's, else the unit's).
    void getNextPosition(Vector3& out) const;
    /// The speed; a loaded step goes on.
    void savedFields(unitsave::Fields& fields) override;

    float speed = 0.0f;  ///< 0: the unit's own speed
};
