/** @file SupportTest.cpp A player's support calls: refusals, charges and reloads, the artillery barrage, the bombers' entry, the computer's target. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BattleTestSupport.h"
#include "core/maths/RandomTable.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "world/decals/GroundPath.h"

namespace {

using battletest::Battle;
using leveltest::VariableScope;

/** Counts what the support calls ask of the call-support panel. */
struct CountingPanel : SupportPanelFace {
    int refreshes = 0;
    std::vector<std::pair<int, bool>> buttons;
    CountingPanel() { SupportPanelFace::install(this); }
    ~CountingPanel() override { SupportPanelFace::install(nullptr); }
    void refresh() override { ++refreshes; }
    void showSupportButton(int type, bool show) override { buttons.emplace_back(type, show); }
};

/** A battle whose players have their support, with support switched on and a barrage of `shells` shells. */
/** The order hooks as they were before the test installed the support's. */
struct HooksScope {
    OrderHooks* before = &OrderHooks::current();
    ~HooksScope() { OrderHooks::install(before); }
};

struct SupportBattle {
    battletest::MakersScope outer;  // the support maker goes again with the test
    HooksScope hooks;
    bool installed = (InstallPlayerSupport(), true);
    CountingPanel panel;
    VariableScope enabled{tlvars::find("ai_tlAiSupportEnabled"), "true"};
    // radius factor 4 (spread 50), 2 steps to the first shell, 3 shells, 5 steps between them
    VariableScope barrage{tlvars::find("ai_tlArtSupportParams"), "4 2 3 5"};
    VariableScope delay{tlvars::find("d_supportDelay"), "7"};
    Battle b;

    TLPlayer& me() { return b.player(0); }
    PlayerSupport& support(int id = 0)
    {
        PlayerSupport* s = PlayerSupport::of(&b.player(id));
        EXPECT_TRUE(s);
        return *s;
    }
};

TEST(Support, EveryPlayerButTheAnimalsHasItsSupport)
{
    SupportBattle s;
    EXPECT_TRUE(PlayerSupport::of(&s.b.player(0)));
    EXPECT_TRUE(PlayerSupport::of(&s.b.player(1)));
    EXPECT_FALSE(PlayerSupport::of(&s.b.player(2)));
    EXPECT_FALSE(PlayerSupport::of(nullptr));
}

