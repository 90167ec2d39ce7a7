// Squad templates from the "Units" table and the squads made from them: costs, healing, rebuilding and saves.
#include "ArmiesWorld.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "core/attr/Attr.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

// The expectations run from plain lookups to a reload of the templates. The order matters, because
// the pointers taken by the early lookups belong to the manager and are not used again once the
// templates have been reloaded.
TEST(SLSquadManager, ReadsTemplatesWithTheirDefaultsAndFindsThemByTypeAndNation)
{
    ArmiesWorld world;
    SLSquadManager& squads = world.squads();
    const SLSquadParams* rifles = squads.getSquadParams("alba_rifles_1");
    ASSERT_NE(rifles, nullptr);
    EXPECT_EQ(rifles->baseName, "alba_rifles");
    EXPECT_EQ(rifles->IconName, "alba_rifles_1");
    EXPECT_EQ(rifles->totalIndustryCost, 30);
    EXPECT_EQ(rifles->totalPopulationCost, 300);
    const SLSquadParams* empty = squads.getSquadParams("empty");
    ASSERT_NE(empty, nullptr);
    // A size of -1 marks a template that states none. It is what makes canPlayerBuild refuse this
    // template further down and createUnits leave its squad without units.
    EXPECT_EQ(empty->SquadSize, -1);
    EXPECT_EQ(empty->baseName, "empty");

    EXPECT_EQ(squads.getTypeOfTemplate("alba_tanks"), "armour");
    std::vector<std::string> names;
    // Type and nation must both match: Alba's infantry stays out of the list although its type
    // fits.
    squads.getTemplatesOfTypeForNation("infantry", "Borea", names);
    EXPECT_EQ(names, std::vector<std::string>{"borea_rifles"});
    std::vector<SLSquadParams*> ofAlba;
    EXPECT_EQ(squads.getTemplatesOfNation("Alba", ofAlba), 3);
    EXPECT_EQ(squads.chooseTemplate("infantry", "Alba", false), rifles);
    // Without a science nobody has reached an age: nothing is chosen by technology.
    EXPECT_EQ(squads.chooseTemplate("infantry", "Alba", true), nullptr);

    // The capture starts here so that the count below covers nothing but the refusals of
    // canPlayerBuild.
    LogCapture log;
    ASSERT_TRUE(world.players->setMyPlayerId(0));
    EXPECT_TRUE(squads.canPlayerBuild("alba_rifles_1"));
    EXPECT_FALSE(squads.canPlayerBuild("empty"));  // no size: its costs would be negative
    // The same refusal is asked for twice on purpose: the count of one error shows that a bad
    // template is reported once and not on each query.
    EXPECT_FALSE(squads.canPlayerBuild("empty"));
    EXPECT_EQ(log.count("ERROR"), 1u);
    {
        // The templates stay while a squad points at one.
        std::unique_ptr<SLSquad> holder(squads.createSquad("alba_tanks"));
        // A squad keeps a pointer to its template, so replacing the templates now would leave
        // holder with a dangling one. The reload is refused, and the next line checks that the old
        // object is still in place.
        EXPECT_FALSE(squads.loadTemplates());
        EXPECT_EQ(squads.getSquadParams("alba_tanks"), holder->getParams());
    }
    // The holder died with its scope, so nothing points at a template any more and the reload goes
    // through.
    EXPECT_TRUE(squads.loadTemplates());
    log.clear();
    EXPECT_EQ(squads.getSquadParams("no_such_union"), nullptr);
    EXPECT_EQ(squads.createSquad("no_such_union"), nullptr);
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_TRUE(log.contains("Cannot find union params for: name=no_such_union", "ERROR"));
}

TEST(SLSquadManager, PricesSquadsByThePlayersFactorAndTheDifficulty)
{
    // The world gets a difficulty coefficient of 1.2 for unit costs. The expectations below show
    // it in the price of the local player, Alba, and not in Borea's.
    ArmiesWorld world("<object name=\"DifficultyCoef\"><object name=\"UnitCost\"><float name=\"OptionsDifficulty_Easy\" value=\"1.2\"/></object></object>");
    SLSquadParams* tanks = world.squads().getSquadParams("alba_tanks");
    // The template is shared by whoever asks for it, so these two writes change the price for both
    // players at once.
    tanks->totalIndustryCost = 10;
    tanks->CostFactor = 1.5f;
    SLPlayer* alba = world.players->getPlayer(0);
    SLPlayer* borea = world.players->getPlayer(1);
    // The factor starts at 1, so adding 0.5 makes it 1.5.
    alba->getFactors().add(ftSquadsCost, 0.5f);
    borea->getFactors().add(ftSquadsCost, 0.5f);
    ASSERT_TRUE(world.players->setMyPlayerId(0));
    // The inner truncation gives 15 and the outer product is exactly 27.
    EXPECT_EQ(GetSquadIndustryCost(*tanks, alba), 27);  // trunc(1.5 × 1.2 × trunc(10 × 1.5))
    // Borea pays without the difficulty: 1.5 × 15 = 22.5, truncated to 22.
    EXPECT_EQ(GetSquadIndustryCost(*tanks, borea), 22);
    // The population price stays a fraction and is scaled by a thousandth: 1.5 × 80 × 1.5 × 0.001
    // = 0.18. Hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(GetSquadPopulationCost(*tanks, borea), 1.5f * 80 * 1.5f * 0.001f, 1e-6);

    EXPECT_TRUE(world.squads().canPlayerBuild("alba_tanks", 0));
    EXPECT_FALSE(world.squads().canPlayerBuild("alba_tanks", 1));  // another nation's
    std::vector<std::pair<int, std::string>> byCost;
    world.squads().getBuildableTypesSortedByCost(byCost, *alba, "armour");
    ASSERT_EQ(byCost.size(), 1u);
    EXPECT_EQ(byCost[0].second, "alba_tanks");
}

