/** @file SLDiplomacyManager.cpp The players' diplomacies, their days and saves, and the local player's answer global. */
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"

#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/DiplomacyLua.h"
#include "StrategicLevel/diplomacy/SLDiplomacySC.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "core/config/CVar.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <lua.hpp>

#include <algorithm>
#include <limits>

namespace {

const char kReplyGlobal[] = "sl_diplomacy_reply_on_offer";

int replyOnOfferBody(lua_State* L, void*)
{
    const double id = ScriptMgr::detail::argNumber(L, 1);
    const bool useOutgoing = ScriptMgr::detail::argBoolean(L, 2);
    const bool consent = ScriptMgr::detail::argBoolean(L, 3);
    const double serial = lua_gettop(L) >= 4 ? ScriptMgr::detail::argNumber(L, 4) : 0.0;
    // The numbers come from a script: one that no player id or question number can be (too large,
    // not finite) names no question, and the answer goes nowhere rather than to a wrapped-round id.
    const bool idFits = id > double(std::numeric_limits<int>::min()) - 1.0 && id < double(std::numeric_limits<int>::max()) + 1.0;
    const bool serialFits = serial <= double(std::numeric_limits<unsigned>::max());
    if (!idFits || !serialFits) return 0;
    const int player = int(id);
    const SLDiplomacyManager* manager = SLDiplomacyManager::getInstance();
    if (SLDiplomacy* diplomacy = manager ? manager->getDiplomacy(player) : nullptr)
        diplomacy->processMyPlayerReply(consent, useOutgoing, serial > 0 ? unsigned(serial) : 0u);
    return 0;
}

int replyOnOffer(lua_State* L) { return ScriptMgr::guardedCall(L, replyOnOfferBody, nullptr); }

const char* const kReplyGlobals[] = {kReplyGlobal};
const sldiplomacy::LuaGlobalBody kReplyBodies[] = {replyOnOffer};

/// The callee of the player method get_diplomacy: it outlives every binding, and finds the
/// diplomacy's script class and manager at call time, so the method answers nil once they are gone.
struct PlayerDiplomacyMethod {
    LuaPlus::LuaObject get(LuaPlus::LuaObject player) { return SLDiplomacySC::diplomacyOfPlayer(player); }
} s_playerDiplomacyMethod;

void forgetScriptObject(const SLDiplomacy* diplomacy)
{
    if (SLDiplomacySC* binding = SLDiplomacySC::getInstance()) binding->forget(diplomacy);
}

}  // namespace

SLDiplomacyManager::SLDiplomacyManager()
{
    SLDiplomacyFace::install(this);
    // Without it a person's attack declared no war: the attack then found its target at peace and never began.
    SLWarDiplomacyFace::install(this);
    registerLuaGlobal();
    // Scripts reach diplomacies only where there are scripts, like the players themselves.
    const ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    if (!SLDiplomacySC::getInstance()) m_ownScriptClass = std::make_unique<SLDiplomacySC>();
    // The players' binding lives as long as the players manager; a later manager must not add the method twice.
    if (CStrategicPlayerSC* players = CStrategicPlayerSC::getInstance()) {
        const auto& names = players->getMethodNames();
        if (std::find(names.begin(), names.end(), "get_diplomacy") == names.end())
            players->registerMethod("get_diplomacy", &s_playerDiplomacyMethod, &PlayerDiplomacyMethod::get);
    }
}

SLDiplomacyManager::~SLDiplomacyManager()
{
    if (&SLDiplomacyFace::get() == this) SLDiplomacyFace::install(nullptr);
    if (&SLWarDiplomacyFace::get() == this) SLWarDiplomacyFace::install(nullptr);
    removeLuaGlobal();
    for (const auto& diplomacy : m_diplomacies)
        if (diplomacy) forgetScriptObject(diplomacy.get());
    m_diplomacies.clear();
    m_ownScriptClass.reset();
}

