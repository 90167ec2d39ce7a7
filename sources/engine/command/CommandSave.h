/** @file CommandSave.h Restoring whole command trees from saves and other outside data. */
#pragma once

#include "engine/command/AbstractCommand.h"

/**
 * Loads the queue saved in attr (the object a queue's save was given) into
 * queue, but only after checking the whole tree: every child of the expected
 * type, commands numbered 0..n-1, flag chunks whole, nesting and size
 * bounded. A damaged tree writes one "ERROR" naming the command type and
 * where it sits, leaves the queue empty and returns false; nothing of it is
 * half loaded. A command of a type this build does not know is left out with
 * a "WARNING" naming it, and the others load.
 */
bool LoadCommandTree(const AttrHolder& attr, AbstractCmdQueue& queue);
