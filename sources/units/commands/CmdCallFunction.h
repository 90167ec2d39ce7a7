/** @file CmdCallFunction.h Commands that run a member function as one step of a queue. */
#pragma once

#include "units/commands/AICommand.h"

#include <tuple>
#include <utility>

/**
 * Calls a bool member function of an AI command with stored arguments on every update until
 * it answers true. The object is borrowed (usually the command that queued this one, which
 * outlives its sub-queue).
 */
template <class T, class... Args>
class CmdCallFunctionN : public AICommand {
public:
    using Function = bool (T::*)(Args...);
    CmdCallFunctionN(Function function, T* object, Args... args)
        : m_function(function), m_object(object), m_args(std::move(args)...)
    {
    }
    const char* getType() const override
    {
        static const char* const names[] = {"CmdCallFunction0", "CmdCallFunction1", "CmdCallFunction2"};
        return names[sizeof...(Args) < 3 ? sizeof...(Args) : 2];
    }
    int update() override
    {
        if (!m_object || !m_function) return 1;
        return std::apply([this](auto&... a) { return (m_object->*m_function)(a...); }, m_args) ? 1 : 0;
    }

private:
    Function m_function;
    T* m_object;
    std::tuple<Args...> m_args;
};

template <class T>
using CmdCallFunction0 = CmdCallFunctionN<T>;
template <class T, class A>
using CmdCallFunction1 = CmdCallFunctionN<T, A>;
template <class T, class A, class B>
using CmdCallFunction2 = CmdCallFunctionN<T, A, B>;

/**
 * Calls a member function of any object once (with an argument for General1) and finishes.
 * With the ownership bit the object belongs to the command and is deleted when it is removed.
 */
template <class T, class R, class... Args>
class CmdCallFunctionGeneralN : public AICommand {
public:
    static constexpr unsigned OWNS_OBJECT = 2;
    using Function = R (T::*)(Args...);
    CmdCallFunctionGeneralN(Function function, T* object, Args... args)
        : m_function(function), m_object(object), m_args(std::move(args)...)
    {
    }
    ~CmdCallFunctionGeneralN() override { release(); }
    const char* getType() const override
    {
        return sizeof...(Args) == 0 ? "CmdCallFunctionGeneral0" : "CmdCallFunctionGeneral1";
    }
    int onEvent(int event) override
    {
        if (event == CmdEventRemoving) release();
        return CmdResultRunning;
    }
    int update() override
    {
        if (m_object && m_function) std::apply([this](auto&... a) { (m_object->*m_function)(a...); }, m_args);
        return 1;
    }
    void setOwnsObject(bool owns) { m_ownership = owns ? OWNS_OBJECT : 0; }

private:
    void release()
    {
        if (m_ownership & OWNS_OBJECT) delete m_object;
        if (m_ownership & OWNS_OBJECT) m_object = nullptr;
        m_ownership = 0;
    }

    Function m_function;
    T* m_object;
    std::tuple<Args...> m_args;
    unsigned m_ownership = 0;
};

template <class T, class R>
using CmdCallFunctionGeneral0 = CmdCallFunctionGeneralN<T, R>;
template <class T, class R, class A>
using CmdCallFunctionGeneral1 = CmdCallFunctionGeneralN<T, R, A>;

/**
 * What a saved call-function step becomes when a save is loaded: the function and the object it
 * was bound to cannot be written into a save, so the step does nothing and ends at its first
 * update. The command that queued it carries on without the call (the loaded moves and attacks
 * drop such steps and queue their own). Kind: 0..2 for CmdCallFunction0..2, 3 and 4 for
 * CmdCallFunctionGeneral0 and 1.
 */
template <int Kind>
class CmdLoadedCall : public AICommand {
public:
    const char* getType() const override
    {
        static const char* const names[] = {"CmdCallFunction0", "CmdCallFunction1", "CmdCallFunction2",
                                            "CmdCallFunctionGeneral0", "CmdCallFunctionGeneral1"};
        return names[Kind];
    }
    int update() override { return 1; }
};
