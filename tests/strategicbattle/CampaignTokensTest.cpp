// Persons who come onto the running campaign's map after it was built stand there as those of the start do: their
// token's shape and figure are drawn and picked, after a load too, and go with the person.
#include "CampaignGame.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "platform/Clock.h"
#include "app/GameSaves.h"
#include "platform/Text.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/objects/Renderable.h"
#include "render/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using campaigngame::Game;
using campaigngame::GameRoot;

namespace {

/// The campaign's session as it runs now (a load may have put another in its place).
StrategicSession* session()
{
    CStrategicLevel* level = CStrategicLevel::getInstance();
    return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
}

/// The program in a game root of its own, with the campaign started and a frame drawn for every step.
struct CampaignOnTheMap {
    GameRoot root;
    Game game;
    bool started = game.start() && game.startCampaignWithEveryFrame() && session() != nullptr;
};

/// The game saved to `file` and loaded from it, and three frames run on the loaded one.
void saveAndLoad(Game& game, const std::string& file)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::wstring error;
    ASSERT_TRUE(CurrentGameSaves().saveGame(file, error)) << plat::wideToUtf8(error);
    ASSERT_TRUE(CurrentGameSaves().loadGame(file, error)) << plat::wideToUtf8(error);
    game.runUntil([] { return false; }, 3);
    ASSERT_NE(session(), nullptr);
}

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
    CampaignOnTheMap run;
    ASSERT_TRUE(run.started);
    Game& game = run.game;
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

    saveAndLoad(game, "Saves/hired.sav");
    ASSERT_FALSE(HasFatalFailure());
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

using campaigngame::markColour;
using campaigngame::nationColour;

// A person who goes over to another nation without leaving the map (a hire of someone in another's service, a
// script) kept the mark he was given when he came onto it, so he stood in his former master's colour.
TEST(CampaignTokens, APersonWhoGoesOverToAnotherNationOnTheMapTakesItsColourAtOnceAndAfterALoad)
{
    RUN_IN_A_FRESH_PROCESS();
    CampaignOnTheMap run;
    ASSERT_TRUE(run.started);
    Game& game = run.game;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    SLPlayer& me = *players.getPlayer(players.getMyPlayerId());
    const uint32_t mine = nationColour(*session(), me.getId());
    ASSERT_NE(mine, 0u);

    SLPerson* turned = nullptr;
    for (SLPerson* p : session()->getPersons()->getPersons())
        if (!turned && p->isInGame() && p->getPlayer() && p->getPlayer() != &me && markColour(*p) != 0u) turned = p;
    ASSERT_NE(turned, nullptr) << "no person of another nation stands on the map";
    SLPlayer& former = *turned->getPlayer();
    ASSERT_NE(nationColour(*session(), former.getId()), mine);
    EXPECT_EQ(markColour(*turned), nationColour(*session(), former.getId()));

    // He goes over while his mark blinks: the blink ends in his new colour, not the one it began on. It lasts longer
    // than any frame, however slow, so that its end comes here.
    const SLFish* token = turned->getFish();
    SLTokenAnimations& blinks = *SLTokenAnimations::getInstance();
    const int64_t now = plat::processMs();
    ASSERT_TRUE(blinks.play(token->getSlot(), "PersonLevelUp", 30.0f, now));
    former.removePerson(turned->getId());
    me.hirePerson(turned, turned->getPos());
    ASSERT_EQ(turned->getFish(), token) << "he left the map; this is not the case under test";
    game.runUntil([] { return false; }, 1);
    blinks.update(now + 60000);
    EXPECT_EQ(markColour(*turned), mine) << "the blink gave back his former nation's colour";
    EXPECT_TRUE(game.runUntil([&] { return markColour(*turned) == mine; }, 2)) << "his mark keeps his former nation's colour";

    const int id = turned->getId(), myId = me.getId();
    saveAndLoad(game, "Saves/turned.sav");
    ASSERT_FALSE(HasFatalFailure());
    const SLPerson* loaded = session()->getPersons()->getPerson(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getPlayerId(), myId);
    EXPECT_EQ(markColour(*loaded), nationColour(*session(), myId)) << "after the load";
}
