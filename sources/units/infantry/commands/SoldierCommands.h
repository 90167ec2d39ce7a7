/** @file SoldierCommands.h The soldier's small commands: stance, turn, waiting for the leader, idling, falling, the gas mask, binoculars, panic. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "units/commands/AICommand.h"
#include "units/core/UnitHooks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLManUnit;

namespace AISoldierCommands {

/** A constant condition: finishes at once when true, never when false. */
class CmdBool : public AbstractCommand {
public:
    explicit CmdBool(bool value = true) : m_value(value) {}
    const char* getType() const override { return "CmdBool"; }
    int update() override { return m_value ? 1 : 0; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;

private:
    bool m_value;
};

/**
 * Takes a soldier to a stance (UnitState) with the transition animation that fits (standing to
 * lying and back; none between the others), then sets the stance. Done at once when he is in it
 * already. Made with exit code 1, so a queue clear that spares the current command spares it.
 */
class AICChangeState : public AIUnitCommand<TLManUnit> {
public:
    explicit AICChangeState(int state = 0);
    const char* getType() const override { return "AICChangeState"; }
    /// Type name, ": ", the stance's name.
    void getFullType(std::string& out) const override;
    int onEvent(int event) override;
    /// The transition animation from one stance to another (−1: none).
    static int transition(int from, int to);
    int getState() const { return m_state; }
    /// The stance; a loaded change starts again.
    void savedFields(unitsave::Fields& fields) override;

private:
    int m_state;
};

/**
 * Turns a soldier on the spot towards a point or a unit: lying at 30 degrees a second with the
 * turn animation of his side, otherwise at 500 degrees a second without one. Done at once with
 * exit code 1 when he faces it already.
 */
class AICRotateTo : public AIUnitCommand<TLManUnit> {
public:
    explicit AICRotateTo(const Vector3& point = Vector3::ZERO, float turnStep = 0.0f);
    explicit AICRotateTo(TLBaseUnit* unit);
    const char* getType() const override { return "AICRotateTo"; }
    int onEvent(int event) override;
    int update() override;
    /// The signed horizontal angle from his facing to the point (negative on his side axis' side).
    float signedAngle();
    bool isDone() const { return m_done; }
    /// The point or unit and the turn step; a loaded turn goes on.
    void savedFields(unitsave::Fields& fields) override;

private:
    Vector3 m_lookPoint;
    float m_turnStep;
    uint32_t m_lookUnit = 0;  ///< unique number; 0 none
    bool m_done = false;
};

/** Waits until the squad leader stands about or has dragged the soldier's place 8 away. */
class AICWaitLeader : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return "AICWaitLeader"; }
    int onEvent(int event) override;
    bool leaderMovedOn();
    /// Nothing of its own; a loaded wait starts again.
    void savedFields(unitsave::Fields& fields) override;

private:
    Vector3 m_point{0.0f, 0.0f, 0.0f};
};

/** Gives the squad its new move point (and its formation a new layout); takes two updates. */
class AICSelectLeaderByPos : public AIUnitCommand<TLManUnit> {
public:
    explicit AICSelectLeaderByPos(const Vector3& point = Vector3::ZERO) : m_point(point) {}
    const char* getType() const override { return "AICSelectLeaderByPos"; }
    int update() override;
    /// The move point and whether it was given.
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
    const Vector3& getPoint() const { return m_point; }
    bool isDone() const { return m_done; }

private:
    Vector3 m_point;
    bool m_done = false;
};

/** The aimless dash of a panicking or burning soldier; never ends by itself. */
class AICPanic : public AIUnitCommand<TLManUnit> {
public:
    explicit AICPanic(bool burning = false) : m_burning(burning) {}
    const char* getType() const override { return "AICPanic"; }
    int onEvent(int) override { return CmdResultRunning; }
    int update() override;
    /// Whether he burns; a loaded dash goes on.
    void savedFields(unitsave::Fields& fields) override;

private:
    void planDash();
    bool m_burning;
};

/**
 * Standing about: the soldier looks around now and then and plays his idle animation once; the
 * soldier's own update queues the next one (or follows his leader), which makes the idle loop.
 * While every living man of the squad stands about the squad carries UF_NO_TASKS (with
 * UF_ROOT_ONLY); removing the command clears them. With follow-leader it ends as soon as the
 * leader is another soldier who walks.
 */
