/** @file CampaignGame.h The program as main() makes it, in a game root of the test's own, for the campaign's whole-program tests. */
#pragma once

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "render/objects/PolylineRenderObject.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicLevelInstall.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "app/input/InputEvents.h"
#include "core/config/CoreCVars.h"
#include "core/memory/PtrArray.h"
#include "frontend/FrontEnd.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "support/FreshProcess.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace campaigngame {

/// A game root of the test's own: the checkout's data and configuration, a start-up script that does nothing.
class GameRoot {
public:
    /// `extraUnits`: rows added to the game's "Units" (the game parameters copied, the other files linked).
    explicit GameRoot(const std::string& extraUnits = "")
    {
        const std::filesystem::path root = previous / "campaign_game";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "LuaScripts");
        const std::filesystem::path data = std::filesystem::path(TARNVALE_SOURCE_DIR) / "data";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "LuaScripts" && (extraUnits.empty() || entry.path().filename() != "xmlFiles"))
                std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        if (!extraUnits.empty()) {
            std::filesystem::create_directories(root / "data" / "xmlFiles");
            for (const auto& entry : std::filesystem::directory_iterator(data / "xmlFiles"))
                if (entry.path().filename() != "GameParams.xml")
                    std::filesystem::create_symlink(entry.path(), root / "data" / "xmlFiles" / entry.path().filename());
            std::ifstream in(data / "xmlFiles" / "GameParams.xml", std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string units = "<object name=\"Units\">";
            const size_t at = text.find(units);
            if (at != std::string::npos) text.insert(at + units.size(), extraUnits);
            std::ofstream(root / "data" / "xmlFiles" / "GameParams.xml", std::ios::binary) << text;
        }
        for (const auto& entry : std::filesystem::directory_iterator(data / "LuaScripts"))
            if (entry.path().filename() != "init_common.lua")
                std::filesystem::create_symlink(entry.path(), root / "data" / "LuaScripts" / entry.path().filename());
        std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "-- the test drives the game\n";
        // The game's own configuration (the battle maps are laid out for its tile size), then the test's.
        std::filesystem::copy_file(std::filesystem::path(TARNVALE_SOURCE_DIR) / "config.cfg", root / "config.cfg");
        std::ofstream(root / "config.own") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\nsl_AutoSaveBeforeBattle \"false\"\n";
        std::filesystem::current_path(root);
    }
    ~GameRoot() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous = std::filesystem::current_path();
};

/// The program as main() makes it: the tactical level, the campaign and the host of its battles in the shell;
/// with `menus` also the front end (the main menu and its dialogs, the save and load panel's battle saves).
struct Game {
    std::unique_ptr<CBrenmoor> app;
    std::unique_ptr<StrategicBattleHost> host;
    bool started = false;
    explicit Game(bool menus = false)
    {
        InstallTacticalUnits();
        if (menus) InstallFrontEnd();
        app = std::make_unique<CBrenmoor>(L"Tarnvale");
        InstallTacticLevel(*app);
        InstallStrategicLevel(*app);
        host = std::make_unique<StrategicBattleHost>(*app);
    }
    ~Game()
    {
        if (started) app->AllGameDone(0);
        host.reset();
        app.reset();
    }
    bool start()
    {
        started = app->AllGameInit(StartupArguments{});
        return started;
    }
    bool startCampaign() { return app->StartStrategicGame(L"Northmark"); }
    /// The campaign started from the main menu's first frame, every frame accepted from then on.
    bool startCampaignWithEveryFrame()
    {
        cvars::d_grPerf->setFromText("true");
        app->Update(1);
        return startCampaign();
    }
    /// The running campaign's session; null without one.
    StrategicSession* session() const
    {
        auto* level = dynamic_cast<CStrategicLevel*>(app->GetStrategicLevel());
        return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
    }
    /// Frames of the running game (each accepted at once) until `done` or `limit` frames.
    template <class Done>
    bool runUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            app->Update(1);
        }
        return done();
    }
};

inline input_events::KeyEvent typedKey(int code)
{
    input_events::KeyEvent event;
    event.id = input_events::KEY_TYPED;
    event.keyCode = code;
    return event;
}

inline std::vector<TLBaseSquad*> squadsOfPlayer(int player)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(player, false);
    PtrArray found;
    TLUnitManager::getInstance()->getSquads(filter, &found);
    std::vector<TLBaseSquad*> out;
    for (int i = 0; i < found.getCount(); ++i) out.push_back(found.get<TLBaseSquad>(i));
    return out;
}

/// The sides of the attack the campaign's tests make: Alvenia's general and a Borovian city without works.
struct CampaignAttack {
    int alvenia = -1, borovia = -1, city = -1, general = -1;
};

/// The general given three companies and the city a garrison of two; false when the campaign lacks either.
/// The attack itself is the caller's to make.
inline bool armAttack(StrategicSession& session, CampaignAttack& out)
{
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    out.alvenia = players.getPlayerIdByName("Alvenia");
    out.borovia = players.getPlayerIdByName("Borovia");
    const SLCityFace& cities = SLCityFace::get();
    out.city = -1;
    for (int id = 0; id < cities.getCityCount() && out.city < 0; ++id)
        if (cities.getCityOwner(id) == out.borovia && !session.getFortifications()->isVisible(id)) out.city = id;
    out.general = -1;
    for (int id : players.getPlayer(out.alvenia)->getPersons())
        if (SLPerson* p = session.getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) out.general = id;
    if (out.city < 0 || out.general < 0) return false;
    SLArmy* army = session.getArmies()->findArmy(SLArmyRef::person(out.general), true);
    SLArmy* garrison = session.getArmies()->findArmy(SLArmyRef::garrison(out.city), true);
    if (!army || !garrison) return false;
    army->removeAllSquads();
    garrison->removeAllSquads();
    for (int i = 0; i < 3; ++i)
        if (!army->createSquad("rifleman_allies")) return false;
    for (int i = 0; i < 2; ++i)
        if (!garrison->createSquad("rifleman_ussr")) return false;
    return true;
}

#define RUN_IN_A_FRESH_PROCESS()                            \
    if (!testsupport::inFreshProcess()) {                   \
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0); \
        return;                                             \
    }

/// The fill of the person's mark on the map; 0 without one.
inline uint32_t markColour(const SLPerson& person)
{
    const SLFish* token = person.getFish();
    const auto* shape = token ? dynamic_cast<const CPolyLineRenderObject*>(token->getModel()) : nullptr;
    return shape ? shape->getFillColour() : 0u;
}

/// The colour of the player's nation on the map: the fill of one of his cities' tokens; 0 when he holds none.
inline uint32_t nationColour(const StrategicSession& session, int playerId)
{
    for (int city = 0; city < SLCityFace::get().getCityCount(); ++city) {
        if (SLCityFace::get().getCityOwner(city) != playerId) continue;
        const SLFish* token = SLFishManager::getInstance()->getFish(session.getCityTokens()[size_t(city)]);
        if (const auto* disc = token ? dynamic_cast<const CPolyLineRenderObject*>(token->getModel()) : nullptr)
            return disc->getFillColour();
    }
    return 0u;
}

}  // namespace campaigngame
