/** @file SLPersonSC.cpp The person's script objects and their methods, each looking its person up by id. */
#include "StrategicLevel/players/persons/SLPersonSC.h"

#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

SLPersonSC::SLPersonSC()
{
    registerMethod("get_id", this, &SLPersonSC::get_id);
    registerMethod("get_name", this, &SLPersonSC::get_name);
    registerMethod("get_player_id", this, &SLPersonSC::get_player_id);
    registerMethod("in_game", this, &SLPersonSC::in_game);
    registerMethod("is_dead", this, &SLPersonSC::is_dead);
}

SLPersonSC::~SLPersonSC() = default;

LuaPlus::LuaObject SLPersonSC::objectOf(SLPerson* person)
{
    if (!person) return createObject(nullptr);
    std::unique_ptr<Handle>& handle = m_handles[person->getId()];
    if (!handle) handle = std::make_unique<Handle>(Handle{person->getId()});
    return createObject(handle.get());
}

SLPerson* SLPersonSC::personOf(const LuaPlus::LuaObject& self) const
{
    if (self.isNil()) return nullptr;
    const void* pointer = ScriptMgr::getObjectPtr(self);
    for (const auto& [id, handle] : m_handles) {
        if (handle.get() != pointer) continue;
        const SLPersonManager* persons = SLPersonManager::getInstance();
        return persons ? persons->getPerson(id) : nullptr;
    }
    return nullptr;
}

int SLPersonSC::get_id(LuaPlus::LuaObject self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getId() : -1;
}

std::string SLPersonSC::get_name(LuaPlus::LuaObject self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getKey() : std::string();
}

int SLPersonSC::get_player_id(LuaPlus::LuaObject self)
{
    const SLPerson* person = personOf(self);
    return person ? person->getPlayerId() : -1;
}

bool SLPersonSC::in_game(LuaPlus::LuaObject self)
{
    const SLPerson* person = personOf(self);
    return person && person->isInGame();
}

bool SLPersonSC::is_dead(LuaPlus::LuaObject self)
{
    const SLPerson* person = personOf(self);
    return person && person->isDead();
}