TEST(Support, ArtilleryCallsAreRefusedWithoutSupportWithoutChargesAndDuringABarrage)
{
    const struct {
        const char* name;
        bool enabled, unlimited, scripted;
        int count;
        int result, countAfter, delayAfter;
        bool running;
    } cases[] = {
        {"support switched off", false, false, false, 2, -1, 2, 0, false},
        {"no charge left", true, false, false, 0, -1, 0, 0, false},
        {"a charge is used and the reload starts", true, false, false, 2, 1, 1, 7, true},
        {"unlimited artillery keeps the count but reloads", true, true, false, 2, 2, 2, 7, true},
        {"a scripted call needs no charge and starts no reload", true, false, true, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SupportBattle s;
        VariableScope enabled(tlvars::find("ai_tlAiSupportEnabled"), c.enabled ? "true" : "false");
        VariableScope unlimited(tlvars::find("tl_unlimitedArtSupport"), c.unlimited ? "true" : "false");
        s.me().setSupportCount(TLPlayer::SUPPORT_ARTILLERY, c.count);
        EXPECT_EQ(s.support().callSupport(TLPlayer::SUPPORT_ARTILLERY, Vector3(100, 0, -100), c.scripted), c.result);
        EXPECT_EQ(s.me().getSupportCount(TLPlayer::SUPPORT_ARTILLERY), c.countAfter);
        EXPECT_EQ(s.me().getSupportDelay(TLPlayer::SUPPORT_ARTILLERY), c.delayAfter);
        EXPECT_EQ(s.support().isBarrageRunning(), c.running);
        if (c.running) {
            // A second call while the barrage runs changes nothing.
            EXPECT_EQ(s.support().callSupport(TLPlayer::SUPPORT_ARTILLERY, Vector3(0, 0, 0), c.scripted), -1);
            EXPECT_EQ(s.me().getSupportCount(TLPlayer::SUPPORT_ARTILLERY), c.countAfter);
            EXPECT_EQ(s.support().getBarrageTarget(), Vector3(100, 0, -100));
        }
    }
}

TEST(Support, ABarrageFiresItsShellsFirstOnTheTargetThenWithinTheSpreadAndEnds)
{
    SupportBattle s;
    RandomTable::init(1234);
    s.me().setSupportCount(TLPlayer::SUPPORT_ARTILLERY, 2);
    const Vector3 target(200, 0, -150);
    ASSERT_EQ(s.support().callSupport(TLPlayer::SUPPORT_ARTILLERY, target, false), 1);
    // The artillery button hides for the barrage.
    ASSERT_EQ(s.panel.buttons.size(), 1u);
    EXPECT_EQ(s.panel.buttons[0], std::make_pair(int(TLPlayer::SUPPORT_ARTILLERY), false));
    EXPECT_FLOAT_EQ(s.support().getSpreadRadius(), 50.0f);
    EXPECT_EQ(s.support().getShellsLeft(), 3);

    std::vector<int> firedAt;
    std::vector<Vector3> impacts;
    for (int step = 1; step <= 30 && s.support().isBarrageRunning(); ++step) {
        const int before = s.support().getShellsLeft();
        s.support().barrageStep();
        if (s.support().getShellsLeft() != before) {
            firedAt.push_back(step);
            impacts.push_back(s.support().getLastImpact());
        }
    }
    // 2 steps to the first shell, then 5 between the shells.
    EXPECT_EQ(firedAt, (std::vector<int>{2, 7, 12}));
    ASSERT_EQ(impacts.size(), 3u);
    EXPECT_FLOAT_EQ(impacts[0].x, target.x);
    EXPECT_FLOAT_EQ(impacts[0].z, target.z);
    bool moved = false;
    for (size_t i = 1; i < impacts.size(); ++i) {
        EXPECT_LE(std::fabs(impacts[i].x - target.x), 50.0f) << i;
        EXPECT_LE(std::fabs(impacts[i].z - target.z), 50.0f) << i;
        moved = moved || !(impacts[i].x == target.x && impacts[i].z == target.z);
    }
    EXPECT_TRUE(moved);
    // Shells land on the ground.
    for (const Vector3& at : impacts) EXPECT_FLOAT_EQ(at.y, CLandscape::getInstance()->GetHeight(at, false, true));
    EXPECT_FALSE(s.support().isBarrageRunning());
    // A count left: the button shows again, and the next barrage may be called.
    EXPECT_EQ(s.panel.buttons.back(), std::make_pair(int(TLPlayer::SUPPORT_ARTILLERY), true));
    EXPECT_EQ(s.support().callSupport(TLPlayer::SUPPORT_ARTILLERY, target, false), 0);
}

TEST(Support, TheSameSeedGivesTheSameBarrage)
{
    auto impacts = [] {
        SupportBattle s;
        RandomTable::init(77);
        s.support().callSupport(TLPlayer::SUPPORT_ARTILLERY, Vector3(150, 0, -150), true);
        std::vector<Vector3> out;
        while (s.support().isBarrageRunning()) {
            s.support().doCannonAttack();
            out.push_back(s.support().getLastImpact());
        }
        return out;
    };
    const std::vector<Vector3> first = impacts(), second = impacts();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second);
}

