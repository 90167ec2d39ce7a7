/** @file CStrategicPlayerSC.cpp The strategic player's script objects and its own script methods. */
#include "StrategicLevel/players/CStrategicPlayerSC.h"

#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/script/CStrategicPlayerHoldingsSC.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/science/SLScienceSC.h"
#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"

namespace {

/// The factor index of a script name; ftInvalid (reported) for a name outside the fifteen.
int playerFactorIndex(const char* method, const std::string& name)
{
    // The method name is passed in only so that the warning tells which script call used the wrong
    // name. The result may be ftInvalid, so a caller has to test for it before using it as an
    // index into the factors.
    const int index = SLFactors::typeFromName(name);
    if (index == ftInvalid) OCC::LogStream::writeLine("WARNING", std::string("CStrategicPlayerSC::") + method + ": \"" + name + "\" is no factor name");
    return index;
}

// Without a script manager this gives a default-made LuaObject, not a table.
LuaPlus::LuaObject playerNewTable()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    return scripts ? scripts->createTableObject() : LuaPlus::LuaObject();
}

}  // namespace

// The groups are registered once, here, on this object. The holdings group is written in another
// class but registered on this one too, so its methods answer on the same Lua objects as those
// below.
CStrategicPlayerSC::CStrategicPlayerSC()
{
    registerIdentityMethods();
    registerBudgetMethods();
    registerFactorMethods();
    registerWarAIMethods();
    CStrategicPlayerHoldingsSC::registerOn(*this);
}

CStrategicPlayerSC::~CStrategicPlayerSC() = default;

void CStrategicPlayerSC::registerIdentityMethods()
{
    // The quoted names are what scripts call, so renaming a C++ method leaves scripts working only
    // while its string stays as it is. The same holds for the other groups.
    registerMethod("get_id", this, &CStrategicPlayerSC::get_id);
    registerMethod("get_nation", this, &CStrategicPlayerSC::get_nation);
    registerMethod("get_nation_w", this, &CStrategicPlayerSC::get_nation_w);
    registerMethod("is_live", this, &CStrategicPlayerSC::is_live);
    registerMethod("is_enemy", this, &CStrategicPlayerSC::is_enemy);
    registerMethod("is_ally", this, &CStrategicPlayerSC::is_ally);
    registerMethod("is_peace", this, &CStrategicPlayerSC::is_peace);
    registerMethod("make_dead", this, &CStrategicPlayerSC::make_dead);
    registerMethod("is_my_player", this, &CStrategicPlayerSC::is_my_player);
    registerMethod("process_captives", this, &CStrategicPlayerSC::process_captives);
    registerMethod("in_war", this, &CStrategicPlayerSC::in_war);
}

void CStrategicPlayerSC::registerBudgetMethods()
{
    // Industry and education each come in two forms for adding: the plain one works on the whole
    // budget (biAll), the one ending in "_ex" on the budget item that the script names.
    registerMethod("get_resources", this, &CStrategicPlayerSC::get_resources);
    registerMethod("add_resources", this, &CStrategicPlayerSC::add_resources);
    registerMethod("add_resource", this, &CStrategicPlayerSC::add_resource);
    registerMethod("add_education", this, &CStrategicPlayerSC::add_education);
    registerMethod("add_industry", this, &CStrategicPlayerSC::add_industry);
    registerMethod("get_industry", this, &CStrategicPlayerSC::get_industry);
    registerMethod("get_education", this, &CStrategicPlayerSC::get_education);
    registerMethod("add_industry_ex", this, &CStrategicPlayerSC::add_industry_ex);
    registerMethod("add_education_ex", this, &CStrategicPlayerSC::add_education_ex);
    registerMethod("force_science", this, &CStrategicPlayerSC::force_science);
    registerMethod("get_science", this, &CStrategicPlayerSC::get_science);
}

void CStrategicPlayerSC::registerFactorMethods()
{
    registerMethod("add_factor", this, &CStrategicPlayerSC::add_factor);
    registerMethod("get_factor", this, &CStrategicPlayerSC::get_factor);
}

void CStrategicPlayerSC::registerWarAIMethods()
{
    registerMethod("attack_weak_frontier_enemy_city", this, &CStrategicPlayerSC::attack_weak_frontier_enemy_city);
    registerMethod("update_american_landing", this, &CStrategicPlayerSC::update_american_landing);
}

