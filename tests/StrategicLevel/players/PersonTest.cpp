// Persons: the manager's set and rules, professions and levels, saves, walks over borders, voyages, visibility, names and price.
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "support/GameTexts.h"
#include "StrategicLevel/map/SmallWorld.h"
#include "StrategicLevel/players/PersonWorld.h"
#include "core/config/CoreCVars.h"
#include "core/diag/Profiler.h"
#include "core/diag/VerboseLevels.h"
#include "core/io/DataChunk.h"
#include "engine/script/ScriptManager.h"
#include "world/decals/GroundPath.h"
#include "world/decals/GroundRings.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <map>
#include <set>

using namespace personworld;

TEST(SLPersonManager, HoldsThePersonsByIdAndFindsThem)
{
    LogCapture log;
    PersonWorld w;
    // "Twin" has the id of "Marshal": left out, the first kept.
    EXPECT_TRUE(log.contains("\"Twin\"", "ERROR"));
    std::vector<int> ids;
    for (const SLPerson* p : w.persons->getPersons()) ids.push_back(p->getId());
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 7, 9, 11, 12, 13, 14}));
    EXPECT_EQ(w.persons->getPerson(5)->getKey(), "Envoy");
    EXPECT_EQ(w.persons->getPerson(6), nullptr);
    EXPECT_EQ(w.persons->getPersonByName("Marshal")->getId(), 2);
    ASSERT_NE(w.persons->getSkillsOfProfession("Spy"), nullptr);
    EXPECT_EQ(w.persons->getSkillsOfProfession("General"), nullptr);

    w.put("Scout", 0, w.cityPos("Northa"));
    w.persons->getPerson(2)->placeAt(w.cityPos("Northa"));  // not in game: not found by place
    EXPECT_EQ(w.persons->getPersonNear(w.cityPos("Northa") + Vector3(10, 0, 0), 30), &w.person("Scout"));
    EXPECT_EQ(w.persons->getPersonNear(w.cityPos("Northb"), 30), nullptr);
    std::vector<SLPerson*> near;
    w.persons->getPersonsInRadius(w.cityPos("Northa"), 30, near);
    EXPECT_EQ(near, (std::vector<SLPerson*>{&w.person("Scout")}));
}