TEST(Support, TheReloadRunsOnlyWhileUnitsOfTheTypeAreOutAndNeverRaisesTheCount)
{
    SupportBattle s;
    TLPlayer& p = s.me();
    const struct {
        const char* name;
        int count, reserve, delay;
        int timerAfter, delayAfter;
    } cases[] = {
        {"ready", 1, 2, 0, 0, 0},
        {"nothing out", 2, 2, 3, 0, 3},
        {"reloading", 1, 2, 3, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.setSupportReserve(TLPlayer::SUPPORT_SCOUT, c.reserve);
        p.setSupportCount(TLPlayer::SUPPORT_SCOUT, c.count);
        p.setSupportDelay(TLPlayer::SUPPORT_SCOUT, c.delay);
        p.setSupportTimer(TLPlayer::SUPPORT_SCOUT, 0);
        s.support().update();
        EXPECT_EQ(p.getSupportTimer(TLPlayer::SUPPORT_SCOUT), c.timerAfter);
        EXPECT_EQ(p.getSupportDelay(TLPlayer::SUPPORT_SCOUT), c.delayAfter);
        EXPECT_EQ(p.getSupportCount(TLPlayer::SUPPORT_SCOUT), c.count);
    }
    // A reload of 3 steps: three steps count up, the fourth makes the type ready.
    for (int i = 0; i < 3; ++i) s.support().update();
    EXPECT_EQ(p.getSupportDelay(TLPlayer::SUPPORT_SCOUT), 0);
    EXPECT_EQ(p.getSupportTimer(TLPlayer::SUPPORT_SCOUT), 0);
    EXPECT_EQ(p.getSupportCount(TLPlayer::SUPPORT_SCOUT), 1);
    // The local player's panel follows the counters.
    EXPECT_GT(s.panel.refreshes, 0);
}

TEST(Support, CallsThatDispatchNothingLeaveTheCountersAsTheyWere)
{
    SupportBattle s;
    TLPlayer& p = s.me();
    for (int k = 0; k < TLPlayer::kSupportTypes; ++k) p.setSupportCount(k, 2);
    p.supportSign = Vector3(10, 0, -10);
    p.setFlag(TLPlayer::FLAG_BOMBER_SIGN, true);
    // No unit manager here: the bomber and scout templates cannot be made, reinforcements and type 4 dispatch nothing.
    const int types[] = {TLPlayer::SUPPORT_BOMBER, TLPlayer::SUPPORT_SCOUT, TLPlayer::SUPPORT_REINFORCEMENT};
    for (int type : types) {
        SCOPED_TRACE(type);
        const int refreshes = s.panel.refreshes;
        EXPECT_EQ(s.support().callSupport(type, Vector3(50, 0, -50), false), 2);
        EXPECT_EQ(p.getSupportCount(type), 2);
        EXPECT_EQ(p.getSupportDelay(type), 0);
        EXPECT_GT(s.panel.refreshes, refreshes);
    }
    EXPECT_EQ(s.support().callSupport(4, Vector3(50, 0, -50), false), -1);
    // The sign stays for the next bomber try.
    EXPECT_EQ(p.supportSign, Vector3(10, 0, -10));
    EXPECT_TRUE(p.hasFlag(TLPlayer::FLAG_BOMBER_SIGN));
}

TEST(Support, ChargesAndTheSign)
{
    SupportBattle s;
    TLPlayer& p = s.me();
    p.setSupportCount(TLPlayer::SUPPORT_BOMBER, 1);
    s.support().useSupportCharge(TLPlayer::SUPPORT_BOMBER);
    s.support().useSupportCharge(TLPlayer::SUPPORT_BOMBER);
    EXPECT_EQ(p.getSupportCount(TLPlayer::SUPPORT_BOMBER), 0);
    {
        VariableScope unlimited(tlvars::find("tl_unlimitedArtSupport"), "true");
        p.setSupportCount(TLPlayer::SUPPORT_ARTILLERY, 3);
        s.support().useSupportCharge(TLPlayer::SUPPORT_ARTILLERY);
        EXPECT_EQ(p.getSupportCount(TLPlayer::SUPPORT_ARTILLERY), 3);
    }
    p.setSupportReserve(TLPlayer::SUPPORT_SCOUT, 4);
    s.support().resetSupport();
    for (int k = 0; k < TLPlayer::kSupportTypes; ++k) {
        EXPECT_EQ(p.getSupportCount(k), 0);
        EXPECT_EQ(p.getSupportReserve(k), 0);
    }
    // The sign: placed, kept, removed.
    s.support().setSupportSign(Vector3(5, 0, -5), false);
    EXPECT_TRUE(p.hasFlag(TLPlayer::FLAG_BOMBER_SIGN));
    s.support().setSupportSign(Vector3(0, 0, 0), true);
    EXPECT_TRUE(p.hasFlag(TLPlayer::FLAG_BOMBER_SIGN));
    s.support().setSupportSign(Vector3(5, 0, -5), false);
    // The arrow: hidden within 50 of the sign, else 800 long towards the cursor.
    s.support().drawSupportArrow(Vector3(5, 0, -45));
    EXPECT_FALSE(s.support().isArrowShown());
    s.support().drawSupportArrow(Vector3(105, 0, -5));
    EXPECT_TRUE(s.support().isArrowShown());
    EXPECT_EQ(s.support().getArrowStart(), Vector3(5, 0, -5));
    EXPECT_NEAR(s.support().getArrowEnd().x, 805.0f, 1e-3f);
    // It is drawn in the battle's scene: a point every 16 from the sign, 800 long.
    SLPathRO* arrow = s.support().getArrowObject();
    ASSERT_NE(arrow, nullptr);
    const auto& list = s.b.level->getSceneManager()->getRenderList(PlayerSupport::kArrowRenderList);
    EXPECT_NE(std::find(list.begin(), list.end(), arrow), list.end());
    EXPECT_TRUE(arrow->isVisible());
    ASSERT_EQ(arrow->pointCount(), 50u);
    EXPECT_FLOAT_EQ(arrow->pointCentre(0).x, 5.0f);
    EXPECT_FLOAT_EQ(arrow->pointCentre(0).z, -5.0f);
    EXPECT_FLOAT_EQ(arrow->pointCentre(49).x, 5.0f + 49 * 16.0f);
    // The cursor back near the sign hides it; a turn lays it out along the new direction.
    s.support().drawSupportArrow(Vector3(5, 0, -45));
    EXPECT_FALSE(arrow->isVisible());
    s.support().drawSupportArrow(Vector3(5, 0, 195));
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->pointCentre(49).z, -5.0f + 49 * 16.0f);
    EXPECT_FLOAT_EQ(arrow->pointCentre(49).x, 5.0f);
    s.support().setSupportSign(Vector3(0, 0, 0), false);
    EXPECT_FALSE(p.hasFlag(TLPlayer::FLAG_BOMBER_SIGN));
    EXPECT_FALSE(s.support().isArrowShown());
    EXPECT_FALSE(arrow->isVisible());
    // Every player's arrow leaves the scene with its player.
    s.b.level->clearPlayers();
    EXPECT_TRUE(s.b.level->getSceneManager()->getRenderList(PlayerSupport::kArrowRenderList).empty());
}

