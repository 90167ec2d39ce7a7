/** @file SLTaskAI.h The save of the AI's task records. */
#pragma once

#include "StrategicLevel/players/faces/CommandFaces.h"
#include "core/attr/Attr.h"

/**
 * Binds a task record's "Name" (string), "Type", "Priority" and "Day" (integers) to attributes of
 * node, each created with its default when missing: loading copies the stored values into the
 * record (a missing one gives the empty name or 0); storing leaves copies of the fields in the
 * tree, which may then outlive the record. Loaded values are kept as they are: a type without a
 * default priority keeps the saved priority.
 */
void BindTaskAIAttributes(SLTaskAI& task, const AttrHolder& node, bool loading);
