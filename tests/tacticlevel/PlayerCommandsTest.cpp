/** @file PlayerCommandsTest.cpp The whole game: a player on the missions' map selects a squad with the mouse and sends it off. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include <unistd.h>

#include "app/CBrenmoor.h"
#include "app/dev/DebugOverlay.h"
#include "app/dev/DevCVars.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/MovableNode.h"
#include "world/particles/ParticleManager.h"
#include "world/particles/ParticleSystem.h"
#include "physics/dynamics/World.h"
#include "physics/game/PhysicManager.h"
#include "world/Landscape.h"
#include "app/input/CDirectInput8.h"
#include "app/input/KeyBindings.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/maths/RandomTable.h"
#include "platform/input/InputSystem.h"
#include "platform/keycodes.h"
#include "render/scene/SceneManager.h"
#include "support/FreshProcess.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "engine/script/ScriptManager.h"
#include <lua.hpp>
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/hud/TLUpPanel.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"
#include "tacticlevel/map/CTacticMap.h"
#include "tacticlevel/level/TacticCVars.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitSelection.h"
#include "render/device/Texture.h"
#include "render/levels/LevelSceneManagers.h"
#include "render/objects/BillBoardRenderObject.h"
#include "units/core/UnitHooks.h"
#include "world/decals/GroundRings.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/// A game root of the test's own: the checkout's data and configuration, a start-up script that does nothing.
class CommandsGameRoot {
public:
    CommandsGameRoot()
    {
        previous = std::filesystem::current_path();
        root = previous / ("commands_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "LuaScripts");
        const std::filesystem::path data = std::filesystem::path(TARNVALE_SOURCE_DIR) / "data";
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "-- the test drives the game\n";
        std::ifstream game(std::filesystem::path(TARNVALE_SOURCE_DIR) / "config.cfg");
        std::ofstream config(root / "config.cfg");
        // No crows: a bird flying between the camera and the unit a case points at would take its click.
        config << game.rdbuf() << "\nwndModeScreen \"true\"\nstartUpVideo \"false\"\ntl_crowsCount 0\n";
        std::filesystem::current_path(root);
    }
    ~CommandsGameRoot()
    {
        std::filesystem::current_path(previous);
        if (::testing::Test::HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

private:
    std::filesystem::path previous, root;
};

/// The game started as the executable starts it, shut down however the test ends.
struct Game {
    std::unique_ptr<CBrenmoor> app = std::make_unique<CBrenmoor>(L"Tarnvale");
    bool up = false;
    Game()
    {
        InstallTacticalUnits();
        InstallTacticLevel(*app);
    }
    ~Game()
    {
        if (up) app->AllGameDone(0);
    }
    /// The input reads the test's clock: presses, drags and double clicks follow the frames, not the machine.
    void takeClock()
    {
        CDirectInput8::Hooks hooks;
        hooks.tickCount = [this] { return clock; };
        hooks.levelType = [this] { return app->GetLevelType(); };
        hooks.localPlayerId = [this] { return app->GetMyPlayerId(); };
        hooks.modalOverlayActive = [this] { return app->IsModalOverlayActive(); };
        input().setHooks(std::move(hooks));
    }
    /// One frame of the game loop: the input polled and handed on, the level's frame and its steps.
    void frame()
    {
        clock += 33;
        app->Update(33);
    }
    /// Time passes without a frame (clicks this far apart are no double click).
    void wait(uint32_t ms) { clock += ms; }
    CDirectInput8& input() const { return *CDirectInput8::getInstance(); }
    plat::input::InputSystem& devices() const { return *input().getInputSystem(); }
    /// The mouse moved by the player onto the screen point (the device reports movements).
    void moveMouseTo(const Vector3& screen)
    {
        const Vector3 at = input().mouse().CurPos;
        const float speed = input().mouse().speed;
        devices().injectMouseMotion(int32_t((screen.x - at.x) / speed), int32_t((screen.y - at.y) / speed), now());
        frame();
    }
    void button(int which, bool down)
    {
        devices().injectMouseButton(which, down, now());
        frame();
    }
    void click(int which)
    {
        button(which, true);
        button(which, false);
    }
    /// A key held down or let go, as the keyboard reports it.
    void hold(uint8_t code, bool down)
    {
        devices().injectKey(code, down, now());
        frame();
    }
    /// A key pressed and let go (typed).
    void key(uint8_t code)
    {
        hold(code, true);
        hold(code, false);
    }
    uint32_t now() const { return clock; }
    uint32_t clock = 100000;
};


/**
 * Each test starts the whole game in a process of its own (the start-up makes what lives for the
 * process) and a battle on the missions' map, its start's fade-in over.
 */
class PlayerCommands : public ::testing::Test {
protected:
    /// False when the test ran in a process of its own and its answer is in.
    bool startBattle()
    {
        if (!testsupport::inFreshProcess()) {
            EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
            return false;
        }
        // The game fills its random table from the clock; a battle of these tests plays from a table of its own, as
        // a replay does, so that the second a test starts in cannot decide what the view shows.
        RandomTable::init(draws);
        root = std::make_unique<CommandsGameRoot>();
        game = std::make_unique<Game>();
        if (!game->app->AllGameInit(StartupArguments{})) {
            ADD_FAILURE() << "the game did not start";
            return false;
        }
        game->up = true;
        cvars::d_grPerf->setFromText("true");  // every frame is taken, whatever the machine's clock says
        game->takeClock();
        game->frame();  // the start-up's main menu
        game->app->SetGameMode(GameMode::MenuMission);
        if (!game->app->StartTacticLevel("ashford", true)) {
            ADD_FAILURE() << "the battle did not start";
            return false;
        }
        level = dynamic_cast<CTacticLevel*>(game->app->GetTacticLevel());
        if (!level) {
            ADD_FAILURE() << "no tactical level";
            return false;
        }
        for (int i = 0; i < 400 && level->isStartPending(); ++i) game->frame();
        if (level->isStartPending()) {
            ADD_FAILURE() << "the start's fade-in never ended";
            return false;
        }
        selection = level->getSelection(level->getMyPlayerId());
        if (!selection) ADD_FAILURE() << "the local player has no selection";
        return selection != nullptr;
    }
    void TearDown() override
    {
        game.reset();
        root.reset();
    }

    /// The squads of a player (or of every other player) that have men, in the manager's order.
    /// The squads of the player (or of everyone else) holding units; only the riflemen when asked.
    static std::vector<TLBaseSquad*> squadsOf(int player, bool others, bool riflemenOnly = false)
    {
        std::vector<TLBaseSquad*> out;
        TLUnitManager* units = TLUnitManager::getInstance();
        for (int i = 0; units && i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            if (riflemenOnly && squad->getTableType() != "soldier") continue;
            if (squad->getUnitCount() > 0 && (squad->getPlayerId() == player) != others) out.push_back(squad);
        }
        return out;
    }
    Vector3 onScreen(const Vector3& world) const { return level->getSceneManager()->worldToScreen(world); }
    bool isOnScreen(const Vector3& screen) const
    {
        Vector3 low, high;
        game->input().getMouseRange(low, high);
        return screen.x > low.x + 2 && screen.x < high.x - 2 && screen.y > low.y + 2 && screen.y < high.y - 2;
    }
    std::string cursor() const { return LevelShell::current().cursorName(); }
    std::set<const TLBaseSquad*> selected() const
    {
        return std::set<const TLBaseSquad*>(selection->getSelected().begin(), selection->getSelected().end());
    }