// The pointer behind the Lua object is a handle made from the player's id, never the player's
// address. playerOf turns it back, and each method below starts with that call.
LuaPlus::LuaObject CStrategicPlayerSC::createObject(SLPlayer* player)
{
    if (!player) return ScriptClassBase::createObject(nullptr);
    return ScriptClassBase::createObject(m_handles.handleOf(player->getId()));
}

// Goes from object to handle, from handle to id, and from id to the player in the present manager.
// Nothing is cached between calls, so the result is good for the current call and should not be
// kept.
SLPlayer* CStrategicPlayerSC::playerOf(const LuaPlus::LuaObject& self) const
{
    if (self.isNil()) return nullptr;
    int id = -1;
    // The lookup fails for a pointer that is no handle of this class and for each handle dropped
    // by forgetPlayers. Id 0 passes, since only negative ids are refused.
    if (!m_handles.idOf(ScriptMgr::getObjectPtr(self), id) || id < 0) return nullptr;
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    return players ? players->getPlayer(id) : nullptr;
}

// Has to run before another manager's players are reached by the same ids. Otherwise an old object
// holding id 3 would quietly answer for the new player 3.
void CStrategicPlayerSC::forgetPlayers()
{
    m_handles.forgetAll();
}

// --- identity, status and relations

int CStrategicPlayerSC::get_id(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    // −1 and not 0 for an unreachable player, because playerOf accepts 0 as an id.
    return player ? player->getId() : -1;
}

std::string CStrategicPlayerSC::get_nation(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    return player ? player->getNationKey() : std::string();
}

std::wstring CStrategicPlayerSC::get_nation_w(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    return player ? player->getName() : std::wstring();
}

// False means either a dead player or one that can't be reached; get_id tells the two apart, as it
// still gives a dead player's id while the manager has that player.
bool CStrategicPlayerSC::is_live(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    return player && player->isAlive();
}

bool CStrategicPlayerSC::is_enemy(LuaPlus::LuaObject self, int other)
{
    const SLPlayer* player = playerOf(self);
    return player && player->isEnemy(other);
}

bool CStrategicPlayerSC::is_ally(LuaPlus::LuaObject self, int other)
{
    const SLPlayer* player = playerOf(self);
    return player && player->isAlly(other);
}

// An unreachable player answers false here and in is_enemy and is_ally alike, so a script can't
// conclude from "not an enemy" that there is peace.
bool CStrategicPlayerSC::is_peace(LuaPlus::LuaObject self, int other)
{
    const SLPlayer* player = playerOf(self);
    return player && player->isNeutralTo(other);
}

void CStrategicPlayerSC::make_dead(LuaPlus::LuaObject self)
{
    // A dead player dies once: its death's work (persons out of play, the defeat news) is not run again.
    SLPlayer* player = playerOf(self);
    if (player && player->isAlive()) player->makeDead();
}

bool CStrategicPlayerSC::is_my_player(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    return player && player->isMyPlayer();
}

// True as soon as one other player stands in the Opponents relation to this one; allies and
// neutrals don't count.
bool CStrategicPlayerSC::in_war(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    return player && player->hasEnemies();
}

void CStrategicPlayerSC::process_captives(LuaPlus::LuaObject self)
{
    if (SLPlayer* player = playerOf(self)) player->processCaptives();
}

// --- budget, resources and science

LuaPlus::LuaObject CStrategicPlayerSC::get_resources(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    // Stands in for a missing player's budget, so that both cases go through the same table
    // conversion and the script reads the same keys either way.
    const SLBudget empty;
    return (player ? player->getBudget() : empty).toLuaTable(playerNewTable());
}

void CStrategicPlayerSC::add_resources(LuaPlus::LuaObject self, LuaPlus::LuaObject table)
{
    if (SLPlayer* player = playerOf(self)) player->getBudget().addFromLuaTable(table);
}

void CStrategicPlayerSC::add_resource(LuaPlus::LuaObject self, std::string name, float amount)
{
    SLPlayer* player = playerOf(self);
    if (!player) return;
    // "Education" is the script's word for resScience, and the match is exact, including case.
    // Unlike a wrong factor name, an unknown resource name is passed over without a warning.
    if (name == "Industry") player->addResource(resIndustry, amount, biAll);
    else if (name == "Education") player->addResource(resScience, amount, biAll);
}

