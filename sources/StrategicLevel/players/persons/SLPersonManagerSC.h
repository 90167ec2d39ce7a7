/** @file SLPersonManagerSC.h The person manager in Lua: the global "SLPersMan" through which scripts find and pick persons. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <memory>
#include <string>

class SLPersonManager;
class SLPersonSC;

/**
 * Binds the person manager to Lua; the manager's script object is the global "SLPersMan", whose
 * methods (colon syntax) find persons by id, key and selection, remove and kill them, and pick a
 * person that may be hired now. A missing person gives nil. Persons cross as objects of the person
 * script class, which this class owns.
 *
 * Lifecycle: made by the person manager, which publishes its object; removes its globals when it goes.
 */
class SLPersonManagerSC : public ScriptMgr::ScriptClass<SLPersonManager>, public OCC::Singleton<SLPersonManagerSC> {
public:
    /// Publishes the manager's script object as "SLPersMan".
    explicit SLPersonManagerSC(SLPersonManager& manager);
    /// The script class of the manager when a script manager runs; none otherwise (a headless manager has no Lua).
    static std::unique_ptr<SLPersonManagerSC> createFor(SLPersonManager& manager);
    /// "SLPersMan" becomes nil.
    ~SLPersonManagerSC() override;

    SLPersonSC& getPersonClass() const { return *m_personClass; }
    /// The person may be hired today: the age and appearance rules hold while a quest manager runs outside the tutorial.
    static bool isAvailableForHireToday(const SLPersonManager& persons, int id);

    LuaPlus::LuaObject get_person(LuaPlus::LuaObject self, int id);
    LuaPlus::LuaObject get_person_by_name(LuaPlus::LuaObject self, std::string key);
    LuaPlus::LuaObject get_selected_person(LuaPlus::LuaObject self);
    void remove_person_by_id(LuaPlus::LuaObject self, int id);
    void remove_all(LuaPlus::LuaObject self);
    void reinit_manager(LuaPlus::LuaObject self, LuaPlus::LuaObject ignored);
    void kill_person(LuaPlus::LuaObject self, std::string key);
    /**
     * The key of a person that may be hired now: the first of the preferred keys ("A|B") that may
     * be, else one chosen at random (the session's random numbers) among every such person of the
     * faction and profession (an empty one matches all); "" when there is none.
     */
    std::string get_person_name_for_hire(LuaPlus::LuaObject self, std::string profession, std::string faction,
                                         std::string preferred);

private:
    std::unique_ptr<SLPersonSC> m_personClass;
};