    /**
     * Two own squads and an enemy squad stand 110 apart round the first house of the map (no
     * bridge, no trench), idle and spotted, the camera over the house; false without them.
     */
    bool arrange()
    {
        // The map's tanks and guns stay where they are: the clicks are on riflemen.
        const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false, true);
        const std::vector<TLBaseSquad*> enemies = squadsOf(level->getMyPlayerId(), true, true);
        if (own.size() < 2 || enemies.empty()) return false;
        a = own[0];
        b = own[1];
        enemy = enemies[0];
        if (!house)
            for (CHouse* h : CHouseManager::getInstance()->getHouses())
                if (!h->isDead() && h->getKind() != 4 && h->getKind() != 5) {
                    house = h;
                    break;
                }
        if (!house) return false;
        level->setAIStopped(true);  // nobody shoots while the player clicks
        const Vector3 centre = house->getPosition();
        // A squad placed again over the places its own men hold finds them taken and ends further off, by the
        // house or inside its walls, under the roof that then takes the cursor: each man leaves his place first.
        for (TLBaseSquad* squad : {a, b, enemy})
            for (int i = 0; i < squad->getUnitCount(); ++i) squad->getUnit(i)->setPosition(Vector3(0, -1000, 0));
        a->placeAt(centre + Vector3(110, 0, 0));
        b->placeAt(centre + Vector3(-110, 0, 0));
        enemy->placeAt(centre + Vector3(0, 0, 110));
        selection->clearSelection();
        for (TLBaseSquad* squad : {a, b}) {
            squad->stopAll();
            for (int i = 0; i < squad->getUnitCount(); ++i) squad->getUnit(i)->setFlag(UF_IN_ATTACK, false);
        }
        // The own side has spotted the enemy.
        for (int i = 0; i < enemy->getUnitCount(); ++i) enemy->getUnit(i)->setSeenTimer(true);
        selection->lookAt(centre);
        for (int i = 0; i < 20; ++i) game->frame();  // the camera at rest over the house
        // Nobody stands inside the house's walls, under its roof: the player clicks men he sees.
        for (const TLBaseSquad* squad : {a, b, enemy})
            for (int i = 0; i < squad->getUnitCount(); ++i)
                if (CHouseManager::getInstance()->findHouseContaining(squad->getUnit(i)->getPosition(), CHouseManager::PlainHouses)) {
                    ADD_FAILURE() << squad->getName() << "'s man " << i << " was placed inside a house";
                    return false;
                }
        game->wait(500);  // no double click with a click before
        return true;
    }
    /// The screen box round every man of the squads, `margin` pixels wider on each side.
    std::pair<Vector3, Vector3> boxAround(std::initializer_list<const TLBaseSquad*> squads, float margin) const
    {
        Vector3 low(1e9f, 1e9f, 0), high(-1e9f, -1e9f, 0);
        for (const TLBaseSquad* squad : squads)
            for (int i = 0; i < squad->getUnitCount(); ++i) {
                const Vector3 p = onScreen(squad->getUnit(i)->getPosition());
                low = Vector3(std::min(low.x, p.x - margin), std::min(low.y, p.y - margin), 0);
                high = Vector3(std::max(high.x, p.x + margin), std::max(high.y, p.y + margin), 0);
            }
        return {low, high};
    }
    /**
     * Open ground well away from the squad on the screen round its screen point `at`, passable all round for
     * its formation, with the mouse left over it; where the level picks it is where the men go.
     */
    bool pickOpenGround(TLBaseSquad* squad, const Vector3& at, Vector3& goal)
    {
        const TLBaseUnit* leader = squad->getUnit(0);
        auto groundDistanceTo = [&](const Vector3& point) {
            const Vector3 d = squad->calcCenter(true) - point;
            return std::sqrt(d.x * d.x + d.z * d.z);
        };
        auto openGround = [&](const Vector3& point) {
            const TacticUnitHost* paths = TacticUnitHost::get();
            if (!paths || !paths->isPassable(point, *leader)) return false;
            for (int k = 0; k < 16; ++k) {
                const float angle = float(k) * 0.3926991f;
                for (float r : {40.0f, 80.0f})
                    if (!paths->isPassable(point + Vector3(std::cos(angle) * r, 0, std::sin(angle) * r), *leader)) return false;
            }
            return true;
        };
        for (const Vector3 offset : {Vector3(350, 0, 0), Vector3(-350, 0, 0), Vector3(0, 250, 0), Vector3(250, 200, 0),
                                     Vector3(-250, 200, 0), Vector3(0, -250, 0), Vector3(300, -200, 0), Vector3(-300, -200, 0)}) {
            const Vector3 there = at + offset;
            if (!isOnScreen(there)) continue;
            game->moveMouseTo(there);
            goal = level->getOrders()->getPickedPoint();
            if (groundDistanceTo(goal) > 120.0f && openGround(goal)) return true;
        }
        return false;
    }
    /// A left drag from one screen point to another, held long enough to count as a drag.
    void drag(const Vector3& from, const Vector3& to)
    {
        game->moveMouseTo(from);
        game->button(0, true);
        game->wait(150);
        game->frame();
        game->moveMouseTo(Vector3((from.x + to.x) / 2, (from.y + to.y) / 2, 0));
        game->moveMouseTo(to);
        game->button(0, false);
    }

    std::unique_ptr<CommandsGameRoot> root;
    std::unique_ptr<Game> game;
    TLBaseSquad* a = nullptr;
    TLBaseSquad* b = nullptr;
    TLBaseSquad* enemy = nullptr;
    CHouse* house = nullptr;
    CTacticLevel* level = nullptr;
    CTLSelect* selection = nullptr;
    uint32_t draws = 20261217u;  ///< the seed of the battle's random table
};

/// The same battle over several random tables: what the player's click does may not hang on one draw.
class PlayerCommandsOverDraws : public PlayerCommands, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override { draws = GetParam(); }
};

}  // namespace

