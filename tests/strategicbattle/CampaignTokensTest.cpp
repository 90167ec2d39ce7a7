// Persons who come onto the running campaign's map after it was built stand there as those of the start do: their
// token's shape and figure are drawn and picked, after a load too, and go with the person.
#include "CampaignGame.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "app/GameSaves.h"
#include "platform/Text.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/Renderable.h"
#include "render/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using campaigngame::Game;
using campaigngame::GameRoot;

namespace {

bool isPersonToken(const SLFish& token) { return dynamic_cast<const SLPersonFish*>(&token) != nullptr; }

/// How many times the object is listed among the scene's token drawings.
long listed(const CSceneManager& scene, const Scene::Renderable* object)
{
    const auto& list = scene.getRenderList(SLFish::kRenderList);
    return std::count(list.begin(), list.end(), object);
}

/// The person's token carries a shape and a figure, both drawn in the scene and shown, and a ray from above picks it.
void expectStandsOnTheMap(const SLPerson& person, const CSceneManager& scene)
{
    const SLFish* token = person.getFish();
    ASSERT_NE(token, nullptr);
    ASSERT_NE(token->getModel(), nullptr) << "the token has no shape";
    ASSERT_NE(token->getFigure(), nullptr) << "the token has no figure";
    EXPECT_EQ(listed(scene, token->getModel()), 1);
    EXPECT_EQ(listed(scene, token->getFigure()), 1);
    EXPECT_TRUE(token->getModel()->isVisible());
    EXPECT_TRUE(token->getFigure()->isVisible());
    EXPECT_EQ(token->getFigure()->getPosition().x, token->getPosition().x);
    EXPECT_EQ(token->getFigure()->getPosition().z, token->getPosition().z);
    const CRay down(token->getPosition() + Vector3(0, 5000, 0), Vector3(0, -1, 0));
    EXPECT_EQ(SLFishManager::getInstance()->pick(down, &isPersonToken), token);
}

}  // namespace

TEST(CampaignTokens, APersonHiredOnTheRunningMapStandsThereWithHisFigureAfterALoadTooAndGoesWithHisDischarge)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.startCampaignWithEveryFrame());
    const auto session = [] {
        CStrategicLevel* level = CStrategicLevel::getInstance();
        return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
    };
    ASSERT_NE(session(), nullptr);
    const CSceneManager& scene = *CStrategicLevel::getInstance()->getSceneManager();
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer& me = *players.getPlayer(players.getMyPlayerId());

    // A general of the player's nation not yet in play: a new one is the token a player must not lose.
    SLPerson* hired = nullptr;
    for (SLPerson* p : session()->getPersons()->getPersons())
        if (!p->isInGame() && !hired && p->wantsArmy() && me.canHire(p)) hired = p;
    ASSERT_NE(hired, nullptr) << "the campaign has no general to hire";
    const int id = hired->getId();
    Vector3 capital;
    ASSERT_TRUE(SLCityFace::get().getCapitalPos(me.getId(), capital));
    me.hirePerson(hired, capital + Vector3(150, 0, 150));
    ASSERT_TRUE(game.runUntil([&] { return hired->getFish() && hired->getFish()->getFigure(); }, 5)) << "no figure after five frames";
    {
        SCOPED_TRACE("hired");
        expectStandsOnTheMap(*hired, scene);
    }

    std::filesystem::create_directories("Saves");
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/hired.sav", error)) << plat::wideToUtf8(error);
    ASSERT_TRUE(CurrentGameSaves().loadGame("Saves/hired.sav", error)) << plat::wideToUtf8(error);
    game.runUntil([] { return false; }, 3);
    ASSERT_NE(session(), nullptr);
    SLPerson* loaded = session()->getPersons()->getPerson(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->isInGame());
    {
        SCOPED_TRACE("loaded");
        expectStandsOnTheMap(*loaded, *CStrategicLevel::getInstance()->getSceneManager());
    }

    // Discharged, he leaves the map: neither his shape nor his figure is drawn any more.
    const CSceneManager& now = *CStrategicLevel::getInstance()->getSceneManager();
    const Scene::Renderable* shape = loaded->getFish()->getModel();
    const Scene::Renderable* figure = loaded->getFish()->getFigure();
    players.getPlayer(players.getMyPlayerId())->dischargePerson(loaded);
    game.runUntil([] { return false; }, 2);
    EXPECT_FALSE(loaded->isInGame());
    EXPECT_EQ(loaded->getFish(), nullptr);
    EXPECT_EQ(listed(now, shape), 0);
    EXPECT_EQ(listed(now, figure), 0);
}