TEST(Support, TheMouseOrdersPlaceTheSignAndCallSupport)
{
    SupportBattle s;
    TLPlayer& p = s.me();
    p.setSupportCount(TLPlayer::SUPPORT_ARTILLERY, 1);
    OrderHooks::current().setSupportSign(p, Vector3(30, 0, -30));
    EXPECT_EQ(p.supportSign, Vector3(30, 0, -30));
    EXPECT_TRUE(p.hasFlag(TLPlayer::FLAG_BOMBER_SIGN));
    OrderHooks::current().callSupportAtCursor(p, TLPlayer::SUPPORT_ARTILLERY, Vector3(60, 0, -60));
    EXPECT_TRUE(s.support().isBarrageRunning());
    EXPECT_EQ(p.getSupportCount(TLPlayer::SUPPORT_ARTILLERY), 0);
}

TEST(Support, BombersEnterWhereTheirLineCrossesTheGrownMapNearerToTheSign)
{
    SupportBattle s;
    const CLandscape* land = CLandscape::getInstance();
    ASSERT_TRUE(land);
    const float D = 2000.0f;
    const float tile = land->tileSize();
    const float width = float(land->cellColumns()) * tile;
    const float depth = float(land->cellRows()) * tile;
    // The map inside the landscape, grown by D: the border half a tile in per cell of landscape around the map.
    const float inset = float(int(tile) / 2);
    const float xMin = inset * float(land->cellColumns() - land->playWidth()) - D;
    const float xMax = width - inset * float(land->cellColumns() - land->playWidth()) + D;
    const float zMax = D - inset * float(land->cellRows() - land->playHeight());
    const float zMin = -depth + inset * float(land->cellRows() - land->playHeight()) - D;
    const struct {
        const char* name;
        Vector3 sign, towards;
    } cases[] = {
        {"towards +x: enters on the low x side", Vector3(0.2f * width, 0, -0.5f * depth), Vector3(0.3f * width, 0, -0.5f * depth)},
        {"a diagonal", Vector3(0.7f * width, 0, -0.6f * depth), Vector3(0.5f * width, 0, -0.3f * depth)},
        {"a line along z is tilted", Vector3(0.5f * width, 0, -0.2f * depth), Vector3(0.5f * width, 0, -0.9f * depth)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 entry;
        Quaternion rotation;
        PlayerSupport::computePlaneEntry(c.sign, c.towards, entry, rotation);
        EXPECT_FLOAT_EQ(entry.y, 102.0f);
        // On the border of the grown rectangle.
        const bool onX = std::fabs(entry.x - xMin) < 0.5f || std::fabs(entry.x - xMax) < 0.5f;
        const bool onZ = std::fabs(entry.z - zMax) < 0.5f || std::fabs(entry.z - zMin) < 0.5f;
        EXPECT_TRUE(onX || onZ) << entry;
        // The rotation turns the plane's nose (-z) towards the sign.
        Vector3 toSign = c.sign - entry;
        toSign.y = c.sign.y - entry.y;
        const Vector3 nose = rotation.rotate(Vector3(0, 0, -1));
        EXPECT_NEAR(nose.dotProduct(toSign.normalizedCopy()), 1.0f, 1e-4f);
    }
    // Towards +x the plane comes from the low x side, which is nearer to a sign at a fifth of the width.
    Vector3 entry;
    Quaternion rotation;
    PlayerSupport::computePlaneEntry(cases[0].sign, cases[0].towards, entry, rotation);
    EXPECT_NEAR(entry.x, xMin, 0.5f);
    EXPECT_NEAR(entry.z, cases[0].sign.z, 0.5f);
}

TEST(Support, TheComputerTakesThePendingTargetFirstAndRefusesWithoutChanceOrCharges)
{
    SupportBattle s;
    TLPlayer& enemy = s.b.player(1);
    PlayerSupport& support = s.support(1);
    enemy.pendingSupportTarget = Vector3(40, 0, -60);
    Vector3 target;
    ASSERT_TRUE(support.selectSupportTarget(target));
    EXPECT_EQ(target, Vector3(40, 0, -60));
    EXPECT_EQ(enemy.pendingSupportTarget, Vector3(0, 0, 0));
    // No unit manager: no squad to aim at.
    EXPECT_FALSE(support.selectSupportTarget(target));

    // Without a charge, or when the chance roll fails, nothing is called.
    enemy.pendingSupportTarget = Vector3(40, 0, -60);
    EXPECT_FALSE(support.callSupportAI(TLPlayer::SUPPORT_ARTILLERY, false, false));
    enemy.setSupportCount(TLPlayer::SUPPORT_ARTILLERY, 1);
    {
        VariableScope never(tlvars::find("ai_tlAiSupportProb"), "-1");
        EXPECT_FALSE(support.callSupportAI(TLPlayer::SUPPORT_ARTILLERY, true, false));
    }
    // The call goes ahead on the pending target and its circle is remembered until the barrage ends.
    ASSERT_TRUE(support.callSupportAI(TLPlayer::SUPPORT_ARTILLERY, false, false));
    EXPECT_TRUE(support.isBarrageRunning());
    EXPECT_EQ(support.getBarrageTarget(), Vector3(40, 0, -60));
    EXPECT_EQ(support.bombedAreaCount(), 1u);
    while (support.isBarrageRunning()) support.doCannonAttack();
    EXPECT_EQ(support.bombedAreaCount(), 0u);
    // The computer's barrage is not the local player's: its panel is not touched.
    for (const auto& button : s.panel.buttons) EXPECT_NE(button.first, TLPlayer::SUPPORT_ARTILLERY);
}

}  // namespace