TEST(SLPersonManager, OffersForHireByAgeAppearanceAndStateAndLetsFreePersonsDieOfAge)
{
    PersonWorld w;
    w.put("Envoy", 0, w.cityPos("Northa"));
    struct Row {
        const char* key;
        GameDate today;
        bool rules, available;
    } rows[] = {
        {"Kid", GameDate(1805, 5, 24), true, false},   // thirty years of 365 days after 1 June 1775 is 25 May 1805
        {"Kid", GameDate(1805, 5, 25), true, true},
        {"Kid", GameDate(1790, 1, 1), false, true},    // a tutorial: no age rule
        {"Late", GameDate(1804, 12, 31), true, false},
        {"Late", GameDate(1805, 1, 1), true, true},
        {"Marshal", GameDate(1805, 1, 1), true, true},  // no birth date: counts as grown up
        {"Envoy", GameDate(1805, 1, 1), true, false},   // in play
        {"Quest", GameDate(1805, 1, 1), true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(w.persons->isPersonAvailableForHire(w.person(row.key).getId(), row.today, row.rules), row.available)
            << row.key << " " << row.today.toSaveText();

    // "Old" died on paper in 1900: free, it dies at the next check; in play the same date would not matter.
    w.put("Watcher", 1, w.cityPos("Porta"));
    LogCapture log;
    w.persons->checkPersonsDeath(GameDate(1910, 5, 1));
    EXPECT_TRUE(w.person("Old").isDead());
    EXPECT_FALSE(w.person("Marshal").isDead());  // no death date: never dies of age
    EXPECT_FALSE(w.person("Watcher").isDead());
    EXPECT_EQ(w.persons->takeDeathMessages().size(), 1u);
    EXPECT_TRUE(log.contains("Level#SL\tDay#0\tSubType#Common\tSLOperations#setPersonDead\tSLPerson#Old", "MESSAGE")) << log.text();
    EXPECT_TRUE(log.contains("SLOperations#setPersonDeadSelf\tSLPerson#Old", "MESSAGE"));
    w.person("Old").backToLife();
    EXPECT_FALSE(w.person("Old").isDead());
    EXPECT_FALSE(w.person("Old").isInGame());
}

// The levels scripts set for persons reach the campaign's own persons: a person's own level, never the class default.
TEST(SLPersonManager, APersonsOwnVerboseLevelReachesIt)
{
    PersonWorld w;
    SLPerson* marshal = w.persons->getPerson(2);
    ASSERT_NE(marshal, nullptr);
    DebugManager& debug = DebugManager::getInstance();
    VerboseRegistry* persons = debug.registry("SLPerson");
    ASSERT_NE(persons, nullptr);
    ASSERT_TRUE(persons->matches(*marshal)) << "bound to the persons";
    const int base = debug.baseLevel;
    persons->setDefaultLevel(2);
    EXPECT_EQ(debug.verboseLevel(marshal), base) << "the class default is not a person's";
    persons->setObjectLevel(marshal, 2);
    EXPECT_EQ(debug.verboseLevel(marshal), std::max(base, 2));
    // Levels stay for the life of the process: put them back for the tests after.
    persons->setObjectLevel(marshal, 0);
    persons->setDefaultLevel(0);
    EXPECT_EQ(debug.verboseLevel(marshal), base);
}

TEST(SLPersonAbilities, LevelsRadiusesAndExperienceFollowTheTables)
{
    ScriptMgr::ScriptManager scripts;
    scripts.doString("levels = 0 function sl_skills_on_after_change_prof_level(p, prof) levels = levels + 1 end");
    PersonWorld w;
    // Made silently from the table: "Marshal" is a General of level 2 (10 + 20 experience).
    SLPerson& marshal = w.person("Marshal");
    EXPECT_EQ(scripts.getGlobal("levels").getNumber(), 0);
    EXPECT_EQ(marshal.getAbilities().getTotalLevel(), 2);
    EXPECT_EQ(marshal.getAbilities().getProfessionRadius("General"), 70.0f);
    EXPECT_TRUE(marshal.wantsArmy());
    EXPECT_EQ(marshal.getAbilities().getProfessionRadius("Spy"), -1.0f);

    // One gift that pays two thresholds raises two levels, each with its hook.
    marshal.getAbilities().addExperience(30 + 40, "");
    EXPECT_EQ(marshal.getAbilities().getTotalLevel(), 4);
    EXPECT_EQ(scripts.getGlobal("levels").getNumber(), 2);
    // A General's radius grows with its own and its player's radius factors.
    w.put("Marshal", 0, w.cityPos("Northa"));
    marshal.getFactors().add(0, 0.5f);
    w.players.getPlayer(0)->getFactors().add(ftGeneralRadius, 0.2f);
    marshal.getAbilities().setProfessionLevel("General", 3);
    EXPECT_NEAR(marshal.getAbilities().getProfessionRadius("General"), 80 * 1.5f * 1.2f, 1e-3);

    // Shared experience is split over the enabled professions; the total takes it whole.
    SLPerson& envoy = w.person("Envoy");
    envoy.getAbilities().addProfession("General");
    envoy.getAbilities().addProfession("Spy");
    const int before = envoy.getAbilities().getExperience();
    envoy.getAbilities().addExperience(9, "");
    EXPECT_EQ(envoy.getAbilities().getExperience(), before + 9);
    EXPECT_NEAR(envoy.getAbilities().getProfession("Spy")->experience, 3.0f, 1e-4);
    EXPECT_FALSE(envoy.getAbilities().canAddProfession("Leader"));  // held already, and three is the most

    // At the top level nothing more is gained, not even in the total.
    envoy.getAbilities().setProfessionLevel("Leader", 10);
    const int top = envoy.getAbilities().getExperience();
    envoy.getAbilities().addExperience(50, "");
    EXPECT_EQ(envoy.getAbilities().getExperience(), top);
    EXPECT_FLOAT_EQ(envoy.getLevelRating(), 10.0f / 10.0f * 2.0f + 0.5f);
}

/// The shell's null object installed for a test: it keeps the interface sounds asked for.
struct RecordingShell : SLNullShell {
    RecordingShell() { install(this); }
    ~RecordingShell() override { install(nullptr); }
    size_t count(const std::string& line) const { return size_t(std::count(record.lines().begin(), record.lines().end(), line)); }
};

TEST(SLPersonAbilities, ARisenLevelSoundsForTheLocalPlayersPersonsAndGivesASlotOnlyUnderThePersonsSkillCap)
{
    PersonWorld w;
    CVarOverride cap("ai_slPersonSkillMax", "2");
    RecordingShell shell;
    SLPersonAbilities& a = w.put("Scout", 0, w.cityPos("Northa")).getAbilities();  // the local player's
    a.addProfession("Leader");
    a.addSkill("Spy", "Watch");
    a.addSkill("Spy", "AllRoundDefense");
    // Level 1 of the table opens a slot, but the person holds its two skills already, none of them the Leader's.
    a.addExperience(10, "Leader");
    EXPECT_EQ(a.getProfession("Leader")->level, 1);
    EXPECT_EQ(a.getProfession("Leader")->skillSlots, 0);
    EXPECT_EQ(shell.count("playGuiSound Level-up"), 1u);
    // One skill fewer: levels 2 and 3 in one gift sound twice, and level 3 opens its slot.
    a.removeSkill("Spy", "Watch");
    a.addExperience(20 + 30, "Leader");
    EXPECT_EQ(a.getProfession("Leader")->level, 3);
    EXPECT_EQ(a.getProfession("Leader")->skillSlots, 1);
    EXPECT_EQ(shell.count("playGuiSound Level-up"), 3u);
    // Levels a script gives sound as well.
    a.addProfessionLevels("Leader", 1);
    EXPECT_EQ(a.getProfession("Leader")->level, 4);
    EXPECT_EQ(shell.count("playGuiSound Level-up"), 4u);
    // Another player's person rises in silence.
    SLPersonAbilities& other = w.put("Watcher", 1, w.cityPos("Northa")).getAbilities();
    other.addExperience(30, "Spy");
    EXPECT_EQ(other.getProfession("Spy")->level, 3);
    other.addProfessionLevels("Spy", 1);
    EXPECT_EQ(shell.count("playGuiSound Level-up"), 4u);
}

TEST(SLPersonAbilities, RemovedExperienceIsTakenSmallestFirstAndWhatOneCannotPayFallsOnTheOthers)
{
    PersonWorld w;
    SLPersonAbilities& a = w.person("Scout").getAbilities();  // a Spy of level 1: 10 gathered
    a.addProfession("General");
    a.addExperience(5, "General");
    a.addExperience(90, "Spy");  // 100 gathered: levels 1 to 4 exactly
    const auto gathered = [&](const char* name) { return SLPersonAbilities::getProfessionExperience(*a.getProfession(name)); };
    ASSERT_FLOAT_EQ(gathered("Spy"), 100.0f);
    ASSERT_EQ(a.getExperience(), 105);
    struct Step {
        float amount;
        const char* name;
        int experience;
        float general, spy;
        int generalLevel, spyLevel, spySlots;
    } steps[] = {
        // 30 over 5 and 100: the General pays its 5, the Spy the other 25 (75: level 3 and 15 over).
        {30, "", 75, 0, 75, 0, 3, 2},
        // A named profession pays alone.
        {15, "Spy", 60, 0, 60, 0, 3, 2},
        // A negative amount gives instead.
        {-10, "General", 70, 10, 60, 1, 3, 2},
        // More than there is: the total stops at 0 and every profession falls back to nothing.
        {1000, "", 0, 0, 0, 0, 0, 0},
        // With no experience left nothing more is taken.
        {5, "", 0, 0, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        a.removeExperience(s.amount, s.name);
        EXPECT_EQ(a.getExperience(), s.experience) << s.amount << " " << s.name;
        EXPECT_FLOAT_EQ(gathered("General"), s.general) << s.amount << " " << s.name;
        EXPECT_FLOAT_EQ(gathered("Spy"), s.spy) << s.amount << " " << s.name;
        EXPECT_EQ(a.getProfession("General")->level, s.generalLevel) << s.amount << " " << s.name;
        EXPECT_EQ(a.getProfession("Spy")->level, s.spyLevel) << s.amount << " " << s.name;
        EXPECT_EQ(a.getProfession("Spy")->skillSlots, s.spySlots) << s.amount << " " << s.name;
    }
}

TEST(SLPersonAbilities, TheMainProfessionStopsSharedExperienceForTheOthersUntilItsKeySkillIsLearnt)
{
    PersonWorld w;
    SLPersonAbilities& a = w.person("Envoy").getAbilities();  // a Leader; "Rally" is the Leader's key skill
    a.addProfession("General");
    a.addProfession("Spy");
    const auto flags = [&] {
        return std::vector<bool>{a.isProfessionExpEnabled("Leader"), a.isProfessionExpEnabled("General"), a.isProfessionExpEnabled("Spy")};
    };
    a.setMainProfession("Leader");
    EXPECT_EQ(a.getMainProfessionName(true), "Leader");
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, false}));
    // Shared experience now reaches the main profession alone.
    a.addExperience(6, "");
    EXPECT_FLOAT_EQ(a.getProfession("Leader")->experience, 6.0f);
    EXPECT_FLOAT_EQ(a.getProfession("General")->experience, 0.0f);
    // A profession the person lacks is refused and changes nothing.
    a.setMainProfession("Nope");
    EXPECT_EQ(a.getMainProfessionName(true), "Leader");
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, false}));
    // With the key skill learnt the others gather again; the main profession's own flag is left as it is.
    a.addSkill("Leader", "Rally");
    a.setProfessionExpEnabled("Leader", false);
    a.setMainProfession("Leader");
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, true}));
    // An empty name keeps the stored main profession and lets every profession gather.
    a.setProfessionExpEnabled("Spy", false);
    a.setMainProfession("");
    EXPECT_EQ(a.getMainProfessionName(true), "Leader");
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, true}));
}