// The player's road into the battle: the mouse's records become the level's events through the
// shell's dispatch, a left click on a squad of the first map selects it, a right click on open
// ground sends it there, and its men walk to the point.
TEST_F(PlayerCommands, ASquadOnTheMissionsMapIsSelectedByAClickAndSentByARightClick)
{
    if (!startBattle()) return;
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false);
    ASSERT_FALSE(own.empty()) << "no squad of the local player " << level->getMyPlayerId();
    TLBaseSquad* squad = own.front();
    TLBaseUnit* leader = squad->getUnit(0);
    const Vector3 at = onScreen(leader->getPosition());
    ASSERT_TRUE(isOnScreen(at)) << "the camera does not show the first squad: " << at.x << ", " << at.y;

    game->moveMouseTo(at);
    EXPECT_NEAR(game->input().mouse().CurPos.x, at.x, 1.5f);
    game->click(0);
    ASSERT_TRUE(selection->isSelected(squad)) << "the click did not select the squad";
    EXPECT_TRUE(squad->hasFlag(UF_SELECTED));

    Vector3 goal;
    ASSERT_TRUE(pickOpenGround(squad, at, goal)) << "no open ground in view away from the squad";
    auto groundDistanceTo = [&](const Vector3& point) {
        const Vector3 d = squad->calcCenter(true) - point;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    auto groundDistance = [&] { return groundDistanceTo(goal); };
    const float away = groundDistance();
    auto manDistance = [&](int i) {
        const Vector3 d = squad->getUnit(i)->getPosition() - goal;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    EXPECT_EQ(cursor(), "default") << "over open ground with a selection";
    game->click(1);
    EXPECT_TRUE(leader->getMainQueue()->isExecuting("AICMoveToEx")) << "the right click gave no move";
    EXPECT_EQ(cursor(), "default");
    // The squad's leader shows where the squad goes: the blue flag on the ground at the point.
    const TLBaseUnit* head = squad->getLeader(false);
    ASSERT_TRUE(head && head->getSelection() && head->getSelection()->getFlag());
    EXPECT_TRUE(head->getSelection()->isFlagVisible()) << "no flag at the destination";
    const Vector3 flag = head->getSelection()->getFlag()->getPosition();
    EXPECT_LT(std::hypot(flag.x - goal.x, flag.z - goal.z), 60.0f);
    EXPECT_TRUE(CTextureContainer::getInstance()->GetTexture("icon_flagBlue.tga")) << "the flag has no picture";

    // The squad walks in formation: the man at its head reaches the point, the others follow.
    auto headDistance = [&] {
        float nearest = 1e9f;
        for (int i = 0; i < squad->getUnitCount(); ++i) nearest = std::min(nearest, manDistance(i));
        return nearest;
    };
    int frames = 0;
    for (; frames < 1800 && headDistance() > 30.0f; ++frames) game->frame();
    EXPECT_LT(headDistance(), 30.0f) << "the squad did not walk to the point, " << away << " away";
    EXPECT_GT(frames, 30) << "the men arrived at once";
    for (int i = 0; i < 150; ++i) game->frame();
    EXPECT_LT(groundDistance(), away * 2 / 3) << "the men behind the head stayed where they were";
    EXPECT_TRUE(selection->isSelected(squad)) << "the order keeps the selection";

    // Low over the field, under the plane of the camera's pivot (here put high above the ground), a
    // right click on the ground still gives its order: the ground under the ray is what counts.
    tlvars::tl_camLimit->setFromText("200 500 300");
    const Vector3 centre = squad->calcCenter(true);
    const float low = std::min(TLCamera::getPivotHeight(), centre.y + 200.0f) - 20.0f;
    level->getCamera()->lookFrom(Vector3(centre.x - 400.0f, low, centre.z), centre + Vector3(300, 0, 0), Vector3(0, 1, 0), false);
    game->frame();
    ASSERT_LT(level->getSceneManager()->getCamera()->getPosition().y, TLCamera::getPivotHeight());
    const Vector3 ahead = onScreen(centre + Vector3(150, 0, 0));
    ASSERT_TRUE(isOnScreen(ahead));
    game->moveMouseTo(ahead);
    squad->stopAll();
    game->wait(500);
    game->click(1);
    EXPECT_TRUE(leader->getMainQueue()->isExecuting("AICMoveToEx")) << "a right click from a low camera gave no move";
}

// The mini-map as the player uses it: a left click on a squad's mark, own or the enemy's, brings
// the view over that squad, wherever the view was.
TEST_F(PlayerCommands, ALeftClickOnASquadsMarkOnTheMiniMapBringsTheViewOverThatSquad)
{
    if (!startBattle()) return;
    CTacticMap* map = level->getTacticMap();
    LevelMiniMapPart* part = map ? map->miniMapPart() : nullptr;
    auto* miniMap = dynamic_cast<CTacticLevelMiniMap*>(part ? part->renderObject() : nullptr);
    ASSERT_TRUE(miniMap) << "the battle has no mini-map";
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false, true);
    const std::vector<TLBaseSquad*> enemies = squadsOf(level->getMyPlayerId(), true, true);
    ASSERT_TRUE(!own.empty() && !enemies.empty());
    Vector3 low, high;
    game->input().getMouseRange(low, high);
    const Vector3 middle((low.x + high.x) / 2, (low.y + high.y) / 2, 0);
    enum class Before { Nothing, RightClick, MoveInTheSameFrame };
    const struct {
        const char* what;
        TLBaseSquad* squad;
        TLBaseSquad* away;  ///< the view starts over this squad
        Before before = Before::Nothing;
    } cases[] = {{"an own squad seen from the enemy", own.front(), enemies.front()},
                 {"an enemy squad seen from our own", enemies.front(), own.front()},
                 {"an own squad seen from itself", own.front(), own.front()},
                 {"right after a right click there", enemies.front(), own.front(), Before::RightClick},
                 {"moved onto the mark and clicked in one frame", enemies.front(), own.front(), Before::MoveInTheSameFrame}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level->getCamera()->centreOn(c.away->getLeader(false)->getPosition());
        for (int i = 0; i < 5; ++i) game->frame();
        const Vector3 leader = c.squad->getLeader(false)->getPosition();
        // The mark is drawn at the leader's place on the map's picture, which lies on the screen.
        const Vector3 mark = miniMap->worldToMiniMap(leader);
        if (c.before == Before::MoveInTheSameFrame) {
            game->moveMouseTo(middle);
            game->wait(500);
            const Vector3 at = game->input().mouse().CurPos;
            const float speed = game->input().mouse().speed;
            game->devices().injectMouseMotion(int32_t((mark.x - at.x) / speed), int32_t((mark.y - at.y) / speed), game->now());
            game->devices().injectMouseButton(0, true, game->now());
            game->devices().injectMouseButton(0, false, game->now());
            game->frame();
        } else {
            game->moveMouseTo(mark);
            game->wait(500);  // no double click
            if (c.before == Before::RightClick) game->click(1);
            game->click(0);
        }
        for (int i = 0; i < 5; ++i) game->frame();
        const Vector3 seen = onScreen(leader);
        ASSERT_TRUE(isOnScreen(seen)) << "the squad is off the screen at " << seen.x << ", " << seen.y;
        // The map's picture is a few pixels for a hundred units: the leader lands near the middle.
        EXPECT_LT(std::hypot(seen.x - middle.x, seen.y - middle.y), (high.y - low.y) / 4)
            << "the view is not over the squad: it shows at " << seen.x << ", " << seen.y;
    }
}

// The mini-map's right click is an order like the battlefield's: every squad of the selection (riflemen and guns,
// made by Ctrl+A twice) sets off for the point clicked, each keeping its place beside the others; with nothing
// selected nobody moves.
TEST_F(PlayerCommands, ARightClickOnTheMiniMapSendsEverySelectedSquadThere)
{
    if (!startBattle()) return;
    CTacticMap* map = level->getTacticMap();
    LevelMiniMapPart* part = map ? map->miniMapPart() : nullptr;
    auto* miniMap = dynamic_cast<CTacticLevelMiniMap*>(part ? part->renderObject() : nullptr);
    ASSERT_TRUE(miniMap) << "the battle has no mini-map";
    level->setAIStopped(true);  // nobody shoots while the squads walk
    auto selectEverySquad = [&] {
        game->hold(DIK_LCONTROL, true);
        game->key(DIK_A);
        game->key(DIK_A);
        game->hold(DIK_LCONTROL, false);
    };
    selectEverySquad();
    const std::vector<TLBaseSquad*> own = selection->getSelected();
    ASSERT_EQ(own.size(), 4u) << "Ctrl+A twice did not select the three rifle squads and the battery";
    // A point of open ground a few hundred units ahead of the first squad.
    const Vector3 goal = own.front()->getLeader(false)->getPosition() + Vector3(600, 0, 0);
    const Vector3 mark = miniMap->worldToMiniMap(goal);
    auto centres = [&] {
        std::vector<Vector3> out;
        for (TLBaseSquad* squad : own) out.push_back(squad->calcCenter(true));
        return out;
    };
    auto ground = [](const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "every squad selected" : "nothing selected");
        selection->clearSelection();
        if (selected) selectEverySquad();
        ASSERT_EQ(selection->getSelected().size(), selected ? own.size() : 0u);
        const std::vector<Vector3> before = centres();
        game->moveMouseTo(mark);
        game->wait(500);  // no double click
        game->click(1);
        for (int i = 0; i < 900; ++i) game->frame();
        const std::vector<Vector3> after = centres();
        // Each squad walks to its own place beside the point (the squads keep their places beside each other):
        // together they come nearer to it.
        Vector3 middleBefore(0, 0, 0), middleAfter(0, 0, 0);
        for (size_t s = 0; s < own.size(); ++s) {
            SCOPED_TRACE(own[s]->getName());
            const float moved = ground(before[s], after[s]);
            // The battery's crews haul their guns slowly; the riflemen walk.
            if (selected) {
                EXPECT_GT(moved, 50.0f) << "the squad did not set off";
            } else {
                EXPECT_LT(moved, 20.0f) << "a squad nobody chose moved";
            }
            middleBefore = middleBefore + before[s] * (1.0f / float(own.size()));
            middleAfter = middleAfter + after[s] * (1.0f / float(own.size()));
        }
        if (selected) {
            EXPECT_LT(ground(middleAfter, goal), ground(middleBefore, goal) - 100.0f) << "the squads did not make for the point";
        }
    }
}

