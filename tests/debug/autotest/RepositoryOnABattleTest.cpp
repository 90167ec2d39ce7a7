/** @file RepositoryOnABattleTest.cpp The repository's cleaners on a real unit manager: what a map load deletes is forgotten, the rest disposed of. */
#include "debug/autotest/ObjectRepository.h"

#include "units/UnitTestSupport.h"

using namespace unittest;

namespace {

class RepositoryOnABattle : public Battle {
protected:
    void SetUp() override
    {
        Battle::SetUp();
        InstallRepositoryCleaners();
        ObjectRepository::instance().cleanAll(false);
    }
};

}  // namespace

TEST_F(RepositoryOnABattle, ASquadTheMapLoadDeletedIsForgottenAndALoneUnitStillDisposedOf)
{
    ObjectRepository& repo = ObjectRepository::instance();
    TLBaseSquad* squad = line("rifle", 0, Vector3(100, 0, 100), 3);
    TLBaseUnit* lone = unit(UnitType::soldier, Vector3(300, 0, 300), 1);
    repo.add(squad, "squad");
    repo.add(squad->getUnits().get<TLBaseUnit>(0), "leader");
    repo.add(lone, "lone");
    ASSERT_EQ(manager->getUnitCount(), 4);
    // A map load: every squad goes with its units; squadless units stay.
    manager->clear();
    EXPECT_EQ(repo.get<TLBaseSquad>("squad"), nullptr);
    EXPECT_EQ(repo.get<TLBaseUnit>("leader"), nullptr);
    EXPECT_EQ(repo.get<TLBaseUnit>("lone"), lone);
    repo.cleanAll(false);
    EXPECT_EQ(manager->getUnitCount(), 0);
    EXPECT_EQ(repo.count<TLBaseUnit>(), 0u);
}

TEST_F(RepositoryOnABattle, ACleanUpDeletesASquadWithItsUnits)
{
    ObjectRepository& repo = ObjectRepository::instance();
    repo.add(line("rifle", 0, Vector3(100, 0, 100), 2), "squad");
    ASSERT_EQ(manager->getSquadCount(), 1);
    repo.remove<TLBaseSquad>("squad", false);
    EXPECT_EQ(manager->getSquadCount(), 0);
    EXPECT_EQ(manager->getUnitCount(), 0);
}