TEST(SLPerson, SaveAndLoadGiveBackThePersonInPlayAndFree)
{
    ScriptMgr::ScriptManager scripts;
    const AttrHolder save = AttrHolder::createObject("save");
    std::string first;
    {
        PersonWorld w;
        SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
        scout.setFlag(SLPerson::FlagWatch | SLPerson::FlagImmunity, true);
        scout.setAntiKillerFactor(2.5f);
        scout.getFactors().add(0, 0.25f);
        scout.getAbilities().addExperience(7, "Spy");
        scout.addSkillInfluence("watch", 1, -1, true);
        ASSERT_FALSE(scout.getCitiesInRadiuses().empty());
        w.persons->store(save);
        first = save.asAttribute()->getText();
    }
    PersonWorld w;
    ASSERT_TRUE(w.persons->load(save));
    SLPerson& scout = w.person("Scout");
    EXPECT_TRUE(scout.isInGame());
    EXPECT_EQ(scout.getPlayerId(), 0);
    EXPECT_NE(scout.getFish(), nullptr);
    EXPECT_TRUE(scout.hasFlag(SLPerson::FlagWatch));
    EXPECT_FLOAT_EQ(scout.getAntiKillerFactor(), 2.5f);
    EXPECT_EQ(scout.getSelectedEffect(), "PersonHilite");
    EXPECT_NE(scout.getGroundRings().findRing("Spy"), nullptr);  // the movable part's load cleared the rings; they are back
    EXPECT_FALSE(w.person("Marshal").isInGame());  // saved free: no "PlayerId"
    const AttrHolder again = AttrHolder::createObject("save");
    w.persons->store(again);
    EXPECT_EQ(again.asAttribute()->getText(), first);
}