// What a click does by what lies under it: the selection it leaves, the cursor shown before it
// and the order it gives. Two own squads, an enemy squad and a house stand apart in the view.
TEST_P(PlayerCommandsOverDraws, AClickSelectsShowsTheCursorAndOrdersByWhatLiesUnderIt)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange()) << "the map has not two own squads, an enemy squad and a house";
    const Vector3 centre = house->getPosition();

    enum class Aim { Ground, A, B, Enemy, House };
    enum class Order { None, Move, Attack };
    struct Case {
        const char* what;
        std::set<const TLBaseSquad*> before;
        const char* armed;  ///< an order cursor armed first (as the orders panel does), or none
        uint8_t held;       ///< a modifier key held through the click (0: none)
        Aim aim;
        int button;
        std::set<const TLBaseSquad*> after;
        const char* cursorShown;  ///< the cursor over the aim before the click
        Order order;              ///< what squad a was given
        const char* cursorAfter;  ///< the cursor once the click is over
    };
    const Case cases[] = {
        {"empty ground, left", {a}, nullptr, 0, Aim::Ground, 0, {}, "default", Order::None, "default"},
        {"own unit, left", {a}, nullptr, 0, Aim::B, 0, {b}, "default", Order::None, "default"},
        {"own unit, Shift and left", {a}, nullptr, DIK_LSHIFT, Aim::B, 0, {a, b}, "default", Order::None, "default"},
        {"own selection, left", {a, b}, nullptr, 0, Aim::A, 0, {a}, "default", Order::None, "default"},
        {"enemy, right", {a}, nullptr, 0, Aim::Enemy, 1, {a}, "attack_game", Order::Attack, "attack_game"},
        {"enemy, Ctrl and right", {a}, nullptr, DIK_LCONTROL, Aim::Enemy, 1, {a}, "attack_game", Order::Attack, "attack_game"},
        {"house, right", {a}, nullptr, 0, Aim::House, 1, {a}, "default", Order::Move, "default"},
        {"empty ground, right", {a}, nullptr, 0, Aim::Ground, 1, {a}, "default", Order::Move, "default"},
        {"empty ground, right, nothing selected", {}, nullptr, 0, Aim::Ground, 1, {}, "default", Order::None, "default"},
        {"move armed, right cancels", {a}, "move", 0, Aim::Ground, 1, {a}, "move", Order::None, "default"},
        {"move armed, left orders", {a}, "move", 0, Aim::Ground, 0, {a}, "move", Order::Move, "default"},
        {"move armed, Alt and right orders, the cursor stays", {a}, "move", DIK_LMENU, Aim::Ground, 1, {a}, "move", Order::Move, "move"},
        {"attack armed, left on the enemy", {a}, "attack", 0, Aim::Enemy, 0, {a}, "attack", Order::Attack, "attack_game"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(arrange());
        for (const TLBaseSquad* squad : k.before) selection->addSquad(const_cast<TLBaseSquad*>(squad));
        if (k.armed) LevelShell::current().setCursor(k.armed);

        Vector3 aim = centre + Vector3(0, 0, -110);
        if (k.aim == Aim::A) aim = a->getUnit(0)->getPosition();
        if (k.aim == Aim::B) aim = b->getUnit(0)->getPosition();
        if (k.aim == Aim::Enemy) aim = enemy->getUnit(0)->getPosition();
        if (k.aim == Aim::House) aim = centre;
        const Vector3 screen = onScreen(aim);
        ASSERT_TRUE(isOnScreen(screen)) << screen.x << ", " << screen.y;
        if (k.held) game->hold(k.held, true);
        game->moveMouseTo(screen);
        EXPECT_EQ(cursor(), k.cursorShown);
        const std::string before = a->getUnit(0)->getMainQueue()->isEmpty() ? "" : a->getUnit(0)->getMainQueue()->commands.front()->getType();
        game->click(k.button);
        if (k.held) game->hold(k.held, false);

        EXPECT_EQ(selected(), k.after);
        const TLBaseUnit* leader = a->getUnit(0);
        const bool moving = leader->getMainQueue()->isExecuting("AICMoveToEx");
        const bool attacking = leader->hasFlag(UF_IN_ATTACK);
        EXPECT_EQ(attacking, k.order == Order::Attack) << "before: " << before;
        if (k.order != Order::Attack) {
            EXPECT_EQ(moving, k.order == Order::Move);
        }
        EXPECT_EQ(leader->getMainQueue()->isExecuting("AICInAttack"), k.order == Order::Attack);
        EXPECT_EQ(cursor(), k.cursorAfter);
    }

    // A double click on a man takes every own squad of his kind on the screen.
    ASSERT_TRUE(arrange());
    game->moveMouseTo(onScreen(a->getUnit(0)->getPosition()));
    game->click(0);
    game->click(0);
    std::set<const TLBaseSquad*> shown;
    for (const TLBaseSquad* squad : squadsOf(level->getMyPlayerId(), false))
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const Vector3 p = onScreen(squad->getUnit(i)->getPosition());
            if (p.x >= 0 && p.x <= game->app->GetScreenWidth() && p.y >= 0 && p.y <= game->app->GetScreenHeight() &&
                squad->getUnitType() == a->getUnitType())
                shown.insert(squad);
        }
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(selected(), shown);

    // Paused, the player still selects and orders; the men set off when the game goes on.
    ASSERT_TRUE(arrange());
    game->app->setPause(true);
    game->moveMouseTo(onScreen(a->getUnit(0)->getPosition()));
    game->click(0);
    EXPECT_EQ(selected(), std::set<const TLBaseSquad*>{a});
    const Vector3 standing = a->getUnit(0)->getPosition();
    game->moveMouseTo(onScreen(centre + Vector3(0, 0, -110)));
    game->click(1);
    bool queued = false;
    for (const AbstractCommand* c : a->getUnit(0)->getMainQueue()->commands) queued = queued || std::string(c->getType()) == "AICMoveToEx";
    EXPECT_TRUE(queued) << "the move waits in the queue";
    for (int i = 0; i < 10; ++i) game->frame();
    EXPECT_LT((a->getUnit(0)->getPosition() - standing).length(), 0.01f) << "nobody walks while the game stands";
    game->app->setPause(false);
    for (int i = 0; i < 30; ++i) game->frame();
    EXPECT_GT((a->getUnit(0)->getPosition() - standing).length(), 5.0f);
}

// The tables include draws under which the enemy squad, placed again and again over its own men, once ended in
// the house's walls, and one under which a shot still in flight outlived the guns' tables at the game's end.
INSTANTIATE_TEST_SUITE_P(Draws, PlayerCommandsOverDraws, ::testing::Values(20261217u, 4u, 1797400004u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) { return "Seed" + std::to_string(info.param); });

