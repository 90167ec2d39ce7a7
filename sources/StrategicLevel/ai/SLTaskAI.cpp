/** @file SLTaskAI.cpp The save of the AI's task records. */
#include "StrategicLevel/ai/SLTaskAI.h"

#include "core/attr/VariableValueProvider.h"
#include "core/diag/LogStream.h"

void BindTaskAIAttributes(SLTaskAI& task, const AttrHolder& node, bool loading)
{
    if (!node) return;
    const bool bound = Attr::bindVariable(node, "Name", &task.name, loading) && Attr::bindVariable(node, "Type", &task.type, loading) &&
                       Attr::bindVariable(node, "Priority", &task.priority, loading) && Attr::bindVariable(node, "Day", &task.day, loading);
    if (!bound) OCC::LogStream::writeLine("WARNING", "SLTaskAI::bindAttributes: a field of the task \"" + task.name + "\" has the wrong type");
    // The tree keeps copies, never pointers into the record.
    for (const char* key : {"Name", "Type", "Priority", "Day"})
        if (const Attr::AttributePtr& attr = node.getAttribute(key)) attr->makeValueLocal();
}