TEST(SLPerson, LoadsTheKeyedFormAndWarnsAboutWhatDoesNotFit)
{
    PersonWorld w;
    const AttrHolder node = AttrHolder::createObject("Person_2");
    node.getIntAttribute("Id", true)->setValue(2);
    node.getIntAttribute("PoliticType", true)->setValue(4);
    node.getStringAttribute("EffectNameSel", true)->setValue("Glow");
    node.getFloatAttribute("AntiKillerFactor", true)->setValue(3.0f);
    node.getStringAttribute("Flags", true)->setValue("6144");
    node.getIntAttribute("PlayerId", true)->setValue(0);
    node.getObjectAttribute("CitiesInRadiuses", true).getStringAttribute("General", true)->setValue("3 4 99 x ");
    SLPerson& marshal = w.person("Marshal");
    LogCapture log;
    // Without its abilities the record is not a whole person's: the load says so, and loads what is there.
    EXPECT_FALSE(marshal.load(node));
    EXPECT_EQ(marshal.getPoliticType(), 4);
    EXPECT_EQ(marshal.getSelectedEffect(), "Glow");
    EXPECT_FLOAT_EQ(marshal.getAntiKillerFactor(), 3.0f);
    EXPECT_EQ(marshal.getFlags(), unsigned(SLPerson::FlagWatch | SLPerson::FlagCanUpgrade));
    EXPECT_EQ(marshal.getCitiesInRadiuses().at("General"), (std::vector<int>{3, 4}));  // 99 names no city, x no number
    EXPECT_TRUE(marshal.isInGame());
    EXPECT_TRUE(log.contains("SLPersonAbilities loading failed", "ERROR"));  // no abilities node: the table's stay
    EXPECT_EQ(marshal.getAbilities().getTotalLevel(), 2);
    EXPECT_EQ(marshal.getMaxArmyRadius(), -1);  // "General" has no ring look in this table, so no army ring

    // A profession list with a child out of place keeps the ones that read and leaves out the gap.
    const AttrHolder abilities = AttrHolder::createObject("Person_5");
    w.person("Envoy").getAbilities().store(abilities);
    const AttrHolder list = abilities.getObjectAttribute("SLPersonAbilities", false).getObjectAttribute("Professions", true);
    list.getObjectAttribute("7", true).getStringAttribute("Id", true)->setValue("Spy");
    EXPECT_FALSE(w.person("Envoy").getAbilities().load(abilities));  // a damaged list fails the person's load
    ASSERT_EQ(w.person("Envoy").getAbilities().getProfessions().size(), 1u);
    EXPECT_EQ(w.person("Envoy").getAbilities().getProfessions()[0].name, "Leader");
    EXPECT_TRUE(log.contains("profession 1 of person 5 does not read", "WARNING")) << log.text();

    // The base-data record (the politic type, two flags, the two effect names, a factor): an older build's record
    // that ends after a whole field loads what it holds; one cut inside a field, or no whole record, fails the
    // person. Either way nothing past the last whole field is read.
    const AttrHolder bad = AttrHolder::createObject("Person_7");
    w.person("Scout").store(bad);
    const AttrHolder stored = bad.getObjectAttribute("Person_7", false);
    const Attr::DataChunkPtr bytes = stored.getBinaryAttribute("SLPersonBinary", false)->getValue();
    const std::vector<uint8_t> whole(bytes->data(), bytes->data() + bytes->size());
    stored.getIntAttribute("PlayerId", true)->setValue(42);
    SLPerson& scout = w.person("Scout");
    const struct {
        const char* what;
        size_t at[2];  // two bytes of the record's head (1, 2: its length) or data (3 on) and what they become
        uint8_t to[2];
        bool loads;
        const char* logged;
    } records[] = {
        {"an older record that ends after the flags", {1, 2}, {6, 0}, true, nullptr},
        {"a name that claims more bytes than the record holds", {3 + 6, 3 + 7}, {0xFF, 0x7F}, false, "is cut inside a field"},
        {"a record that ends inside a name's count", {1, 2}, {7, 0}, false, "is cut inside a field"},
        {"a length past the bytes it has", {1, 2}, {0xFF, 0x00}, false, "is not a whole record"},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.what);
        std::memcpy(bytes->data(), whole.data(), whole.size());
        for (int i = 0; i < 2; ++i) bytes->data()[record.at[i]] = record.to[i];
        LogCapture each;
        EXPECT_EQ(scout.load(stored), record.loads);
        EXPECT_EQ(scout.getSelectedEffect(), "PersonHilite");
        EXPECT_FALSE(scout.isInGame());  // the unknown player leaves it free
        EXPECT_TRUE(each.contains("unknown player 42", "WARNING"));
        if (record.logged) {
            EXPECT_TRUE(each.contains(record.logged, "ERROR")) << each.text();
        } else {
            EXPECT_FALSE(each.contains("SLPersonBinary", "ERROR")) << each.text();
        }
    }
}

TEST(SLPerson, ASpyWalksIntoEnemyLandWhileAnEnvoyStopsAtTheBorder)
{
    PersonWorld w;
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    const Vector3 target = w.cityPos("Porta");
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    std::vector<Vector3> route{scout.getPos()};
    ASSERT_TRUE(scout.findRoute(scout.getPos(), target, &route, true));
    const float length = CStrategicMap::getRouteLength(route);
    ASSERT_TRUE(scout.findPath(target, true));
    EXPECT_FLOAT_EQ(scout.getSpeedFactor(), 2.0f);  // neither General nor Leader: twice the step, as the rules have it
    const int steps = w.walk(scout, 2000);
    EXPECT_EQ(scout.getZoneCityId(), w.city("Porta"));
    EXPECT_LT((scout.getPos() - Vector3(target.x, scout.getPos().y, target.z)).length(), 2.0f);
    EXPECT_NEAR(float(steps), length / 2.0f, 3.0f);

    // Unarmed and unprotected, a leader is refused enemy land and stops at the first step over the border.
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northa"));
    EXPECT_FALSE(envoy.canMoveOnTerritory(target, true));
    EXPECT_TRUE(envoy.canMoveOnTerritory(w.cityPos("Northb"), true));  // its own land: always
    envoy.setPath(route);
    w.walk(envoy, 2000);
    EXPECT_FALSE(envoy.isMoving());
    EXPECT_NE(envoy.getZoneCityId(), w.city("Porta"));
    const SLPlayer* land = w.map->getPlayerOfTerritory(envoy.getPos());
    EXPECT_EQ(land, w.players.getPlayer(0));
}