// A frame dragged over the battlefield selects the own squads whose men it holds, whichever way it
// is dragged; with Shift it adds to the selection; a drag shorter than 20 units on the ground stays
// a click at the press point.
TEST_F(PlayerCommands, AFrameSelectsTheOwnSquadsInsideWhicheverWayItIsDragged)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    enum class Frame { Both, OnlyB, OnlyA, Short };
    struct Case {
        const char* what;
        std::set<const TLBaseSquad*> before;
        Frame frame;
        bool reverse;  ///< from the bottom right to the top left
        bool shift;
        std::set<const TLBaseSquad*> after;
    };
    const Case cases[] = {
        {"both squads and the enemy between", {}, Frame::Both, false, false, {a, b}},
        {"both, dragged back", {}, Frame::Both, true, false, {a, b}},
        {"one squad replaces the selection", {a, b}, Frame::OnlyB, false, false, {b}},
        {"one squad with Shift is added", {b}, Frame::OnlyA, true, true, {a, b}},
        {"a short drag on a man selects his squad", {b}, Frame::Short, false, false, {a}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(arrange());
        for (const TLBaseSquad* squad : k.before) selection->addSquad(const_cast<TLBaseSquad*>(squad));
        std::pair<Vector3, Vector3> box;
        if (k.frame == Frame::Both) box = boxAround({a, b}, 20);
        if (k.frame == Frame::OnlyA) box = boxAround({a}, 20);
        if (k.frame == Frame::OnlyB) box = boxAround({b}, 20);
        if (k.frame == Frame::Short) {
            const Vector3 man = onScreen(a->getUnit(0)->getPosition());
            box = {man, man + Vector3(4, 3, 0)};
        }
        ASSERT_TRUE(isOnScreen(box.first) && isOnScreen(box.second));
        if (k.shift) game->hold(DIK_LSHIFT, true);
        if (k.reverse) drag(box.second, box.first);
        else drag(box.first, box.second);
        if (k.shift) game->hold(DIK_LSHIFT, false);
        EXPECT_EQ(selected(), k.after);
        EXPECT_FALSE(level->getOrders()->isDragging());
        EXPECT_FALSE(selection->isSelected(enemy));
        for (const TLBaseSquad* squad : {a, b}) EXPECT_EQ(squad->hasFlag(UF_SELECTED), k.after.count(squad) == 1);
    }

    // While the button is held the frame shows from the press to the cursor, drawn after the scene in
    // four lines; a drag of a few pixels shows none, nor does the drag once let go.
    ASSERT_TRUE(arrange());
    const std::pair<Vector3, Vector3> box = boxAround({a, b}, 20);
    TLLevelOrders& orders = *level->getOrders();
    Vector3 corner, cursorAt;
    game->moveMouseTo(box.first);
    game->button(0, true);
    game->wait(150);
    game->moveMouseTo(box.first + Vector3(3, 2, 0));
    EXPECT_FALSE(orders.selectionFrame(corner, cursorAt)) << "a frame for a few pixels";
    game->moveMouseTo(box.second);
    ASSERT_TRUE(orders.selectionFrame(corner, cursorAt)) << "no frame while dragging";
    EXPECT_NEAR(corner.x, box.first.x, 3.0f);
    EXPECT_NEAR(corner.y, box.first.y, 3.0f);
    EXPECT_NEAR(cursorAt.x, box.second.x, 1.5f);
    EXPECT_NEAR(cursorAt.y, box.second.y, 1.5f);
    ASSERT_TRUE(levels::levelHooks().preDraw);
    const int drawsBefore = CSceneManager::immediateDrawCalls();
    levels::levelHooks().preDraw();
    EXPECT_EQ(CSceneManager::immediateDrawCalls() - drawsBefore, 4) << "the frame's four lines";
    game->button(0, false);
    EXPECT_FALSE(orders.selectionFrame(corner, cursorAt));
}

// A frame dragged to the screen's edge keeps the ground it started on: the view holds still while the
// button is held there, and scrolls at the edge again once the button is let go.
TEST_F(PlayerCommands, AFrameDraggedToTheScreensEdgeHoldsTheViewStill)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    const std::pair<Vector3, Vector3> box = boxAround({a, b}, 20);
    TLLevelOrders& orders = *level->getOrders();
    TLCamera& camera = *level->getCamera();
    game->moveMouseTo(box.second);
    game->button(0, true);
    game->wait(150);
    game->moveMouseTo(box.second - Vector3(40, 0, 0));
    const Vector3 eye = camera.getPosition();
    game->moveMouseTo(Vector3(1, box.second.y, 0));
    for (int i = 0; i < 10; ++i) game->frame();
    ASSERT_TRUE(orders.isDragging());
    EXPECT_LT((camera.getPosition() - eye).length(), 0.01f) << "no edge scrolling under a frame";
    game->button(0, false);
    EXPECT_FALSE(orders.isDragging());
    for (int i = 0; i < 10; ++i) game->frame();
    EXPECT_GT((camera.getPosition() - eye).length(), 10.0f) << "the edge scrolls again without a frame";
}