void SLDiplomacyManager::registerLuaGlobal() { m_globalRegistered = sldiplomacy::RegisterLuaGlobals(kReplyGlobals, kReplyBodies, 1); }

void SLDiplomacyManager::removeLuaGlobal()
{
    if (m_globalRegistered) sldiplomacy::RemoveLuaGlobals(kReplyGlobals, 1);
    m_globalRegistered = false;
}

SLDiplomacy* SLDiplomacyManager::getDiplomacy(int playerId) const
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* player = players ? players->getPlayer(playerId) : nullptr;
    if (!player) return nullptr;
    if (m_diplomacies.size() < size_t(players->getPlayerCount())) m_diplomacies.resize(size_t(players->getPlayerCount()));
    std::unique_ptr<SLDiplomacy>& slot = m_diplomacies[size_t(playerId)];
    if (!slot || slot->getOwner() != player) {
        if (slot) forgetScriptObject(slot.get());
        slot = std::make_unique<SLDiplomacy>(player);
    }
    return slot.get();
}

void SLDiplomacyManager::dailyUpdate(int playerId)
{
    SLDiplomacy* diplomacy = getDiplomacy(playerId);
    if (!diplomacy) return;
    const int day = SLDiplomacyWorldFace::get().dayNumber();
    diplomacy->dailyUpdate(day);
    const SLPlayer* player = diplomacy->getOwner();
    if (!m_runsInitiatives || !player->isAlive() || player->isRebel() || player->isNeutral() || !player->isAIControlled()) return;
    const int period = int(slcvars::PositiveValue(slcvars::sl_foreignPolicyUpdatePeriod, 30.0f));
    if (period > 0 && (day + player->MonthRndShift) % period == 0) diplomacy->updateAI(otNoOffer);
}

void SLDiplomacyManager::prepare(int playerId)
{
    if (SLDiplomacy* diplomacy = getDiplomacy(playerId)) diplomacy->resizeTradeAgreements();
}

float SLDiplomacyManager::rating(float armyStrength, float weeklyIndustry, float progress, int population, float dissent) const
{
    if (const SLWorldPolicy* world = SLWorldPolicy::getInstance()) return world->computePower(armyStrength, weeklyIndustry, progress, population, dissent);
    return armyStrength + 1.0f;
}

void SLDiplomacyManager::store(int playerId, const AttrHolder& playerNode) const
{
    if (const SLDiplomacy* diplomacy = getDiplomacy(playerId)) diplomacy->store(playerNode);
}

bool SLDiplomacyManager::load(int playerId, const AttrHolder& playerNode)
{
    SLDiplomacy* diplomacy = getDiplomacy(playerId);
    return diplomacy && diplomacy->load(playerNode);
}

void SLDiplomacyManager::onCityCaptured(int cityId, int previousOwner, int captor)
{
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* taker = players ? players->getPlayer(captor) : nullptr;
    if (!taker || taker->isRebel() || taker->isNeutral()) return;
    for (int id = 0; id < players->getPlayerCount(); ++id)
        if (SLDiplomacy* diplomacy = getDiplomacy(id)) diplomacy->onCityCaptured(cityId, previousOwner, captor);
}

float SLDiplomacyManager::tradeAgreementPercent(int playerId, int partnerId) const
{
    const SLDiplomacy* diplomacy = getDiplomacy(playerId);
    return diplomacy ? diplomacy->getTradeAgreementPercent(partnerId) : 0.0f;
}

void SLDiplomacyManager::setMutualRelationType(int a, int b, int type, float valueChange)
{
    if (CRelationsManager* relations = CRelationsManager::getInstance()) relations->setMutualRelationType(a, b, type, valueChange);
}

void SLDiplomacyManager::declareWar(int playerId, int targetId, bool)
{
    // The same declaration with or without the diplomacy window's offer: a war takes no terms from it.
    if (SLDiplomacy* diplomacy = getDiplomacy(playerId)) diplomacy->declareWar(targetId);
}
