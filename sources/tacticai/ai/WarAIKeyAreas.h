/** @file WarAIKeyAreas.h The checks and actions of the key-area listeners and the command that runs them. */
#pragma once

#include "engine/command/AbstractCommand.h"

#include <memory>
#include <string>

class AbstractCommand;
class WarAIKeyArea;

/**
 * A check or action on one key area for one player, run as one step of a listener program.
 * The call answers true when it is done (a check: when it holds). An object made by name (create)
 * is unarmed: it names no area and its call answers false and does nothing.
 *
 * The area is held by name and found again among the battle's key points at every call, so a
 * function never reaches an area that is gone (it then answers false).
 */
class WarAIKeyAreaFunction {
public:
    WarAIKeyAreaFunction() = default;
    WarAIKeyAreaFunction(const WarAIKeyArea* area, int player, int value);
    virtual ~WarAIKeyAreaFunction() = default;

    bool operator()() { return armed ? call() : false; }

    /// An unarmed function of that short name ("CheckKeyAreaEx" ...); null for an unknown name.
    static std::unique_ptr<WarAIKeyAreaFunction> create(const std::string& name);

    bool armed = false;
    std::string areaName;  ///< the key area
    int player = -1;
    int value = 0;

protected:
    virtual bool call() = 0;
    /// The area of that name among the battle's key points, or null.
    const WarAIKeyArea* findArea() const;
};

namespace CheckKeyAreaStartCapturingCallFunctionNamespace {
/// Holds once the player has started taking the area.
class CheckKeyAreaStartCapturing : public WarAIKeyAreaFunction {
public:
    using WarAIKeyAreaFunction::WarAIKeyAreaFunction;

protected:
    bool call() override;
};
}  // namespace CheckKeyAreaStartCapturingCallFunctionNamespace

namespace CheckKeyAreaExCallFunctionNamespace {
/// Holds while the area's ownership by the player is `value` (1 owned, 0 not owned).
class CheckKeyAreaEx : public WarAIKeyAreaFunction {
public:
    using WarAIKeyAreaFunction::WarAIKeyAreaFunction;

protected:
    bool call() override;
};
}  // namespace CheckKeyAreaExCallFunctionNamespace

namespace CaptureAreaCallFunctionNamespace {
/// The player's squads in the area are capturing it.
class CaptureArea : public WarAIKeyAreaFunction {
public:
    using WarAIKeyAreaFunction::WarAIKeyAreaFunction;

protected:
    bool call() override;
};
}  // namespace CaptureAreaCallFunctionNamespace

namespace DefendAreaCallFunctionNamespace {
/// Half of the player's squads in the area (the first, rounded up) stay as its defenders.
class DefendArea : public WarAIKeyAreaFunction {
public:
    using WarAIKeyAreaFunction::WarAIKeyAreaFunction;

protected:
    bool call() override;
};
}  // namespace DefendAreaCallFunctionNamespace

namespace GetAreaBackCallFunctionNamespace {
/// Runs the player's war AI getAreaBack for the area.
class GetAreaBack : public WarAIKeyAreaFunction {
public:
    using WarAIKeyAreaFunction::WarAIKeyAreaFunction;

protected:
    bool call() override;
};
}  // namespace GetAreaBackCallFunctionNamespace

/**
 * Calls a member of a function object on every update; finished when flags bit 1 is clear or the
 * call answered true. With flags bit 2 the command owns the object and deletes it when it leaves
 * its queue (or is deleted unqueued).
 */
template <class F, class R>
class CmdCallFunctionGeneral0Ret : public AbstractCommand {
public:
    using Member = R (F::*)();
    static constexpr int KEEP_RUNNING = 1;
    static constexpr int OWNS_FUNCTION = 2;

    CmdCallFunctionGeneral0Ret(Member member, F* function, int flags) : function(function), flags(flags), member(member) {}
    ~CmdCallFunctionGeneral0Ret() override { release(); }
    const char* getType() const override { return "CmdCallFunctionGeneral0Ret"; }
    int onEvent(int event) override
    {
        if (event == CmdEventRemoving) release();
        return CmdResultRunning;
    }
    int update() override
    {
        const bool done = function && member ? static_cast<bool>((function->*member)()) : false;
        return (!(flags & KEEP_RUNNING) || done) ? 1 : 0;
    }

    F* function = nullptr;
    int flags = 0;
    Member member = nullptr;

private:
    void release()
    {
        if (flags & OWNS_FUNCTION) delete function;
        if (flags & OWNS_FUNCTION) function = nullptr;
        flags &= ~OWNS_FUNCTION;
    }
};

/// The queue names of a key area's two listeners.
std::string startCapturingListenerName(const WarAIKeyArea& area);
std::string capturingListenerName(const WarAIKeyArea& area);
/// The listener program that, once the player takes the area, flags its squads there as capturing.
AbstractCommand* makeStartCapturingProgram(const WarAIKeyArea& area, int player);
/// The listener program that, once the player owns the area, makes half its squads there defenders.
AbstractCommand* makeCapturingProgram(const WarAIKeyArea& area, int player);