// The battle's keys as the keyboard gives them: control groups made with Ctrl and a digit, called
// back with the digit, added with Shift and taken away with Shift again; a key bound to a digit in
// the key-bindings file acts as that digit; Esc disarms an order cursor; Ctrl+A takes the own
// squads on the screen; the numeric pad changes the speed; a key without a meaning changes nothing;
// Ctrl+Delete kills the selection, and the dead squads leave it.
TEST_F(PlayerCommands, TheBattleKeysWorkThroughTheKeyboardAndItsBindings)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    auto clickOn = [&](const TLBaseSquad* squad) {
        game->moveMouseTo(onScreen(squad->getUnit(0)->getPosition()));
        game->click(0);
        game->wait(500);
    };
    auto chord = [&](uint8_t modifier, uint8_t key) {
        game->hold(modifier, true);
        game->key(key);
        game->hold(modifier, false);
        game->wait(500);  // no double tap of the group key
    };
    clickOn(a);
    ASSERT_EQ(selected(), std::set<const TLBaseSquad*>{a});
    chord(DIK_LCONTROL, DIK_1);
    EXPECT_EQ(selection->countGroup(0), 1) << "key 1 is the first group";
    // The top strip counts it in its first box, the leftmost.
    const TLUpPanel* strip = TLUpPanel::getInstance();
    ASSERT_TRUE(strip && strip->groupCaption(0) && strip->groupCaption(1));
    EXPECT_EQ(strip->groupCaption(0)->getCaption(), L"1");
    EXPECT_EQ(strip->groupCaption(1)->getCaption(), L"");
    EXPECT_LT(strip->groupBox(0)->getDerivedLeft(true), strip->groupBox(1)->getDerivedLeft(true));
    clickOn(b);
    chord(DIK_LCONTROL, DIK_2);
    EXPECT_EQ(selection->countGroup(1), 1);

    struct Step {
        const char* what;
        uint8_t modifier;  ///< held with the key (0: none)
        uint8_t key;
        std::set<const TLBaseSquad*> after;
    };
    const Step steps[] = {
        {"1 selects the first group", 0, DIK_1, {a}},
        {"Shift+2 adds the second group", DIK_LSHIFT, DIK_2, {a, b}},
        {"Shift+2 again takes it away", DIK_LSHIFT, DIK_2, {a}},
        {"2 selects the second group alone", 0, DIK_2, {b}},
        {"an empty group clears the selection", 0, DIK_5, {}},
        {"K means nothing", 0, DIK_K, {}},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        if (k.modifier) chord(k.modifier, k.key);
        else {
            game->key(k.key);
            game->wait(500);
        }
        EXPECT_EQ(selected(), k.after);
    }

    // The player binds F to act as the key 2.
    input_keys::KeyBindingTable bindings{{DIK_F, DIK_2}};
    ASSERT_TRUE(input_keys::saveKeyBindingsFile("KeyBinds.xml", bindings));
    game->input().loadKeyBindings("KeyBinds.xml");
    game->key(DIK_F);
    game->wait(500);
    EXPECT_EQ(selected(), std::set<const TLBaseSquad*>{b}) << "F bound to 2 selects the second group";

    LevelShell::current().setCursor("move");
    game->key(DIK_ESCAPE);
    EXPECT_EQ(cursor(), "default") << "Esc disarms the order cursor";
    // Letting go of Shift ends a patrol route given point by point, and nothing else.
    LevelShell::current().setCursor("move");
    game->key(DIK_LSHIFT);
    EXPECT_EQ(cursor(), "move");
    LevelShell::current().setCursor("patrol");
    game->key(DIK_LSHIFT);
    EXPECT_EQ(cursor(), "default");

    // Ctrl also hurries the camera's keys (A pans left, and the pan runs on a little): the squads
    // well inside the screen when the key is typed are taken, none far outside it.
    chord(DIK_LCONTROL, DIK_A);
    const float w = float(game->app->GetScreenWidth()), h = float(game->app->GetScreenHeight());
    auto within = [&](const TLBaseSquad* squad, float margin, bool every) {
        int in = 0;
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const Vector3 p = onScreen(squad->getUnit(i)->getPosition());
            in += p.x >= -margin && p.x <= w + margin && p.y >= -margin && p.y <= h + margin;
        }
        return every ? in == squad->getUnitCount() : in > 0;
    };
    int inside = 0;
    for (const TLBaseSquad* squad : squadsOf(level->getMyPlayerId(), false))
        if (within(squad, -100, true)) {
            ++inside;
            EXPECT_TRUE(selection->isSelected(squad)) << "Ctrl+A takes the own squads on the screen";
        }
    EXPECT_GT(inside, 0);
    for (const TLBaseSquad* squad : selection->getSelected()) {
        EXPECT_EQ(squad->getPlayerId(), level->getMyPlayerId());
        EXPECT_TRUE(within(squad, 150, false)) << "a squad far off the screen";
    }
    EXPECT_FALSE(selection->isSelected(enemy));
    // Ctrl+E: from one selected squad, the own squads of its kind on the screen.
    game->key(DIK_2);
    game->wait(500);
    ASSERT_EQ(selected(), std::set<const TLBaseSquad*>{b});
    for (int i = 0; i < 60; ++i) game->frame();  // the camera's pan has come to rest
    std::set<const TLBaseSquad*> sameKind;
    for (const TLBaseSquad* squad : squadsOf(level->getMyPlayerId(), false))
        for (int i = 0; i < squad->getUnitCount(); ++i) {
            const Vector3 p = onScreen(squad->getUnit(i)->getPosition());
            if (p.x >= 0 && p.x <= game->app->GetScreenWidth() && p.y >= 0 && p.y <= game->app->GetScreenHeight() &&
                squad->getUnitType() == b->getUnitType())
                sameKind.insert(squad);
        }
    chord(DIK_LCONTROL, DIK_E);
    EXPECT_EQ(selected(), sameKind) << "Ctrl+E takes the own squads of the selection's kinds on the screen";
    EXPECT_FALSE(selection->isSelected(enemy));

    ASSERT_EQ(game->app->GetGameSpeed(), 1);
    game->key(DIK_ADD);
    EXPECT_EQ(game->app->GetGameSpeed(), 3);
    game->key(DIK_SUBTRACT);
    EXPECT_EQ(game->app->GetGameSpeed(), 1);

    // Held while the game stands, the range-ring key shows the selected men's fire ranges.
    game->key(DIK_1);
    game->wait(500);
    ASSERT_EQ(selected(), std::set<const TLBaseSquad*>{a});
    const UnitRadiusSet* rings = a->getUnit(0)->getFireRangeRings();
    ASSERT_TRUE(rings && rings->ringCount() > 0);
    game->app->setPause(true);
    game->hold(DIK_R, true);
    EXPECT_TRUE(rings->getRing(0)->isVisible());
    game->hold(DIK_R, false);
    EXPECT_FALSE(rings->getRing(0)->isVisible());
    game->app->setPause(false);  // running, the men show their rings themselves
    game->wait(500);

    // Killed by the player's key, the squads leave the selection and nothing of them is kept.
    game->key(DIK_1);
    game->wait(500);
    ASSERT_EQ(selected(), std::set<const TLBaseSquad*>{a});
    chord(DIK_LCONTROL, DIK_DELETE);
    for (int i = 0; i < 5; ++i) game->frame();
    EXPECT_TRUE(a->hasFlag(UF_DEAD));
    EXPECT_FALSE(selection->hasSelection());
    game->key(DIK_1);
    EXPECT_FALSE(selection->hasSelection()) << "a dead squad is no group member to select";
    game->moveMouseTo(onScreen(house->getPosition()));
    game->click(1);  // an order to nobody
    EXPECT_FALSE(selection->hasSelection());
}

// Ctrl+A pressed twice takes every own squad, those far off the screen too. The two presses are measured by their own
// times: a game that draws two frames a second still hears a quick double press, and two slow presses told by one
// frame stay two (the second takes the squads on the screen again).
TEST_F(PlayerCommands, CtrlAPressedTwiceIsMeasuredByThePressesOwnTimesNotByTheFramesThatTellThem)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false);
    const std::set<const TLBaseSquad*> every(own.begin(), own.end());
    const struct {
        const char* what;
        uint32_t apart;    ///< milliseconds between the two presses
        uint32_t frameMs;  ///< the frame between them (0: both told by one frame)
        bool all;
    } cases[] = {
        {"150 ms apart, told by frames 600 ms apart", 150, 600, true},
        {"150 ms apart, told by one frame", 150, 0, true},
        {"450 ms apart, told by one frame", 450, 0, false},
        {"450 ms apart, told by frames 450 ms apart", 450, 450, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->key(DIK_5);  // an empty group: nothing selected
        game->wait(1000);
        ASSERT_FALSE(selection->hasSelection());
        game->hold(DIK_LCONTROL, true);
        const uint32_t first = game->now();
        auto tap = [&](uint32_t at) {
            game->devices().injectKey(DIK_A, true, at);
            game->devices().injectKey(DIK_A, false, at + 40);
        };
        tap(first);
        if (c.frameMs) {
            game->wait(c.frameMs);
            game->frame();
        }
        tap(first + c.apart);
        game->wait(std::max(c.apart, c.frameMs));
        game->frame();
        game->hold(DIK_LCONTROL, false);
        if (c.all) EXPECT_EQ(selected(), every) << "a double press takes every own squad";
        else {
            EXPECT_NE(selected(), every) << "two single presses take the squads on the screen only";
            for (const TLBaseSquad* squad : selection->getSelected()) EXPECT_EQ(squad->getPlayerId(), level->getMyPlayerId());
        }
        game->wait(1000);
    }
}

// The selection's own rules: an empty group counts as wholly selected, the hover mark stays off
// selected squads, the camera steps through the selected men, and a squad that is deleted while
// selected and hovered leaves the selection and the hover at once.
TEST_F(PlayerCommands, TheSelectionKeepsItsGroupHoverAndFocusRulesAndLetsGoOfDeletedSquads)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    EXPECT_TRUE(selection->isGroupSelected(7)) << "an empty group";
    EXPECT_EQ(selection->countGroup(7), 0);
    EXPECT_FALSE(selection->focusSelectedUnit(nullptr, 1)) << "nothing selected";

    // The hover mark.
    selection->setHoveredSquad(b);
    EXPECT_TRUE(b->hasFlag(UF_HIGHLIGHTED));
    selection->addSquad(a);
    selection->setHoveredSquad(a);
    EXPECT_FALSE(b->hasFlag(UF_HIGHLIGHTED)) << "the old squad loses the mark";
    EXPECT_FALSE(a->hasFlag(UF_HIGHLIGHTED)) << "a selected squad takes none";
    EXPECT_EQ(selection->getHoveredSquad(), b);
    selection->setHoveredSquad(nullptr);
    EXPECT_EQ(selection->getHoveredSquad(), nullptr);

    // The camera through the selected men: the first, the next, back again.
    EXPECT_TRUE(selection->focusSelectedUnit(nullptr, 0));
    EXPECT_TRUE(selection->focusSelectedUnit(nullptr, 1));
    EXPECT_TRUE(selection->focusSelectedUnit(nullptr, 2));

    // Groups.
    selection->addSquad(b);
    EXPECT_TRUE(selection->assignGroup(3, true));
    EXPECT_EQ(selection->countGroup(3), 2);
    EXPECT_TRUE(selection->isGroupSelected(3));
    selection->clearGroup(3);
    EXPECT_EQ(selection->countGroup(3), 0);

    // A squad deleted while selected and hovered.
    selection->setHoveredSquad(nullptr);
    selection->removeSquad(b);
    selection->setHoveredSquad(b);
    selection->addSquad(b);
    ASSERT_EQ(selection->getHoveredSquad(), b);
    ASSERT_TRUE(selection->isSelected(b));
    const Vector3 where = onScreen(b->getUnit(0)->getPosition());
    TLUnitManager::getInstance()->deleteSquad(b);
    EXPECT_EQ(selected(), std::set<const TLBaseSquad*>{a});
    EXPECT_EQ(selection->getHoveredSquad(), nullptr);
    // The mouse over where it stood, a click and an order: nothing reaches the deleted squad.
    game->moveMouseTo(where);
    game->click(0);
    game->wait(500);
    game->click(1);
    for (int i = 0; i < 5; ++i) game->frame();
}