TEST(SLPerson, AVoyageBySeaLandsInThePortOverTheWater)
{
    PersonWorld w;
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
    const int portb = w.city("Portb");
    EXPECT_FALSE(scout.checkPathTo(w.cityPos("Portb"), SLFastPathFinder::LandOnly));
    EXPECT_EQ(scout.getSeaTravel().findLandingPort(w.cityPos("Portb")), portb);
    ASSERT_TRUE(scout.canReachCity(portb));
    const float sea = CStrategicMap::getRouteLength(*w.map->getSeaPath(w.city("Porta"), portb));
    EXPECT_TRUE(scout.isMoving());  // first the walk to the departure port
    int steps = 0;
    bool sailed = false;
    while ((scout.isMoving() || scout.isSeaMode()) && steps < 4000) {
        w.persons->update();
        ++steps;
        sailed = sailed || scout.isSeaMode();
    }
    EXPECT_TRUE(sailed);
    EXPECT_FALSE(scout.isSeaMode());
    EXPECT_EQ(scout.getZoneCityId(), portb);
    EXPECT_GT(float(steps), sea);  // one unit of sea a step (the speed factor), plus the walk
    EXPECT_LT(float(steps), sea + 1000.0f);
    // Without a sea route between the ports the voyage is refused and nothing starts.
    SLPerson& marshal = w.put("Marshal", 0, w.cityPos("Northb"));
    EXPECT_FALSE(marshal.moveToCityBySea(w.city("Southa")));
}

// A fleet that lands in a foreign, unallied port with a naval base, which no land route would have reached, loses
// three tenths of its squads (rounded down) under the base's guns, and the local player is told with the port's name.
TEST(SLSeaTravel, ANavalBaseSinksPartOfAnArmyThatLandsUnderItsGuns)
{
    testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    struct Forces : SLNullForces, SLNullArmies {
        Forces() { SLForcesFace::install(this), SLArmiesFace::install(this); }
        ~Forces() override { SLForcesFace::install(nullptr), SLArmiesFace::install(nullptr); }
        int getSquadCount(const SLArmyRef& army) const override { return army.kind == SLArmyRef::Person ? squads : 0; }
        int loseRandomSquads(int /*personId*/, float share) override
        {
            const int lost = int(float(squads) * share);
            squads -= lost;
            return lost;
        }
        int squads = 0;
    };
    const struct {
        const char* what;
        int relation;
        bool navalBase;
        int squads;
        int left;
        bool told;
    } cases[] = {
        {"an enemy's naval base", SLRelationsFace::Opponents, true, 10, 7, true},
        {"an enemy's naval base, three squads: none is lost", SLRelationsFace::Opponents, true, 3, 3, true},
        {"an enemy's port without one", SLRelationsFace::Opponents, false, 10, 10, false},
        {"an ally's naval base", SLRelationsFace::Allies, true, 10, 10, false},
        {"no squads", SLRelationsFace::Opponents, true, 0, 0, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        PersonWorld w;
        Gui gui;
        Forces forces;
        forces.squads = row.squads;
        w.relations.both(0, 1, row.relation);
        const int portb = w.city("Portb");
        ASSERT_EQ(w.world.cities.getCityOwner(portb), 1);
        if (row.navalBase) w.world.cities.buildings.insert({portb, "NavalBase"});
        SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
        ASSERT_TRUE(scout.canReachCity(portb));
        w.walk(scout, 4000);
        ASSERT_EQ(scout.getZoneCityId(), portb);
        EXPECT_EQ(forces.squads, row.left);
        EXPECT_EQ(gui.record.has("showTextBox "), row.told);
        if (row.told) EXPECT_TRUE(gui.record.has("showTextBox The guns of the naval base of Portb fired")) << gui.record.lines().back();
    }
}

TEST(SLSeaTravel, TheNearestPortIsTheClosestOneTheLandRouteReaches)
{
    PersonWorld w;
    const struct {
        const char* from;
        const char* port;
    } rows[] = {
        {"Northb", "Porta"},  // the island's port is nearer than the south's, but no road leads there
        {"Southa", "Portb"},  // the northern port across the water is not reached by land
        {"Isle", "Isle"},     // standing in it
    };
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
    for (const auto& row : rows) {
        scout.placeAt(w.cityPos(row.from));
        EXPECT_EQ(scout.getSeaTravel().findNearestPort(), w.city(row.port)) << row.from;
    }
}

TEST(SLSeaTravel, AVoyageToAPointShowsTheWalkFromTheLandingPortOnlyToTheLocalPlayer)
{
    PersonWorld w;
    w.relations.both(0, 1, SLRelationsFace::Opponents);
    const Vector3 target = w.cityPos("Southa");
    for (int player : {0, 1}) {
        SLPerson& scout = w.put(player == 0 ? "Scout" : "Marshal", player, w.cityPos("Northb"));
        ObjectCmdQueue<SLPerson> queue(nullptr, &scout);
        ASSERT_TRUE(scout.moveToPointBySea(target, queue)) << player;
        const SLSeaTravel& sea = scout.getSeaTravel();
        EXPECT_EQ(sea.getLandingPort(), w.city("Portb"));
        EXPECT_GT(sea.getSeaLine().pointCount(), 0u);
        if (player == 0) {
            // The walk's dots run from the landing port towards the point.
            ASSERT_GT(sea.getLandLine().pointCount(), 0u);
            const Vector3 port = w.cityPos("Portb");
            const Vector3 first = sea.getLandLine().pointCentre(0);
            EXPECT_LT(Vector3(first.x - port.x, 0, first.z - port.z).length(), 40.0f);
            EXPECT_TRUE(sea.getLandLine().isVisible());
            EXPECT_TRUE(sea.getSeaLine().isVisible());
        } else {
            EXPECT_EQ(sea.getLandLine().pointCount(), 0u);
        }
        scout.getSeaTravel().leaveSeaMode();
        EXPECT_EQ(sea.getLandLine().pointCount(), 0u);
        EXPECT_FALSE(sea.getLandLine().isVisible());
    }
    // Without a landing port there is no walk after the voyage to show.
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));
    envoy.getSeaTravel().showLandLeg(target);
    EXPECT_EQ(envoy.getSeaTravel().getLandLine().pointCount(), 0u);
}

