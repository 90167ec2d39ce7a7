/** @file SLMovementCommands.h The person commands that move a person: to a point, after a person, across the sea; and the computer players' planning variants. */
#pragma once

#include "StrategicLevel/players/commands/SLPersonCommands.h"
#include "core/maths/Vector.h"

#include <string>
#include <utility>
#include <vector>

/// Close enough: the squared distance is strictly below the squared tolerance (squared as an integer).
bool SLIsWithin(float squaredDistance, int tolerance);
/// The point lies on the map and on ground of the person's layer; `command` (null: quiet) names the refusal in a WARNING.
bool SLIsWalkablePoint(const SLPerson& person, const Vector3& point, const char* command);
/// The squared distance over the ground (x and z only).
float SLDistance2DSquared(const Vector3& a, const Vector3& b);

/**
 * Whether a walk had started, kept across a save as "Walking": loaded, such a walk resumes what the
 * save held (the person came back with its path), where a new route searched from where it stood would
 * bend and the loaded game would go another way.
 */
class SLResumableWalk {
public:
    /// True once after loading a walk that had started: its start only resumes what the save held.
    bool takeResume() { return std::exchange(m_resume, false); }
    /// Every start that keeps the walk running marks it.
    int started(int result)
    {
        m_walking = result == CmdResultRunning;
        return result;
    }
    void save(const AttrHolder& attr) const;
    void load(const AttrHolder& attr);

private:
    bool m_resume = false;
    bool m_walking = false;
};

/**
 * Walks its actor to a point: the walk starts at the command's start (no route: exit code 1), and
 * the command is done when the actor is nearer than the tolerance over the ground, whatever its
 * height. A walk that ended (the person stopped at the end of its route, or was stopped) short of
 * the tolerance gives up with exit code 1 rather than wait for ever. Removing the command stops the
 * person.
 *
 * Saves the chunk "SLGoToPointActionCmd" (tolerance, x, y, z); reads the older "PosX", "PosY",
 * "PosZ", "Tolerance" when the chunk is absent. The label names the function that made the
 * command and is not saved. "Walking" marks a walk that had started: loaded, it resumes, for the
 * person came back with its path, and a new route searched from where it stood would bend
 * otherwise and the loaded game would go another way. A walk not started yet starts as usual.
 */
class SLGoToPointActionCmd : public SLPersonActionCmd {
public:
    SLGoToPointActionCmd() = default;
    SLGoToPointActionCmd(SLPerson* actor, const Vector3& point, int tolerance, std::string label)
        : SLPersonActionCmd(actor), Point(point), Tolerance(tolerance), Label(std::move(label))
    {
    }
    ~SLGoToPointActionCmd() override;

    const char* getType() const override { return "SLGoToPointActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    Vector3 Point{0, 0, 0};
    int Tolerance = 1;
    std::string Label;

protected:
    int onStart() override;
    int step() override;
    /// Whether the actor stands within the tolerance of the point.
    bool arrived() const;
    bool takeResume() { return m_walk.takeResume(); }
    int started(int result) { return m_walk.started(result); }

    SLResumableWalk m_walk;
};

/**
 * The computer players' walk to a point: it plans the route itself, by land or, when the point
 * lies over the water, by a voyage, and walks it through a sub-queue of its own.
 */
class SLGoToPointForAIActionCmd : public SLGoToPointActionCmd {
public:
    SLGoToPointForAIActionCmd() = default;
    SLGoToPointForAIActionCmd(SLPerson* actor, const Vector3& point, int tolerance, std::string label)
        : SLGoToPointActionCmd(actor, point, tolerance, std::move(label))
    {
    }
    ~SLGoToPointForAIActionCmd() override;
    const char* getType() const override { return "SLGoToPointForAIActionCmd"; }

protected:
    int onStart() override;
    int step() override;
};

/**
 * Follows a person until the actor is nearer than the tolerance to it (in three dimensions). It
 * re-aims every 50th game step at where the target will be if it keeps its course, and gives up
 * (exit code 1) when the target leaves the game or, with a list of accessible territories, stands
 * on land of no player in the list.
 *
 * Saves "TargetId", "Tolerance", "OldTargetPos" (text) and "AccessibledTerritories" (ids joined by blanks).
 * A chase that had started ("Walking") resumes when loaded: its path and the target's old position,
 * which sets the next aim, stay as saved.
 */
class SLGoToPersonActionCmd : public SLPersonActionCmd {
public:
    SLGoToPersonActionCmd() = default;
    SLGoToPersonActionCmd(SLPerson* actor, int targetId, int tolerance) : SLPersonActionCmd(actor), TargetId(targetId), Tolerance(tolerance) {}
    ~SLGoToPersonActionCmd() override;

    const char* getType() const override { return "SLGoToPersonActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

    void addAccessibleTerritory(int playerId) { AccessibleTerritories.push_back(playerId); }
    /// The target in play and, with a territory list, on land of a listed player; null else.
    SLPerson* getValidTarget() const;

    int TargetId = -1;
    Vector3 OldTargetPos{0, 0, 0};
    int Tolerance = 1;
    std::vector<int> AccessibleTerritories;

protected:
    int onStart() override;
    int step() override;
    /// Every 50th game step: the target's position becomes the old one, and the walk heads on past it by the target's last move.
    void reaim(const Vector3& targetPos);
    bool isReaimStep() const;
    bool takeResume() { return m_walk.takeResume(); }
    int started(int result) { return m_walk.started(result); }

    SLResumableWalk m_walk;
};

/** The computer players' chase of a person: planned through a walk to a point in its sub-queue; at sea, to the target's landing port. */
class SLGoToPersonForAIActionCmd : public SLGoToPersonActionCmd {
public:
    SLGoToPersonForAIActionCmd() = default;
    SLGoToPersonForAIActionCmd(SLPerson* actor, int targetId, int tolerance) : SLGoToPersonActionCmd(actor, targetId, tolerance) {}
    const char* getType() const override { return "SLGoToPersonForAIActionCmd"; }

protected:
    int onStart() override;
    int step() override;
};

/**
 * A voyage: at its start the actor embarks in the port of the zone it stands in and sails to the
 * destination port; the command is done when the voyage is over. Removing it ends the voyage.
 * Saves "City" (the destination) and, while sailing, "Departure" and "BoatPos", so a loaded voyage
 * sails on from where the boat was.
 */
class SLSeaModeActionCmd : public SLPersonActionCmd, public SLCmdCityProperty {
public:
    SLSeaModeActionCmd() = default;
    /// Also tells the actor's sea travel the destination at once.
    SLSeaModeActionCmd(SLPerson* actor, int destinationCity);
    ~SLSeaModeActionCmd() override;

    const char* getType() const override { return "SLSeaModeActionCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

protected:
    int onStart() override;
    int step() override;

private:
    int m_resumeDeparture = -1;  ///< a loaded voyage that was under way: its port of departure
    Vector3 m_resumeBoat{0, 0, 0};
};