TEST(SLSquadManager, SavedCostsComeBackAndUnknownTemplatesAreSkipped)
{
    ArmiesWorld world;
    // A factor unlike the default is set before storing, so that finding 2.5 after the load proves
    // it made the trip through the save.
    world.squads().getSquadParams("alba_tanks")->CostFactor = 2.5f;
    const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
    ASSERT_TRUE(world.squads().storeParams(save));
    // This entry names a template the table does not have. The load must pass over it and still
    // succeed, or a save would become unreadable as soon as a template is dropped from the table.
    save.getObjectAttribute("SLSquadParams", false).getObjectAttribute("gone_union", true).getIntAttribute("IndustryCost", true)->setValue(5);
    save.getObjectAttribute("SLSquadParams", false).getObjectAttribute("alba_tanks", false).getIntAttribute("IndustryCost", false)->setValue(70);
    ASSERT_TRUE(world.squads().loadParams(save));
    const SLSquadParams* tanks = world.squads().getSquadParams("alba_tanks");
    EXPECT_FLOAT_EQ(tanks->CostFactor, 2.5f);
    // The save holds the cost of one unit and the total is worked out anew on loading: 70 becomes
    // 140 for this template.
    EXPECT_EQ(tanks->totalIndustryCost, 140);
    // A tree without the SLSquadParams node is reported as a failure.
    EXPECT_FALSE(world.squads().loadParams(AttrHolder::createObject("Empty")));
}

TEST(SLSquad, HealsAndRebuildsItsUnitsDayByDay)
{
    ArmiesWorld world;
    // With room for three units and two added below, one is missing, so healing and rebuilding can
    // be watched side by side.
    world.squads().getSquadParams("alba_tanks")->SquadSize = 3;
    world.squads().getSquadParams("alba_rifles_1");
    std::unique_ptr<SLSquad> squad(world.squads().createSquad("alba_tanks"));  // health 1, 4 days
    ASSERT_TRUE(squad);
    squad->addUnit();
    squad->addUnit()->Health = 0.5f;
    // One day heals a share of 1 / 4 of full health: 0.5 becomes 0.75, then 1.0, and the third day
    // shows that health stops at the full value.
    const float health[] = {0.75f, 1.0f, 1.0f};
    for (float expected : health) {
        squad->replenish(1);
        EXPECT_FLOAT_EQ(squad->units()[1]->Health, expected);
    }
    EXPECT_EQ(squad->getUnitCount(), 2);
    squad->replenish(1);  // the fourth day: the missing unit is rebuilt
    EXPECT_EQ(squad->getUnitCount(), 3);
    // The progress towards the next unit starts again from zero once the unit is there.
    EXPECT_FLOAT_EQ(squad->getReplenishProgress(), 0.0f);

    // A template without production time heals as in one day (no division by zero days).
    world.squads().getSquadParams("alba_tanks")->ProductionTime = 0;
    squad->units()[0]->Health = 0.2f;
    squad->removeUnitAt(2, true);
    squad->replenish(1);
    EXPECT_FLOAT_EQ(squad->units()[0]->Health, 1.0f);
    EXPECT_EQ(squad->getUnitCount(), 3);
}

TEST(SLSquad, CountsDeadUnitsAndChangesMoraleAndAmmunitionWithinTheirRanges)
{
    ArmiesWorld world;
    std::unique_ptr<SLSquad> squad(world.squads().createSquad("alba_rifles_1"));
    squad->createUnits();
    ASSERT_EQ(squad->getUnitCount(), 3);
    // The two values sit on either side of the limit: a unit with exactly 0.001 still counts as
    // living, one with 0.0009 as dead.
    squad->units()[0]->Health = 0.001f;
    squad->units()[1]->Health = 0.0009f;
    EXPECT_EQ(squad->getDeadUnitCount(), 1);
    // The refused removal changes nothing, so the count of two below comes from the one dead unit
    // alone.
    EXPECT_FALSE(squad->removeUnitAt(0, true));
    EXPECT_EQ(squad->removeDeadUnits(), 1);
    EXPECT_EQ(squad->getUnitCount(), 2);
    squad->units()[0]->Moral = 0.8f;
    // With true the value is added to the present morale: 0.8 + 0.5 = 1.3, which is held at 1.
    // Plain setting would have given 0.5.
    squad->setMoral(0.5f, true);
    EXPECT_FLOAT_EQ(squad->units()[0]->Moral, 1.0f);
    // Minus 200 percent would take morale below zero; it stops at 0, and so does ammunition under
    // a negative scale.
    squad->addMoralPercent(-200);
    EXPECT_FLOAT_EQ(squad->getAverageMorale(), 0.0f);
    squad->scaleAmmo(-2);
    EXPECT_FLOAT_EQ(squad->getAverageAmmo(), 0.0f);
    squad->killAllUnits();
    EXPECT_TRUE(squad->isDestroyed());

    LogCapture log;
    std::unique_ptr<SLSquad> empty(world.squads().createSquad("empty"));
    empty->createUnits();
    EXPECT_TRUE(empty->isDestroyed());
    EXPECT_TRUE(log.contains("Empty union: empty", "ERROR"));
}