TEST(SLPlayer, ShowsOrHidesThePathsOfAllItsPersonsButTheOneSelected)
{
    struct Selecting : Gui {
        int selected = -1;
        int selectedPerson(int playerId) const override { return playerId == 0 ? selected : -1; }
    } gui;
    PersonWorld w;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northb"));
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Southa"));
    gui.selected = scout.getId();
    w.players.getPlayer(0)->showUnselectedPaths(true);
    EXPECT_FALSE(scout.isPathShown());
    EXPECT_TRUE(envoy.isPathShown());
    EXPECT_FALSE(watcher.isPathShown());  // another player's
    scout.setShowPath(true);
    w.players.getPlayer(0)->showUnselectedPaths(false);
    EXPECT_TRUE(scout.isPathShown());
    EXPECT_FALSE(envoy.isPathShown());
    // Nobody selected: every one of them.
    gui.selected = -1;
    w.players.getPlayer(0)->showUnselectedPaths(true);
    EXPECT_TRUE(scout.isPathShown());
    EXPECT_TRUE(envoy.isPathShown());
}

TEST(SLPerson, AWalkingStepIsTimedWithItsStepOnTowardsTheNextPoint)
{
    PersonWorld w;
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Northa"));
    ASSERT_TRUE(scout.findPath(w.cityPos("Northb"), true));
    w.persons->update();  // the scopes exist once they ran
    Profiler_InstallCallbacks();
    cvars::d_profile->setString("SLMovableGameObject::move");
    for (int frame = 0; frame < 2; ++frame) {
        Profiler_BeginFrame();
        for (int step = 0; step < 3; ++step) w.persons->update();
        Profiler_EndFrame();
    }
    std::set<std::string> below;
    for (int i = 0; i < Profiler_ActiveCount(); ++i)
        if (Profiler_ActiveNode(i)->lastCalls > 0) below.insert(Profiler_ActiveNode(i)->name);
    cvars::d_profile->setString("");
    EXPECT_EQ(below.count("SLMovableGameObject::move path empty"), 1u);
    EXPECT_TRUE(scout.isMoving());
}

