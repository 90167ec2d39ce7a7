/** @file SLWarAIPrograms.cpp The war AI's programs of commands: the attack on a city, the fortification builder; the landing event. */
#include "StrategicLevel/ai/SLWarAI.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/events/SLCheckDayCounterCmd.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "core/config/CVar.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/commands/SLActionCommands.h"
#include "StrategicLevel/players/commands/SLMovementCommands.h"
#include "StrategicLevel/players/commands/SLSquadCommandsAI.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "engine/script/LuaCall.h"

#include <limits>

namespace {

/// A serial block that runs unless the command just before it in its queue ended with exit code 1.
CommandIF* unlessLastFailedOne(CommandBlockSerial* then)
{
    auto* condition = new CommandBlockSerial;
    condition->addCommand(new LastCmdExitCode(1, false));
    return new CommandIF(condition, then, nullptr);
}

}  // namespace

int SLWarAI::attackCity(SLPerson* person, int cityId)
{
    if (!person) return -1;
    const int radius = person->getMaxArmyRadius();
    if (radius < 0) return radius;
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    if (!city) return 0;

    auto* assault = new CommandBlockSerial;
    assault->addCommand(new SLAttackCityActionCmd(person, cityId));
    assault->addCommand(new SLRemoveTaskAICmd(person));
    assault->addCommand(new SLRemoveEscortActionCmd(person));
    auto* march = new CommandBlockSerial;
    march->addCommand(new SLGoToPointForAIActionCmd(person, city->getPos(), radius, "SLWarAI::attackCity"));
    // The assault runs unless the walk gave up (exit code 1: the city cannot be reached).
    auto* assaultIf = unlessLastFailedOne(assault);
    march->addCommand(assaultIf);
    auto* campaign = new CommandBlockSerial;
    campaign->addCommand(new SLCollectSquadsBeforeAttackForAIActionCmd(person, cityId, false));
    campaign->addCommand(new SLGetReinforcementForAIActionCmd(person, cityId, false));
    // The march runs unless the reinforcement step gave up.
    campaign->addCommand(unlessLastFailedOne(march));
    auto* program = new CommandBlockOR;
    program->addCommand(new SLCheckDayCounterCmd(60, player->getId()));
    program->addCommand(new SLCheckCityPlayerCmd(cityId, city->PlayerId));
    program->addCommand(campaign);
    person->getActions().addCommand(program);
    return person->getActions().update() ? 1 : 0;
}

void SLWarAI::queueFortificationProgram(SLPerson& person, int cityId)
{
    const SLCityManager* cities = SLCityManager::getInstance();
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    if (!city) return;
    // The walk sits in a serial block: a walk that cannot reach the city still lets the builder start
    // (the building step checks where the person stands); only a change of owner ends the program.
    auto* walk = new CommandBlockSerial;
    walk->addCommand(new SLGoToPointForAIActionCmd(&person, city->getPos(), 50, "SLWarAI::makeFortification"));
    auto* approach = new CommandBlockOR;
    approach->addCommand(walk);
    approach->addCommand(new SLCheckCityPlayerCmd(cityId, player->getId()));
    person.getActions().addCommand(approach);
    auto* build = new CommandBlockSerial;
    build->addCommand(new SLBuildFortificationActionCmd(&person));
    person.getActions().addCommand(unlessLastFailedOne(build));
}

// --- the landing event

void SLWarAI::updateAmericanLanding(bool forced)
{
    PROFILE_SCOPE("SLWarAI::updateAmericanLanding");
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    if (!players || !player->isMyPlayer() || players->isMyPlayerAIEnabled()) return;
    // A period of 0 or less never comes round (the variables' rule keeps it positive).
    const int period = slcvars::ai_slUSALandingPeriod->getInt();
    if (period <= 0 || GetAILogDay() % period != 0) return;
    const SLCityManager* cities = SLCityManager::getInstance();
    if (!cities || cities->getCityCount() == 0) return;
    if (!forced) {
        if (!player->hasEnemies()) return;
        const float share = float(player->getCities().size()) * 100.0f / float(cities->getCityCount());
        if (share < slcvars::ai_slUSALandingCitiesPercent->getFloat()) return;
    }
    SLFastPathFinder* finder = SLFastPathFinder::getInstance();
    if (finder) finder->ensureBuilt();
    const SLCity* landing = nullptr;
    float weakest = std::numeric_limits<float>::max();
    for (int id : player->getCities()) {
        const SLFastPathFinder::Node* node = finder ? finder->getNode(id) : nullptr;
        if (!node) continue;
        bool bySea = false;
        for (const SLFastPathFinder::Edge& edge : node->edges) bySea = bySea || edge.kind == SLFastPathFinder::Sea;
        if (!bySea) continue;
        const float power = getPower(SLArmyRef::garrison(id), true);
        if (power < weakest) {
            weakest = power;
            landing = cities->getCityById(id);
        }
    }
    if (!landing) return;
    const SLPersonManager* persons = SLPersonManager::getInstance();
    SLPerson* general = persons ? persons->getPersonByName("AMERICAN_GENERAL") : nullptr;
    SLPlayer* neutral = players->getPlayer(players->getPlayerIdByName("Neutral"));
    if (!general || !neutral) {
        if (!m_warnedLanding)
            OCC::LogStream::writeLine("WARNING", std::string("SLWarAI::updateAmericanLanding: the campaign has no ") +
                                                     (general ? "player \"Neutral\"" : "person \"AMERICAN_GENERAL\"") + "; nobody lands");
        m_warnedLanding = true;
        return;
    }
    // A general already fighting for the Neutral player on the map is not sent a second time.
    if (general->isInGame() && !general->isDead() && general->getPlayer() == neutral) return;
    if (general->isDead()) general->backToLife();
    SLPersonSC* scripts = SLPersonSC::getInstance();
    const ScriptMgr::LuaCallResult hook =
        ScriptMgr::CallLuaGlobal("sl_add_squads_to_american_general", {scripts ? scripts->objectOf(general) : LuaPlus::LuaObject()});
    // Without its army (no hook, or a failing one) the general does not land: no half landing.
    if (!hook.called || !hook.ok()) {
        if (!hook.called) OCC::LogStream::writeLine("WARNING", "SLWarAI::updateAmericanLanding: no \"sl_add_squads_to_american_general\"; nobody lands");
        return;
    }
    if (!neutral->IsAlive) neutral->IsAlive = true;
    neutral->hirePerson(general, landing->getPos());
    if (auto* battles = dynamic_cast<CBattleManager*>(&SLBattlesFace::get())) battles->setAfterBattleScript("sl_after_battle_american_general_update()");
    SLBattlesFace::get().attackCity(landing->getId(), general->getId(), false, false, false);
    std::string buttons;
    if (CStrategicLevel* level = CStrategicLevel::getInstance(); level && level->hasFlag(8)) {
        buttons = "MsgBox/OK|SL:play_video('InGameVideo.USALanding')";
        level->setFlag(8, false);
    }
    SLPlayerGuiFace::get().showMessageBox("IDS_MSG_OnAmericanLanding", buttons);
}