TEST(SLSquad, SavesItsUnitsInBothFormsAndDropsMissingOnesOnARebuild)
{
    ArmiesWorld world;
    for (bool binary : {true, false}) {
        std::unique_ptr<SLSquad> squad(world.squads().createSquad("alba_rifles_1"));
        squad->createUnits();
        SLUnitState& u = *squad->units()[2];
        // These fractions have exact binary forms, so the loaded values can be compared for
        // equality in both the binary and the other form.
        u.Health = 0.25f, u.Experience = 0.5f, u.Moral = 0.75f, u.Stamina = 3.5f;
        const AttrHolder node = AttrHolder::createObject("Squad0");
        squad->store(node, binary);
        // The second squad starts without units, so load has to create them and also take over the
        // saved id.
        std::unique_ptr<SLSquad> back(world.squads().createSquad("alba_rifles_1"));
        ASSERT_TRUE(back->load(node, true));
        ASSERT_EQ(back->getUnitCount(), 3) << binary;
        EXPECT_EQ(back->getId(), squad->getId());
        const SLUnitState& b = *back->units()[2];
        EXPECT_EQ(b.Health, 0.25f);
        EXPECT_EQ(b.Experience, 0.5f);
        EXPECT_EQ(b.Moral, 0.75f);
        EXPECT_EQ(b.Stamina, 3.5f);
        EXPECT_FALSE(back->hasFlag(SLSquad::Tactic));

        // With Unit1 gone the saved units have a gap. Loading into a squad that already holds
        // three must leave two: the unit behind the gap is still read, and the one no longer in
        // the save is dropped.
        node.removeAttribute("Unit1");
        node.getBoolAttribute("Tactic", true)->setValue(true);
        ASSERT_TRUE(back->load(node, true));
        EXPECT_EQ(back->getUnitCount(), 2);
        EXPECT_TRUE(back->hasFlag(SLSquad::Tactic));
    }
}

// A save's costs and factor may be any number: the totals, the prices and an army's value hold within their ranges
// instead of overflowing (undefined, and garbage in a build that does not stop at it).
TEST(SLSquadManager, ASavesExtremeCostsGivePricesAndValuesWithinRange)
{
    const struct {
        const char* what;
        int industry;
        double factor;
        // Doubling 70 gives 140 as before. Doubling the largest int would overflow, so the total
        // stays at that maximum, while a negative cost becomes 0.
        int totalIndustry;  // after the load
        // Loaded factors are held between 0 and 1000.
        float costFactor;   // after the load
    } cases[] = {
        {"a cost past the squad size's product", 2147483647, 1.0, 2147483647, 1.0f},
        {"a cost below nothing", -2147483647 - 1, 1.0, 0, 1.0f},
        {"a factor past any price", 70, 1e30, 140, 1000.0f},
        {"a factor below nothing", 70, -5.0, 140, 0.0f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Each row gets its own world, since loadParams writes into shared templates and one row's
        // extremes would otherwise leak into the next.
        ArmiesWorld world;
        const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
        ASSERT_TRUE(world.squads().storeParams(save));
        const AttrHolder entry = save.getObjectAttribute("SLSquadParams", false).getObjectAttribute("alba_tanks", false);
        entry.getIntAttribute("IndustryCost", false)->setValue(row.industry);
        entry.getFloatAttribute("CostFactor", false)->setValue(row.factor);
        ASSERT_TRUE(world.squads().loadParams(save));
        SLSquadParams* tanks = world.squads().getSquadParams("alba_tanks");
        EXPECT_EQ(tanks->totalIndustryCost, row.totalIndustry);
        EXPECT_FLOAT_EQ(tanks->CostFactor, row.costFactor);
        SLPlayer* alba = world.players->getPlayer(0);
        alba->getFactors().add(ftSquadsCost, 1e30f);  // a player's factor from the save, as large
        EXPECT_GE(GetSquadIndustryCost(*tanks, alba), 0);
        // A sum that had wrapped round would fall below the industry price it contains.
        EXPECT_GE(GetSquadTotalCost(*tanks, alba), GetSquadIndustryCost(*tanks, alba));
    }
}
