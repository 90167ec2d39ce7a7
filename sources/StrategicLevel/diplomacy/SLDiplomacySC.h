/** @file SLDiplomacySC.h The script class through which scripts drive one player's diplomacy. */
#pragma once

#include "StrategicLevel/diplomacy/SLDiplomacy.h"
#include "StrategicLevel/players/script/SLScriptHandles.h"
#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"

#include <string>

/**
 * Makes the Lua object of a player's SLDiplomacy (what the player method get_diplomacy answers) and
 * answers its methods: the computer's thinking and initiatives, pacts and war declarations,
 * blockings, trade-agreement percents and forced alliances.
 *
 * A nation argument is a player's name key; a key that names no player makes the method do nothing
 * (and answer false where it answers). A player id argument is passed on to the diplomacy, which
 * checks it. A method called on an object that holds no diplomacy does nothing and answers false
 * or 0 (nil where it answers nothing). An object holds a handle, not the diplomacy: the diplomacy
 * manager forgets its diplomacies when it replaces one or dies, so a script that kept one gets
 * those neutral answers instead of reaching freed memory.
 *
 * The diplomacy manager makes it when none exists and registers get_diplomacy on the players'
 * script class. Owns: its bindings and the handles of the diplomacies it showed. Main thread only.
 */
class SLDiplomacySC : public ScriptMgr::ScriptClass<SLDiplomacy>, public OCC::Singleton<SLDiplomacySC> {
public:
    SLDiplomacySC();

    /// The diplomacy's script object; nil for null.
    LuaPlus::LuaObject createObject(SLDiplomacy* diplomacy);
    /// The diplomacy goes: the script objects made for it stop reaching it.
    void forget(const SLDiplomacy* diplomacy) { m_handles.forget(diplomacy); }

    void updateAI(LuaPlus::LuaObject self, std::string offerType);
    void warDeclarationInitiative(LuaPlus::LuaObject self, std::string nation);
    void allianceBreakupInitiative(LuaPlus::LuaObject self, std::string nation);
    void allianceInitiative(LuaPlus::LuaObject self, std::string nation);
    void peaceInitiative(LuaPlus::LuaObject self, std::string nation);
    bool breakupAlliance(LuaPlus::LuaObject self, std::string nation);
    void breakupAllianceWithAll(LuaPlus::LuaObject self);
    bool signPeacePact(LuaPlus::LuaObject self, std::string nation);
    bool signPeacePactDontAskAllies(LuaPlus::LuaObject self, std::string nation);
    bool declareWar(LuaPlus::LuaObject self, std::string nation);
    void declareWarAll(LuaPlus::LuaObject self);
    /// Reads the date text ("%d.%d.%d", day first) even when days count: a counted blocking ignores it.
    void addBlocking(LuaPlus::LuaObject self, double playerId, std::string offerType, double days, std::string date);
    void removeBlocking(LuaPlus::LuaObject self, double playerId, std::string offerType);
    float getTradeAgreementPercent(LuaPlus::LuaObject self, double playerId);
    bool setTradeAgreementPercent(LuaPlus::LuaObject self, double playerId, float percent);
    void forceAlliance(LuaPlus::LuaObject self, double playerId);

    /// The player method get_diplomacy: the player's diplomacy object, nil without one.
    static LuaPlus::LuaObject diplomacyOfPlayer(LuaPlus::LuaObject player);

private:
    SLDiplomacy* diplomacy(const LuaPlus::LuaObject& self) const;
    static constexpr int kNoNumber = -2147483647 - 1;
    /// The number truncated towards zero; kNoNumber when it does not fit an int.
    static int truncated(double value);
    /// Runs `act` on the object's diplomacy and the nation's player id; false (nothing done) without either.
    bool onNation(const LuaPlus::LuaObject& self, const std::string& nation, bool (*act)(SLDiplomacy&, int)) const;

    slscript::ScriptHandles<SLDiplomacy> m_handles;
};