class AICStayAtPlace : public AIUnitCommand<TLManUnit> {
public:
    explicit AICStayAtPlace(const Vector3& point = Vector3::ZERO, bool flag = true, bool followLeader = true)
        : m_point(point), m_flag(flag), m_followLeader(followLeader)
    {
    }
    const char* getType() const override { return "AICStayAtPlace"; }
    int onEvent(int event) override;
    int update() override;
    const Vector3& getPoint() const { return m_point; }
    /// The place and whether he follows his leader; a loaded stand starts its look round again.
    void savedFields(unitsave::Fields& fields) override;

private:
    Vector3 m_point;
    bool m_flag;
    bool m_followLeader;
};

/**
 * The fall of a dead soldier by what killed him: bullet (0), blast (1, he is thrown while the
 * animation plays), gas (2), fire (3, he may run burning first). Its end marks him
 * UF_DEAD_AND_FALLED.
 */
class AICFlyOrDie : public AIUnitCommand<TLManUnit> {
public:
    explicit AICFlyOrDie(int kind = 0) : m_kind(kind) {}
    const char* getType() const override { return "AICFlyOrDie"; }
    int onEvent(int event) override;
    int update() override;
    /// The flight step of a blast: never finishes.
    bool flightStep();
    bool clearSelection();
    /// The death animation for the kind (standing or running variant as his last move was).
    static int deathAnimation(const TLManUnit& man, int kind);
    int getKind() const { return m_kind; }
    /// What killed him; a loaded fall starts again.
    void savedFields(unitsave::Fields& fields) override;

private:
    int m_kind;
    std::unique_ptr<UnitEffect> m_fire;
    Vector3 m_flight{0.0f, 0.0f, 0.0f};
};

/** Puts the gas mask on or takes it off: UF_GAS_MASK at once, the mask shown after the animation's delay. */
class AICSoldierGasMask : public AIUnitCommand<TLManUnit> {
public:
    explicit AICSoldierGasMask(bool on = true) : m_on(on) {}
    const char* getType() const override { return "AICUseGasMask"; }
    int onEvent(int event) override;
    bool switchMask();
    /// On or off; a loaded change starts again.
    void savedFields(unitsave::Fields& fields) override;

private:
    bool m_on;
};

/** The officer's look through his binoculars: the squad sees 1.5 times as far while it runs. */
class AICOfficerBinocular : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return "AICOfficerBinocular"; }
    int onEvent(int event) override;
    /// Nothing of its own; a loaded look starts again.
    void savedFields(unitsave::Fields& fields) override;
};

/** A knock-out by an attacker (nothing in the game makes one). Refused without an attacker. */
class AICKnockOut : public AIUnitCommand<TLManUnit> {
public:
    explicit AICKnockOut(TLBaseUnit* attacker = nullptr);
    const char* getType() const override { return "AICKnockOut"; }
    int onEvent(int event) override;
    bool knockOut();
    /// The attacker; a loaded knock-out starts again.
    void savedFields(unitsave::Fields& fields) override;

private:
    uint32_t m_attacker = 0;
};

/** Plays every animation kind standing for 300 steps each and logs each (nothing in the game makes one). */
class AICAnimationDemo : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return "AICAnimationDemo"; }
    int onEvent(int event) override;
    /// Nothing of its own; a loaded demo starts again.
    void savedFields(unitsave::Fields& fields) override;
    bool wait(int) { return false; }
    bool logAnimation(int type, int);
};

/** Digging in: lie down, then the entrenching animations (nothing in the game makes one). */
class AICDigIn : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return ""; }
    int onEvent(int event) override;
    /// Nothing of its own; loaded, the digging starts again.
    void savedFields(unitsave::Fields& fields) override;
};

/** Lets the current animation play to its end (nothing in the game makes one). */
class AICFinishAnimation : public AIUnitCommand<TLManUnit> {
public:
    const char* getType() const override { return "AICFinishAnimation"; }
    int onEvent(int event) override;
    int update() override;
};

/** Points where soldiers stand, kept 20 apart (nothing in the game uses them). */
class ReservedStandPoints {
public:
    void add(const Vector3& point) { m_points.push_back(point); }
    void remove(const Vector3& point);
    bool isTaken(const Vector3& point) const;
    /// A free point around the centre (99 tries on a growing spiral of random directions); zero when none.
    Vector3 findFree(const Vector3& centre) const;

private:
    std::vector<Vector3> m_points;
};

}  // namespace AISoldierCommands