// The developer's keys act only while the hack-hotkeys flag is up, and the numeric pad's speed
// keys only while it is down: Shift+Ctrl+I stops and resumes the battle's AI, F4 kills the local
// player's men and nobody else's.
TEST_F(PlayerCommands, TheDevelopersKeysWaitForTheirFlagAndTheSpeedKeysStepAsideForThem)
{
    if (!startBattle()) return;
    auto chord = [&](std::initializer_list<uint8_t> held, uint8_t key) {
        for (uint8_t k : held) game->hold(k, true);
        game->key(key);
        for (uint8_t k : held) game->hold(k, false);
        game->wait(500);
    };
    ASSERT_FALSE(level->isAIStopped());
    chord({DIK_LSHIFT, DIK_LCONTROL}, DIK_I);
    EXPECT_FALSE(level->isAIStopped()) << "no developer key without the flag";

    game->app->setFlag(CBrenmoor::FLAG_HACK_HOTKEYS, true);
    chord({DIK_LSHIFT, DIK_LCONTROL}, DIK_I);
    EXPECT_TRUE(level->isAIStopped());
    chord({DIK_LSHIFT, DIK_LCONTROL}, DIK_I);
    EXPECT_FALSE(level->isAIStopped());
    ASSERT_EQ(game->app->GetGameSpeed(), 1);
    game->key(DIK_ADD);
    EXPECT_EQ(game->app->GetGameSpeed(), 1) << "the speed keys are for the plain game";

    game->key(DIK_F4);
    for (int i = 0; i < 5; ++i) game->frame();
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false);
    const std::vector<TLBaseSquad*> others = squadsOf(level->getMyPlayerId(), true);
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(others.empty());
    for (const TLBaseSquad* squad : own)
        for (int i = 0; i < squad->getUnitCount(); ++i) EXPECT_TRUE(squad->getUnit(i)->isDead());
    for (const TLBaseSquad* squad : others) EXPECT_FALSE(squad->hasFlag(UF_DEAD));
}

namespace {
/// One zone, "goal", for the mission script's arrival test.
struct GoalZoneEntities : LevelEntitiesPart {
    MissionZone goal;
    std::vector<MissionZone> zonesByName(const std::string& part) const override
    {
        return goal.name.find(part) != std::string::npos ? std::vector<MissionZone>{goal} : std::vector<MissionZone>{};
    }
};
}  // namespace

// A mission script makes a squad beside the player's own, sends it with a script instruction to a
// zone and waits on a timer until the squad stands in it.
TEST_F(PlayerCommands, AMissionScriptBuildsASquadOrdersItAndWaitsForItsArrival)
{
    if (!startBattle()) return;
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false, true);
    ASSERT_FALSE(own.empty());
    TLBaseUnit* leader = own.front()->getUnit(0);
    const Vector3 start = leader->getPosition();
    const TacticUnitHost* paths = TacticUnitHost::get();
    ASSERT_TRUE(paths);
    // Open ground about 200 away in some direction.
    Vector3 goal;
    bool found = false;
    for (int k = 0; k < 16 && !found; ++k) {
        const float angle = float(k) * 0.3926991f;
        goal = start + Vector3(std::cos(angle) * 200.0f, 0.0f, std::sin(angle) * 200.0f);
        found = paths->isPassable(goal, *leader);
        for (int j = 0; j < 8 && found; ++j)
            found = paths->isPassable(goal + Vector3(std::cos(j * 0.785f) * 40.0f, 0.0f, std::sin(j * 0.785f) * 40.0f), *leader);
    }
    ASSERT_TRUE(found) << "no open ground around the first squad";
    auto entities = std::make_unique<GoalZoneEntities>();
    entities->goal = {"goal", goal, 60.0f};
    GroundQuery ground;
    ground.point = goal;
    entities->goal.centre.y = TLBaseUnit::groundHeightAt(ground);
    level->getParts().entities = std::move(entities);

    char script[640];
    std::snprintf(script, sizeof script,
                  "made = create_squad(%d, 88, '%s', %.2f, %.2f, %.2f)\n"
                  "q_cmd_squad(3, made, '%.2f 0 %.2f')\n"
                  "arrived = false\n"
                  "add_timer(\"if get_units_count_by_zone(88, 'goal') > 0 then arrived = true; delete_current_timer() end\", 0.25, 0)\n",
                  level->getMyPlayerId(), own.front()->getTemplateName().c_str(), start.x + 20.0f, start.y, start.z + 20.0f,
                  goal.x, goal.z);
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    ASSERT_TRUE(scripts);
    ASSERT_EQ(scripts->doString(script), ScriptMgr::ScriptManager::Ok) << script;
    lua_State* L = scripts->getState();
    auto global = [L](const char* name) {
        lua_getglobal(L, name);
        const std::string out = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                     : (lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1));
        lua_pop(L, 1);
        return out;
    };
    ASSERT_NE(global("made"), "-1");
    EXPECT_EQ(global("arrived"), "false");
    int frames = 0;
    for (; frames < 2400 && global("arrived") != "true"; ++frames) game->frame();
    EXPECT_EQ(global("arrived"), "true") << "the squad did not reach the zone";
    EXPECT_GT(frames, 30) << "the squad was there at once";
    EXPECT_EQ(ScriptTimerManager::getInstance()->getTimers().size(), 0u) << "the waiting timer is still there";
}

// The developer overlay's map lines read the battle under the cursor: the physics world, the house
// there, the tile, and the ray casts since the last drawn overlay, which reading starts again.
TEST_F(PlayerCommands, TheDeveloperOverlaysMapFiguresAreTheBattleUnderTheCursor)
{
    if (!startBattle()) return;
    ASSERT_TRUE(arrange());
    game->moveMouseTo(onScreen(house->getPosition()));
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    ASSERT_NE(physics, nullptr);
    physics->rayCastCount = 5;
    devoverlay::OverlayMapFacts facts;
    ASSERT_TRUE(devoverlay::ReadMapFacts(facts));
    EXPECT_EQ(facts.rayCasts, 5);
    EXPECT_EQ(physics->rayCastCount, 0);
    EXPECT_EQ(facts.bodies, int(physics->getWorld()->bodies.size()));
    EXPECT_GT(facts.shapes, 0);
    EXPECT_GT(facts.nodes, 0);
    EXPECT_TRUE(facts.hasHeightMap);
    int col = -1, row = -1;
    EXPECT_TRUE(level->getLandscape()->GetTile(facts.groundPoint, col, row));
    EXPECT_EQ(facts.tileX, col);
    EXPECT_EQ(facts.tileZ, row);
    ASSERT_TRUE(facts.houseFound);
    const CHouse* under = CHouseManager::getInstance()->findHouse(facts.groundPoint, 30.0f, Vector3(0, 0, 0));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(facts.houseNumber, under->getObjectNumber());
    EXPECT_EQ(facts.houseDead, under->isDead());
    ASSERT_TRUE(devoverlay::ReadMapFacts(facts));
    EXPECT_EQ(facts.rayCasts, 0);  // none since the last reading
}

