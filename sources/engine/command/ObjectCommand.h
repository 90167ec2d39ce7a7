/** @file ObjectCommand.h Commands and queues bound to an object of one class: a unit, a strategic player, a person. */
#pragma once

#include "engine/command/AbstractCommand.h"

/**
 * A command acting on one object of class T: the object of the queue that holds it (a unit's
 * own queues have the unit as their object, a command's sub-queue the command's unit), so a
 * command built without an object drives whatever unit's queue receives it.
 */
template <class T>
class ObjectCommand : public AbstractCommand {
public:
    /// The driven object, or null before the command is queued.
    T* getObject() const { return static_cast<T*>(object); }
};

/** A queue whose object is a T. */
template <class T>
class ObjectCmdQueue : public AbstractCmdQueue {
public:
    explicit ObjectCmdQueue(AbstractCommand* owner = nullptr, T* context = nullptr) : AbstractCmdQueue(owner)
    {
        if (context) object = context;
    }
    T* getObject() const { return static_cast<T*>(object); }
};