TEST(SLSeaTravel, TheRouteAtSeaIsDrawnWithDotsTheGameShips)
{
    // A voyage's route named a picture no tool wrote, so no route showed at sea.
    EXPECT_TRUE(std::filesystem::exists(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/Rings/" + SLSeaTravel::kLineTexture));
}

TEST(SLPerson, IsSeenByItsOwnerAlliesTheLandsOwnerAndPersonsInReach)
{
    PersonWorld w;
    SLPlayer* red = w.players.getPlayer(0);
    SLPlayer* blue = w.players.getPlayer(1);
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northb"));
    struct Row {
        const char* what;
        int relation;
        bool reveal;
        Vector3 watcherAt;
        bool seen;
    } rows[] = {
        {"stranger far away", SLRelationsFace::Neutral, false, w.cityPos("Southa"), false},
        {"ally", SLRelationsFace::Allies, false, w.cityPos("Southa"), true},
        {"everything shown", SLRelationsFace::Neutral, true, w.cityPos("Southa"), true},
        {"a watcher within its reach", SLRelationsFace::Opponents, false, w.cityPos("Northb") + Vector3(40, 0, 0), true},
    };
    SLPerson& watcher = w.put("Watcher", 1, w.cityPos("Southa"));
    for (const Row& row : rows) {
        w.relations.both(0, 1, row.relation);
        SLPerson::s_revealAll = row.reveal;
        watcher.placeAt(row.watcherAt);
        EXPECT_EQ(envoy.isVisibleForPlayer(blue, false), row.seen) << row.what;
    }
    SLPerson::s_revealAll = false;
    EXPECT_TRUE(envoy.isVisibleForPlayer(red, false));
    // A person in another's land is seen by that land's owner.
    w.relations.both(0, 1, SLRelationsFace::Neutral);
    watcher.placeAt(w.cityPos("Southa"));
    envoy.placeAt(w.cityPos("Porta"));
    EXPECT_TRUE(envoy.isVisibleForPlayer(blue, false));
    // The local player's view: Red's own persons stay shown, Blue's far watcher is hidden.
    w.persons->updateVisibilityForMyPlayer();
    EXPECT_TRUE(envoy.getFish()->isVisible());
    EXPECT_FALSE(watcher.getFish()->isVisible());
}

TEST(SLPerson, RadiusListsFollowThePositionAndCallTheirHooks)
{
    ScriptMgr::ScriptManager scripts;
    scripts.doString("entered, left = 0, 0 "
                     "function sl_skills_on_city_entry_in_radius(p, c, prof) entered = entered + 1 end "
                     "function sl_skills_on_city_going_out_from_radius(p, c, prof) left = left + 1 end");
    PersonWorld w;
    SLPerson& scout = w.person("Scout");  // a Spy of level 1: radius 60, drawn as its "Spy" ring
    ASSERT_NE(scout.getGroundRings().findRing("Spy"), nullptr);
    scout.placeAt(w.cityPos("Northa"));
    EXPECT_TRUE(scout.getCitiesInRadiuses().empty());  // no owner: no lists, no hooks
    EXPECT_EQ(scripts.getGlobal("entered").getNumber(), 0);
    w.put("Scout", 0, w.cityPos("Northa"));
    EXPECT_TRUE(scout.isCityInRadius(w.city("Northa"), "Spy"));
    EXPECT_EQ(scripts.getGlobal("entered").getNumber(), 1);
    scout.placeAt(w.cityPos("Northa") + Vector3(50, 0, 0));
    EXPECT_TRUE(scout.isCityInRadius(w.city("Northa"), "Spy"));
    EXPECT_EQ(scripts.getGlobal("entered").getNumber(), 1);  // still inside: no second call
    scout.placeAt(w.cityPos("Northb"));
    EXPECT_FALSE(scout.isCityInRadius(w.city("Northa"), "Spy"));
    EXPECT_EQ(scripts.getGlobal("left").getNumber(), 1);
    EXPECT_EQ(scripts.getGlobal("entered").getNumber(), 2);
    EXPECT_TRUE(scout.isPointInMaxRadius(w.cityPos("Northb") + Vector3(59, 0, 0)));
    EXPECT_FALSE(scout.isPointInMaxRadius(w.cityPos("Northb") + Vector3(60, 0, 0)));
}

TEST(SLPerson, NamesAndHiringCost)
{
    PersonWorld w;
    CVarOverride cost("ai_slPersonCostBase", "50");
    const SLPlayer* red = w.players.getPlayer(0);
    const SLPlayer* blue = w.players.getPlayer(1);
    // "Marshal": one profession at level 2 with an army → 50 + 50 + 0 × 50 + 2 × 100; a foreign nation pays double.
    w.players.setMyPlayerId(2);  // no difficulty coefficient for either buyer
    ASSERT_EQ(w.person("Marshal").getNation(), red->getNationKey());
    EXPECT_FLOAT_EQ(w.person("Marshal").getHiringCost(red), 300.0f);
    EXPECT_FLOAT_EQ(w.person("Marshal").getHiringCost(blue), 600.0f);
    EXPECT_FLOAT_EQ(w.person("Scout").getHiringCost(red), 50 + 50 + 100.0f);
    EXPECT_FLOAT_EQ(w.person("Marshal").getHiringCost(nullptr), 0.0f);
    w.players.getPlayer(0)->getFactors().add(ftSpyHiringCost, 0.5f);
    EXPECT_FLOAT_EQ(w.person("Marshal").getHiringCost(red), 450.0f);

    EXPECT_EQ(w.person("Marshal").getFullName(), L"F_Marshal L_Marshal");  // keys without texts come back as the keys
    EXPECT_EQ(w.person("Marshal").getName(), L"F. L_Marshal");
    EXPECT_EQ(w.person("Marshal").getLocalizedName(false), L"IDS_Fullname_Marshal");
    SLPerson faithful(-1, nullptr);
    EXPECT_EQ(faithful.getName(), L"IDS_FaithfulForces");
    EXPECT_EQ(faithful.getFullName(), L"IDS_FaithfulForces");

    // Random professions come from the session's seeded numbers: a seed gives the same draws, each profession comes up.
    auto draws = [](uint32_t seed) {
        StrategicRandom random(seed);
        StrategicRandom::setCurrent(&random);
        std::vector<std::string> names;
        for (int i = 0; i < 30; ++i) names.push_back(SLPersonAbilities::getRandomProfessionName());
        StrategicRandom::setCurrent(nullptr);
        return names;
    };
    const std::vector<std::string> a = draws(77);
    EXPECT_EQ(a, draws(77));
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), (std::set<std::string>{"General", "Leader", "Spy"}));
}