void CStrategicPlayerSC::add_education(LuaPlus::LuaObject self, float amount)
{
    SLPlayer* player = playerOf(self);
    if (!player) return;
    player->addResource(resScience, amount, biAll);
    // The main bar is told at once so that it shows the new amount. add_resource and the "_ex"
    // methods don't do this. The level may be absent, and the amount is added all the same.
    if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->updateMainBar();
}

void CStrategicPlayerSC::add_industry(LuaPlus::LuaObject self, float amount)
{
    SLPlayer* player = playerOf(self);
    if (!player) return;
    player->addResource(resIndustry, amount, biAll);
    if (CStrategicLevel* level = CStrategicLevel::getInstance()) level->updateMainBar();
}

float CStrategicPlayerSC::get_industry(LuaPlus::LuaObject self, std::string item)
{
    const SLPlayer* player = playerOf(self);
    // The item asked for is not always the one read: for a local player who is not run by the AI
    // and doesn't use budget items, SLPlayer replaces it with biAll, and the answer is the whole
    // amount.
    return player ? player->getResource(resIndustry, SLBudget::itemFromName(item)) : 0.0f;
}

float CStrategicPlayerSC::get_education(LuaPlus::LuaObject self, std::string item)
{
    const SLPlayer* player = playerOf(self);
    return player ? player->getResource(resScience, SLBudget::itemFromName(item)) : 0.0f;
}

// The item passes through the same replacement in SLPlayer as it does for reading, so an amount
// added under an item is found again by get_industry with that item's name.
void CStrategicPlayerSC::add_industry_ex(LuaPlus::LuaObject self, float amount, std::string item)
{
    if (SLPlayer* player = playerOf(self)) player->addResource(resIndustry, amount, SLBudget::itemFromName(item));
}

void CStrategicPlayerSC::add_education_ex(LuaPlus::LuaObject self, float amount, std::string item)
{
    if (SLPlayer* player = playerOf(self)) player->addResource(resScience, amount, SLBudget::itemFromName(item));
}

void CStrategicPlayerSC::force_science(LuaPlus::LuaObject self, float value)
{
    const SLPlayer* player = playerOf(self);
    // The value is stored unchecked and stays until it is set again. Without a player or its
    // science nothing is written.
    if (SLScience* science = player ? SLSciences::scienceOf(player->getId()) : nullptr) science->DebugForceK = value;
}

LuaPlus::LuaObject CStrategicPlayerSC::get_science(LuaPlus::LuaObject self)
{
    const SLPlayer* player = playerOf(self);
    SLScienceSC* sciences = SLScienceSC::getInstance();
    // A missing player and a player without a science both end as a null science here.
    SLScience* science = player ? SLSciences::scienceOf(player->getId()) : nullptr;
    // The science script class makes the object, so a null science is its to answer; only without
    // that class is the object made here from null.
    if (sciences) return sciences->objectOf(science);
    return ScriptClassBase::createObject(nullptr);
}

// --- factors

void CStrategicPlayerSC::add_factor(LuaPlus::LuaObject self, std::string name, float value)
{
    SLPlayer* player = playerOf(self);
    if (!player) return;
    // Looked up after the player, so a call on an unreachable player ends without a warning about
    // the name.
    const int index = playerFactorIndex("add_factor", name);
    if (index != ftInvalid) player->getFactors().add(index, value);
}

float CStrategicPlayerSC::get_factor(LuaPlus::LuaObject self, std::string name)
{
    const SLPlayer* player = playerOf(self);
    if (!player) return 0.0f;
    const int index = playerFactorIndex("get_factor", name);
    // 0 can be the factor's real value as well as the answer to a wrong name or a missing player;
    // only the wrong name leaves a line in the log.
    return index == ftInvalid ? 0.0f : player->getFactors().get(index);
}

// --- the war AI's hooks

void CStrategicPlayerSC::attack_weak_frontier_enemy_city(LuaPlus::LuaObject self)
{
    // Only the id goes to the AI, which finds the player's data by itself.
    if (const SLPlayer* player = playerOf(self)) SLPlayerAIFace::get().attackWeakFrontierEnemyCity(player->getId());
}

void CStrategicPlayerSC::update_american_landing(LuaPlus::LuaObject self, bool on)
{
    // The switch is handed on as it is, whether the player is run by the AI or not.
    if (const SLPlayer* player = playerOf(self)) SLPlayerAIFace::get().updateAmericanLanding(player->getId(), on);
}
