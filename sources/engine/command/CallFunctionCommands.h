/** @file CallFunctionCommands.h Commands that run a function object as a step of a queue, the named function objects, a constant condition. */
#pragma once

#include "engine/command/AbstractCommand.h"
#include "engine/factory/ObjectFactory.h"

#include <map>
#include <string>
#include <vector>

/** A function object of one step: a sequence built by game code runs it through CmdCallFunctionGeneral0Ret. */
class CallFuncLocalOuter {
public:
    virtual ~CallFuncLocalOuter() = default;
    /// The step's work; true when it is done.
    virtual bool call() = 0;
};

/**
 * A named function object: made by type name (so a saved queue can make it again) or built with
 * its parameters. One that was not built with them (unarmed) does nothing and answers false.
 * Its named argument buffers go with it.
 */
class GlobalFunction : public CallFuncLocalOuter {
public:
    ~GlobalFunction() override = default;
    bool call() override { return false; }
    bool isArmed() const { return armed; }

protected:
    bool armed = false;
    std::map<std::string, std::vector<unsigned char>> arguments;
};

OBJECT_FACTORY_BASE_NAME(GlobalFunction, "class GlobalFunction");

/**
 * Calls a bool member function without arguments of an object: once (flag 1 clear), or every
 * update until it answers true (flag 1). With flag 2 the object belongs to the command and is
 * deleted when the command is removed.
 */
template <class T>
class CmdCallFunctionGeneral0Ret : public AbstractCommand {
public:
    static constexpr unsigned REPEAT_UNTIL_TRUE = 1;
    static constexpr unsigned OWNS_OBJECT = 2;
    using Function = bool (T::*)();

    CmdCallFunctionGeneral0Ret(Function function, T* target, unsigned flags) : m_function(function), m_target(target), m_flags(flags) {}
    ~CmdCallFunctionGeneral0Ret() override { release(); }
    const char* getType() const override { return "CmdCallFunctionGeneral0Ret"; }
    int onEvent(int event) override
    {
        if (event == CmdEventRemoving) release();
        return CmdResultRunning;
    }
    int update() override
    {
        const bool done = m_target && m_function && (m_target->*m_function)();
        return !(m_flags & REPEAT_UNTIL_TRUE) || done || !m_target ? 1 : 0;
    }

private:
    void release()
    {
        if (m_flags & OWNS_OBJECT) delete m_target;
        if (m_flags & OWNS_OBJECT) m_target = nullptr;
        m_flags &= ~OWNS_OBJECT;
    }

    Function m_function;
    T* m_target;
    unsigned m_flags;
};

/** A condition that is what it was made with: true finishes at once, false never finishes. */
class CmdBool : public AbstractCommand {
public:
    explicit CmdBool(bool value = false) : value(value) {}
    const char* getType() const override { return "CmdBool"; }
    int update() override { return value ? 1 : 0; }
    bool value;
};