// The developer's F1 puts the particle system named by d_psName on the ground under the cursor.
TEST_F(PlayerCommands, TheDebugParticleKeyPlacesItsSystemOnTheGroundUnderTheCursor)
{
    if (!startBattle()) return;
    // The test's game root keeps the particle scripts out; this one effect comes from the checkout.
    ASSERT_TRUE(VFS::VFSManager::getInstance()->mount(
        "filesystem", (std::filesystem::path(TARNVALE_SOURCE_DIR) / "data" / "LuaScripts" / "Smoke").string()));
    auto* particles = dynamic_cast<Scene::WorldParticleManager*>(level->getSceneManager()->getParticleManager());
    ASSERT_NE(particles, nullptr);
    const std::string saved = cvars::d_psName->getString();
    cvars::d_psName->setString("Smoke");
    game->key(DIK_F1);
    const size_t before = particles->liveSystems().size();  // nothing without the developer flag
    game->app->setFlag(CBrenmoor::FLAG_HACK_HOTKEYS, true);
    const Vector3 ground = level->getCursorGroundPoint();
    game->key(DIK_F1);
    cvars::d_psName->setString(saved);
    ASSERT_EQ(particles->liveSystems().size(), before + 1);
    MovableNode* node = particles->liveSystems().back()->getNode();
    ASSERT_NE(node, nullptr);
    const Vector3 at = node->getPosition();
    EXPECT_NEAR(at.x, ground.x, 0.01f);
    EXPECT_NEAR(at.z, ground.z, 0.01f);
    EXPECT_NEAR(at.y, level->getLandscape()->GetHeight(ground), 0.01f);
}

// A battle saved after its set-up and loaded, in place or from the main menu, or saved in its first half second,
// before its set-up, and loaded from the main menu, comes back on a map loaded afresh: a squad the player then
// selects and sends with the mouse walks there.
TEST_F(PlayerCommands, ALoadedBattlesSquadsWalkWhereTheRightClickSendsThem)
{
    if (!startBattle()) return;
    for (int i = 0; i < 30; ++i) game->frame();
    ASSERT_TRUE(level->isStartSetUp());
    const std::string save = (std::filesystem::current_path() / "battle.sav").string();
    ASSERT_TRUE(level->saveGame(save, nullptr));
    const std::string map = level->getBaseName();
    // As the save panel does it from the main menu: a new battle on the save's map, which then takes the save.
    auto battleFromMenu = [&] {
        game->app->ShowMainMenu(false);
        game->frame();
        level = game->app->StartTacticLevel(map, true) ? dynamic_cast<CTacticLevel*>(game->app->GetTacticLevel()) : nullptr;
        return level != nullptr;
    };
    enum class Load { InPlace, FromMenu, EarlySaveFromMenu };
    for (const Load how : {Load::InPlace, Load::FromMenu, Load::EarlySaveFromMenu}) {
        SCOPED_TRACE(how == Load::InPlace    ? "loaded in the running battle"
                     : how == Load::FromMenu ? "loaded from the main menu"
                                             : "saved before its set-up, loaded from the main menu");
        std::string file = save;
        if (how == Load::EarlySaveFromMenu) {
            ASSERT_TRUE(battleFromMenu());
            ASSERT_FALSE(level->isStartSetUp());
            file = (std::filesystem::current_path() / "early.sav").string();
            ASSERT_TRUE(level->saveGame(file, nullptr));
        }
        if (how != Load::InPlace) ASSERT_TRUE(battleFromMenu());
        std::wstring error;
        ASSERT_TRUE(level->loadGame(file, &error));
        for (int i = 0; i < 400 && level->isStartPending(); ++i) game->frame();
        ASSERT_FALSE(level->isStartPending());
        selection = level->getSelection(level->getMyPlayerId());
        ASSERT_TRUE(selection);
        const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false, true);
        ASSERT_FALSE(own.empty());
        TLBaseSquad* squad = own.front();
        TLBaseUnit* leader = squad->getUnit(0);
        selection->clearSelection();
        selection->lookAt(leader->getPosition());
        for (int i = 0; i < 20; ++i) game->frame();
        const Vector3 at = onScreen(leader->getPosition());
        ASSERT_TRUE(isOnScreen(at));
        game->wait(500);
        game->moveMouseTo(at);
        game->click(0);
        ASSERT_TRUE(selection->isSelected(squad)) << "the click did not select the squad";
        Vector3 goal;
        ASSERT_TRUE(pickOpenGround(squad, at, goal)) << "no open ground in view away from the squad";
        auto leaderDistance = [&] {
            const Vector3 d = leader->getPosition() - goal;
            return std::hypot(d.x, d.z);
        };
        const float away = leaderDistance();
        game->wait(500);
        game->click(1);
        EXPECT_TRUE(leader->getMainQueue()->isExecuting("AICMoveToEx")) << "the right click gave no move";
        for (int frames = 0; frames < 1800 && leaderDistance() > away / 2; ++frames) game->frame();
        EXPECT_LT(leaderDistance(), away / 2) << "the squad stayed where it was, " << away << " from the point";
    }
}

// Two squads sent together with one right click keep their places to each other: at the move's end each man of
// either squad stands on his own spot, none on another's.
TEST_F(PlayerCommands, TwoSquadsSentTogetherEndTheMoveSideBySideNotOnEachOther)
{
    if (!startBattle()) return;
    const std::vector<TLBaseSquad*> own = squadsOf(level->getMyPlayerId(), false, true);
    ASSERT_GE(own.size(), 2u);
    TLBaseSquad* first = own[0];
    TLBaseSquad* second = own[1];
    level->setAIStopped(true);  // nobody shoots or comes near while they walk
    selection->clearSelection();
    selection->addSquad(first);
    selection->addSquad(second);
    selection->lookAt(first->getUnit(0)->getPosition());
    for (int i = 0; i < 20; ++i) game->frame();
    const Vector3 at = onScreen(first->getUnit(0)->getPosition());
    ASSERT_TRUE(isOnScreen(at));
    Vector3 goal;
    ASSERT_TRUE(pickOpenGround(first, at, goal)) << "no open ground in view away from the squads";
    game->wait(500);
    game->click(1);
    auto men = [&] {
        std::vector<TLBaseUnit*> all;
        for (TLBaseSquad* squad : {first, second})
            for (int i = 0; i < squad->getUnitCount(); ++i) all.push_back(squad->getUnit(i));
        return all;
    };
    auto walking = [&] {
        for (TLBaseUnit* man : men())
            if (man->getMainQueue()->isExecuting("AICMoveToEx")) return true;
        return false;
    };
    ASSERT_TRUE(walking()) << "the right click gave no move";
    int frames = 0;
    for (; frames < 3000 && walking(); ++frames) game->frame();
    ASSERT_FALSE(walking()) << "the men are still on their way";
    float nearest = 1e9f;
    std::string pair;
    const std::vector<TLBaseUnit*> all = men();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Vector3 d = all[i]->getPosition() - all[j]->getPosition();
            if (std::hypot(d.x, d.z) < nearest) {
                nearest = std::hypot(d.x, d.z);
                pair = all[i]->getName() + " and " + all[j]->getName();
            }
        }
    // A man is about ten wide: the squads' places are twenty and more apart, a route ends within a few of its point.
    EXPECT_GT(nearest, 5.0f) << pair << " stand on one spot";
}