TEST(SLPerson, AlarmsTheLandsOwnerEveryFortiethStepAndGainsExperienceEverySeventhDay)
{
    CVarOverride weekly("ai_slPersonWeeklyExpo", "10");
    PersonWorld w;
    SLNullPlayerAI ai;
    SLPlayerAIFace::install(&ai);
    SLPerson& scout = w.put("Scout", 0, w.cityPos("Porta"));  // Amber's spy in Blue's land
    SLPerson& envoy = w.put("Envoy", 0, w.cityPos("Northa"));  // at home
    for (int step = 0; step < 80; ++step) w.persons->update();
    EXPECT_EQ(ai.record.total(), 2u);
    EXPECT_TRUE(ai.record.has("onForeignPerson 1 " + std::to_string(scout.getId())));
    SLPlayerAIFace::install(nullptr);

    // The person window hears of every day, so it shows the day's experience and reload days.
    struct Windows : SLNullPlayerGui {
        void refreshPersonWindow(int personId) override { refreshed.push_back(personId); }
        std::vector<int> refreshed;
    } windows;
    SLPlayerGuiFace::install(&windows);
    const int before = envoy.getAbilities().getExperience();
    for (int day = 1; day <= 14; ++day) envoy.dailyUpdate(day);
    EXPECT_EQ(envoy.getAbilities().getExperience(), before + 20);
    EXPECT_EQ(windows.refreshed, std::vector<int>(14, envoy.getId()));
    // Out of play nothing happens by day.
    envoy.removeFromGame();
    windows.refreshed.clear();
    envoy.dailyUpdate(21);
    SLPlayerGuiFace::install(nullptr);
    EXPECT_EQ(envoy.getAbilities().getExperience(), before + 20);
    EXPECT_TRUE(windows.refreshed.empty());
    EXPECT_EQ(envoy.getFish(), nullptr);
}

// A saved profession past the top level, or whose experience is no number, is no person's: it is left out (its level
// times the radius factor would pass int's range), the rest of the list loads as it was saved, and the load fails.
TEST(SLPersonAbilities, ASavedProfessionPastTheTopLevelOrWithExperienceThatIsNoNumberIsLeftOut)
{
    PersonWorld w;
    const int top = SLPersonAbilities::getMaxLevel();
    const struct {
        int level;
        double experience;
        size_t professions;  // after the load
    } cases[] = {
        {1, 0.5, 2}, {top, 0.0, 2}, {top + 1, 0.0, 1}, {2147483647, 0.0, 1}, {1, std::nan(""), 1}, {1, HUGE_VAL, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.level) + " " + std::to_string(row.experience));
        SLPersonAbilities& envoy = w.person("Envoy").getAbilities();
        const AttrHolder abilities = AttrHolder::createObject("Person_5");
        envoy.store(abilities);
        const AttrHolder list = abilities.getObjectAttribute("SLPersonAbilities", false).getObjectAttribute("Professions", true);
        list.removeAttribute("1");  // the one an earlier row loaded, saved in its packed form
        const AttrHolder spy = list.getObjectAttribute("1", true);
        spy.getStringAttribute("Id", true)->setValue("Spy");
        spy.getIntAttribute("Level", true)->setValue(row.level);
        spy.getFloatAttribute("DExp", true)->setValue(row.experience);
        LogCapture log;
        EXPECT_EQ(envoy.load(abilities), row.professions == 2) << "a profession left out fails the person's load";
        ASSERT_EQ(envoy.getProfessions().size(), row.professions);
        EXPECT_EQ(envoy.getProfessions()[0].name, "Leader");
        for (const SLProfession& p : envoy.getProfessions()) {
            EXPECT_LE(p.level, top);
            EXPECT_TRUE(std::isfinite(envoy.getProfessionRadius(p.name))) << p.name;
        }
    }
}

// A person's saved factor that is no finite number fails the person's load (and so the save's), in the keyed form
// and the packed one alike.
TEST(SLPerson, ASavedFactorThatIsNoNumberFailsItsLoad)
{
    PersonWorld w;
    for (const char* key : {"AntiKillerFactor", "SpeedFactor"})
        for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(value));
            const AttrHolder node = AttrHolder::createObject("Person_2");
            node.getIntAttribute("Id", true)->setValue(2);
            node.getFloatAttribute(key, true)->setValue(value);
            LogCapture log;
            EXPECT_FALSE(w.person("Marshal").load(node));
            EXPECT_TRUE(log.contains("no number", "WARNING")) << log.text();
        }
    // Packed: the saved person's anti-killer factor made NaN.
    SLPerson& scout = w.person("Scout");
    scout.setAntiKillerFactor(std::nanf(""));
    const AttrHolder packed = AttrHolder::createObject("save");
    scout.store(packed);
    scout.setAntiKillerFactor(1.0f);
    LogCapture log;
    EXPECT_FALSE(scout.load(packed.getObjectAttribute("Person_" + std::to_string(scout.getId()), false)));
}

// The scripts may remove a person for good: a save from before loads without that person, and a save from after
// into a campaign that still has the person leaves it as it is; a save of no person at all (its part emptied) does not load.
TEST(SLPersonManager, ASaveFromBeforeOrAfterAScriptRemovedAPersonLoadsAndOneOfNoPersonDoesNot)
{
    const AttrHolder before = AttrHolder::createObject("save");
    const AttrHolder after = AttrHolder::createObject("save");
    {
        PersonWorld w;
        w.persons->store(before);
        w.persons->removePerson(&w.person("Scout"));
        w.persons->store(after);
    }
    {
        PersonWorld w;
        w.persons->removePerson(&w.person("Scout"));
        LogCapture log;
        EXPECT_TRUE(w.persons->load(before));
        EXPECT_TRUE(log.contains("is none of the campaign's", "WARNING")) << log.text();
    }
    PersonWorld w;
    LogCapture log;
    EXPECT_TRUE(w.persons->load(after));
    EXPECT_TRUE(log.contains("keep their state", "WARNING")) << log.text();
    const AttrHolder none = AttrHolder::createObject("save");
    none.getObjectAttribute("SLPersonManager", true).getIntAttribute("Step", true)->setValue(0);
    EXPECT_FALSE(w.persons->load(none));
}
