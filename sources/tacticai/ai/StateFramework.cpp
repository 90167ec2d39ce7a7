/** @file StateFramework.cpp Named objects and the container of the root state attribute. */
#include "tacticai/ai/StateFramework.h"

#include "core/text/StringUtils.h"

StatebleObject::StatebleObject()
    : m_name(MakeUniqueName(-1))
{
}

StatebleObjectContainer::StatebleObjectContainer()
    : m_rootStates(Attr::createAttribute(Attr::TYPE_OBJECT, "RootStates"))
{
}

StatebleObjectContainer::~StatebleObjectContainer()
{
    // The root attribute goes first (it lives on while someone else holds it), then the table and the ids.
    m_rootStates = nullptr;
    m_byName.clear();
    m_ids.clear();
}

void StatebleObjectContainer::addId(int id)
{
    m_ids.insert(id);
}
