/** @file ArrangeModeTest.cpp Arrange mode on the first map: the mouse orders move and turn the local selection within its side's area; the start-formation slots. */
#include <gtest/gtest.h>

#include <cmath>

#include "AshfordBattle.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

/** The first map with a selection the test fills and the battle's order hooks installed. */
struct ArrangeBattle {
    battletest::MakersScope outer;
    OrderHooks* hooksBefore = &OrderHooks::current();
    bool installed = [] {
        TLPlayer::partMakers().selection = [](TLPlayer&) { return std::make_unique<battletest::TestSelection>(); };
        InstallPlayerSupport();
        InstallLevelAreas();
        return true;
    }();
    ashfordtest::AshfordBattle b;
    ~ArrangeBattle() { OrderHooks::install(hooksBefore); }

    TLArrangeAreaManager& areas() { return *TLArrangeAreaManager::getInstance(); }
    TLPlayer& me() { return *b.level->getTLPlayer(b.level->getMyPlayerId()); }
    const TLArrangeArea& myArea() { return *areas().getContainer().getAreas(me().getArrangeType()).front(); }
    /// The local player's first squad, selected alone.
    TLBaseSquad* selectFirstSquad()
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        for (int i = 0; units && i < units->getSquadCount(); ++i)
            if (units->getSquad(i)->getPlayerId() == me().getId()) {
                static_cast<battletest::TestSelection*>(me().getSelection())->squads = {units->getSquad(i)->getUnikalNumber()};
                return units->getSquad(i);
            }
        return nullptr;
    }
};

std::vector<Vector3> positionsOf(const TLBaseSquad& squad)
{
    std::vector<Vector3> out;
    for (int i = 0; i < squad.getUnitCount(); ++i) out.push_back(squad.getUnit(i)->getPosition());
    return out;
}

TEST(ArrangeMode, TheSelectionMovesOnlyWithinItsSidesAreaAndTurnsToThePoint)
{
    ArrangeBattle a;
    ASSERT_TRUE(a.b.level->getLandscape());
    TLBaseSquad* squad = a.selectFirstSquad();
    ASSERT_TRUE(squad);
    ASSERT_GT(squad->getUnitCount(), 0);
    const TLArrangeArea& area = a.myArea();
    const Vector3 centre = area.getWorldPosition();

    // A point outside the side's areas: nothing moves.
    const std::vector<Vector3> before = positionsOf(*squad);
    OrderHooks::current().moveSelection(centre + Vector3(100000.0f, 0.0f, 0.0f));
    EXPECT_EQ(positionsOf(*squad), before);

    // A point inside: the squad goes there and every man stands in the area.
    const float cell = TLArrangeArea::cellSize();
    const Vector3 target = centre + Vector3(2.0f * cell, 0.0f, -1.0f * cell);
    ASSERT_TRUE(area.containsWorld(target));
    OrderHooks::current().moveSelection(target);
    EXPECT_NE(positionsOf(*squad), before);
    for (const Vector3& p : positionsOf(*squad)) EXPECT_TRUE(area.containsWorld(p)) << p;
    const Vector3 middle = squad->calcCenter(true);
    EXPECT_LT(std::hypot(middle.x - target.x, middle.z - target.z), 4.0f * cell);

    // Turning: every man faces the point along the ground.
    const Vector3 look = target + Vector3(0.0f, 0.0f, 10.0f * cell);
    OrderHooks::current().turnSelection(look);
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        const TLBaseUnit* unit = squad->getUnit(i);
        Vector3 want(look.x - unit->getPosition().x, 0.0f, look.z - unit->getPosition().z);
        want = want.normalizedCopy();
        const Vector3 nose = unit->getRotation().rotate(Vector3(0, 0, -1));
        EXPECT_NEAR(nose.x * want.x + nose.z * want.z, 1.0f, 1e-3f) << i;
    }
}

TEST(ArrangeMode, AFreePointIsSoughtInStepsOfAHundredTowardsTheTarget)
{
    ArrangeBattle a;
    TLBaseSquad* squad = a.selectFirstSquad();
    ASSERT_TRUE(squad);
    TLBaseUnit* unit = squad->getUnit(0);
    const TLArrangeArea& area = a.myArea();
    const Vector3 centre = area.getWorldPosition();
    // From far outside the area towards its centre: the first step inside it that is free.
    const Vector3 from = centre + Vector3(-2000.0f, 0.0f, 0.0f);
    const Vector3 found = a.areas().findFreePoint(&area, from, centre, unit);
    ASSERT_FALSE(found == Vector3::ZERO);
    EXPECT_TRUE(area.containsWorld(found));
    EXPECT_NEAR(std::fmod(found.x - from.x, 100.0f), 0.0f, 0.01f) << "on a step of 100 from the start";
    EXPECT_FLOAT_EQ(found.z, from.z);
    // Less than a step apart: no point is tried.
    EXPECT_TRUE(a.areas().findFreePoint(&area, centre, centre + Vector3(50.0f, 0, 0), unit) == Vector3::ZERO);
    EXPECT_TRUE(a.areas().findFreePoint(nullptr, from, centre, unit) == Vector3::ZERO);
}

TEST(ArrangeMode, TheStartFormationRingsDoubleFromEightAndEndWithALoneSlot)
{
    const TLAAStartFormation table;
    EXPECT_TRUE(table.slot(0).offset == Vector3::ZERO);
    const struct {
        size_t slot;
        float radius, x, z;
    } cases[] = {
        {1, 7, 0, 7},              // ring 1, angle 0
        {3, 7, 7, 0},              // ring 1, a quarter turn
        {9, 14, 0, 14},            // ring 2 starts
        {121, 35, 0, 35},          // ring 5 starts
        {249, 42, 0, 42},          // the last slot, alone on ring 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const Vector3& o = table.slot(c.slot).offset;
        EXPECT_NEAR(std::hypot(o.x, o.z), c.radius, 1e-3f);
        EXPECT_NEAR(o.x, c.x, 1e-3f);
        EXPECT_NEAR(o.z, c.z, 1e-3f);
        EXPECT_FALSE(table.slot(c.slot).occupied);
        EXPECT_TRUE(table.slot(c.slot).name.empty());
    }
}

}  // namespace
