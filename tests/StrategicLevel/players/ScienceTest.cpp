// A player's science: its table, prices, research over days, completion and its message, the waiting queries and the save.
#include "StrategicLevel/players/ScienceWorld.h"

#include <gtest/gtest.h>

TEST_F(ScienceWorld, ReadsItsTableIntoTheSlotsOfEachAge)
{
    const SLScience& s = science(0);
    EXPECT_EQ(s.getTechCount(), 8);
    EXPECT_EQ(s.CurrentAge, 1);
    EXPECT_EQ(s.LastAge, 1);
    const SLTech* a2 = s.getTech("A2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->Age, 1);
    EXPECT_EQ(a2->Order, 1);
    EXPECT_EQ(a2->Cost, 150);
    EXPECT_EQ(a2->Time, 5);
    EXPECT_EQ(a2->Icon, "i_A2");
    EXPECT_EQ(a2->Status, SLTech::kAvailable);
    // Age 2 has its six slots; those no technology takes are blank and no name finds them.
    const auto& ages = s.getTechMap();
    ASSERT_EQ(ages.at(2).size(), 6u);
    EXPECT_TRUE(ages.at(2)[1].isBlank());
    EXPECT_EQ(ages.at(2)[5].name, "BKey");
    EXPECT_EQ(s.getTech(""), nullptr);
    EXPECT_EQ(s.getTech("Nothing"), nullptr);
    EXPECT_FLOAT_EQ(s.getDevelopedPercent(), 0.0f);
}

TEST_F(ScienceWorld, LeavesOutTechnologiesOutsideTheTableWithAWarningEach)
{
    const struct {
        const char* what;
        std::string record;
        const char* named;
    } cases[] = {
        {"slot past the age", tech("Far", 1, 6, 10, 1), "\"Far\" has the slot 6"},
        {"negative slot", tech("Before", 1, -1, 10, 1), "\"Before\" has the slot -1"},
        {"age past the last", tech("Future", 5, 0, 10, 1), "\"Future\" belongs to the age 5"},
        {"age 0", tech("Zero", 0, 0, 10, 1), "\"Zero\" belongs to the age 0"},
        {"slot taken", tech("Twin", 1, 0, 10, 1), "\"Twin\" takes the slot of \"A1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        build(scienceTable(c.record));
        EXPECT_EQ(science(0).getTechCount(), 8);
        EXPECT_EQ(science(0).getTech("A1")->Cost, 100);  // the first of a slot is kept
        EXPECT_TRUE(log.contains(c.named)) << c.named;
    }
    // A second key technology of an age counts as an ordinary one, so the age opens once.
    LogCapture log;
    build(scienceTable(tech("BZ", 2, 1, 10, 1, true)));
    EXPECT_FALSE(science(0).getTech("BZ")->IsKey);
    EXPECT_TRUE(science(0).getTech("BKey")->IsKey);
    EXPECT_TRUE(log.contains("\"BZ\" is a second key technology of the age 2"));
}

TEST_F(ScienceWorld, AnEmptyTableGivesNoAgesAndNoDivisionByZero)
{
    build("");
    const SLScience& s = science(0);
    EXPECT_EQ(s.CurrentAge, -1);
    EXPECT_EQ(s.LastAge, -1);
    EXPECT_FLOAT_EQ(s.getDevelopedPercent(), 0.0f);
    EXPECT_FALSE(s.canAdvanceAge());
    EXPECT_EQ(s.getKeyTech(), nullptr);
}

TEST_F(ScienceWorld, StartingResearchAnswersByWhatTheTechnologyAndTheMoneyAllow)
{
    // Borea is a computer player: it pays from its Science account.
    SLScience& s = science(1);
    SLPlayer& borea = *player(1);
    giveScience(1, 100);
    s.fastDevelop("A3");

    LogCapture log;
    EXPECT_EQ(s.addToResearch("A3", 0, true, true), SLScience::kAlreadyDeveloped);
    EXPECT_EQ(s.addToResearch("Nothing", 0, true, true), SLScience::kNoSuchTech);
    EXPECT_EQ(log.count("WARNING"), 2u);
    EXPECT_TRUE(log.contains("\"A3\" is developed already"));
    EXPECT_TRUE(log.contains("no technology \"Nothing\""));

    // A price of 150 against 100 Science: refused without queueing, changing nothing.
    EXPECT_EQ(s.addToResearch("A2", 0, true, false), SLScience::kNotEnoughScience);
    EXPECT_EQ(s.getTech("A2")->Status, SLTech::kAvailable);
    EXPECT_FLOAT_EQ(money(borea, biScience), 100);
    EXPECT_EQ(borea.getGlobalConstructionStack().size(), 0u);

    // With queueing it waits for the money on the global stack as one science query.
    EXPECT_EQ(s.addToResearch("A2", 0, true, true), SLScience::kQueuedForMoney);
    EXPECT_EQ(s.getTech("A2")->Status, SLTech::kWaitingForMoney);
    std::vector<CSLBaseConstructionQuery*> queries;
    borea.getGlobalConstructionStack().getQueriesByType("science", queries);
    ASSERT_EQ(queries.size(), 1u);
    const auto* query = dynamic_cast<const CSLScienceQuery*>(queries[0]);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->TechId, "A2");
    EXPECT_EQ(query->PlayerId, 1);
    EXPECT_FLOAT_EQ(query->IndustryCost, 0);
    EXPECT_FLOAT_EQ(query->EducationCost, 150);
    EXPECT_EQ(query->IconName, "slbq_bq_icon_technology");
    EXPECT_TRUE(query->NotEnoughResources);
    EXPECT_EQ(query->Stack, &borea.getLocalConstructionStack());
    // Asked again while it waits, it is not queued twice.
    EXPECT_EQ(s.addToResearch("A2", 0, true, true), SLScience::kQueuedForMoney);
    EXPECT_EQ(borea.getGlobalConstructionStack().size(), 1u);

    // Affordable: paid from the account and the total, queued for research.
    EXPECT_EQ(s.addToResearch("A1", 0, true, false), SLScience::kStarted);
    EXPECT_EQ(s.getTech("A1")->Status, SLTech::kInResearch);
    EXPECT_EQ(s.getTech("A1")->PaidCost, 100);
    EXPECT_FLOAT_EQ(money(borea, biScience), 0);
    EXPECT_FLOAT_EQ(money(borea, biAll), 0);
    ASSERT_EQ(s.getResearchList().size(), 1u);
    EXPECT_EQ(s.getResearchList().front()->name, "A1");

    // Cancelled, it gives its price back to the same account and is available again.
    s.cancelResearch("A1");
    EXPECT_FLOAT_EQ(money(borea, biScience), 100);
    EXPECT_FLOAT_EQ(money(borea, biAll), 100);
    EXPECT_EQ(s.getTech("A1")->Status, SLTech::kAvailable);
    EXPECT_EQ(s.getTech("A1")->PaidCost, 0);
    EXPECT_TRUE(s.getResearchList().empty());
}

TEST_F(ScienceWorld, TheLocalPlayerPaysFromItsWholeScienceAtItsDifficultyPrice)
{
    build(scienceTable() + "<object name=\"DifficultyCoef\"><object name=\"ScienceCost\"><float name=\"OptionsDifficulty_Easy\" value=\"0.5\"/>"
                           "</object></object>");
    SLPlayer& alba = *player(0);
    // Played by hand without budget items, the local player's Science is its total.
    alba.addResource(resScience, 60, biAll);
    alba.getFactors().add(ftScienceCost, 0.2f);
    // (1 + 0.2) × 0.5 × 100 = 60 for the local player; a computer player pays (1 + 0) × 100.
    EXPECT_EQ(science(0).getTechCost(*science(0).getTech("A1")), 60);
    EXPECT_EQ(science(1).getTechCost(*science(1).getTech("A1")), 100);
    EXPECT_EQ(science(0).addToResearch("A1", 0, true, false), SLScience::kStarted);
    EXPECT_NEAR(money(alba, biAll), 0.0f, 1e-3);
}

TEST_F(ScienceWorld, ResearchProgressesDayByDayAtItsPeriodAndSpeeds)
{
    const struct {
        const char* what;
        const char* period;
        float debugForce;
        float speed;
        int player;
        int lastDay;           ///< days 1 .. lastDay are stepped
        int developedOnDay;    ///< −1: never
    } cases[] = {
        {"one step a day", "1", 1.0f, 1.0f, 1, 12, 10},
        // Every fifth day (day + the player's id 1 divisible by 5: days 4, 9, 14), five days at a time.
        {"every fifth day", "5", 1.0f, 1.0f, 1, 12, 9},
        {"the week phase of another player", "5", 1.0f, 1.0f, 2, 12, 8},
        // Every call a step of 3 × 3 days: 9, then 18 ≥ 10.
        {"debug acceleration", "1", 3.0f, 1.0f, 1, 5, 2},
        {"twice the speed", "1", 1.0f, 2.0f, 1, 12, 5},
        {"no speed", "1", 1.0f, 0.0f, 1, 30, -1},
        // A period of 0 would divide by zero: research then steps every day.
        {"period 0", "0", 1.0f, 1.0f, 1, 12, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVarOverride period("ai_slScienceDT", c.period);
        build(scienceTable());
        SLScience& s = science(c.player);
        s.DebugForceK = c.debugForce;
        s.SpeedFactor = c.speed;
        ASSERT_EQ(s.addToResearch("A1", 0, false, false), SLScience::kStarted);
        int developed = -1;
        for (int day = 1; day <= c.lastDay && developed < 0; ++day) {
            s.update(day);
            if (s.isDeveloped("A1")) developed = day;
        }
        EXPECT_EQ(developed, c.developedOnDay);
        // A stopped technology keeps its place in the queue.
        if (developed < 0) {
            EXPECT_EQ(s.getResearchList().size(), 1u);
        }
    }
}

TEST_F(ScienceWorld, AResearchPathOverDaysOpensTheNextAgeAndAnnouncesEachTechnology)
{
    SLScience& s = science(0);
    for (const char* name : {"A3", "A4", "A5"}) ASSERT_EQ(s.addToResearch(name, 0, false, false), SLScience::kStarted);
    EXPECT_FALSE(s.canAdvanceAge());
    ASSERT_EQ(s.addToResearch("A2", 0, false, false), SLScience::kStarted);
    days(0, 1, 2);
    // Three technologies finished the same day: their messages come one after another.
    EXPECT_TRUE(s.isDeveloped("A3") && s.isDeveloped("A4") && s.isDeveloped("A5"));
    EXPECT_FALSE(s.canAdvanceAge());
    EXPECT_EQ(s.DevelopedTechsCount, 3);
    ASSERT_TRUE(message->isShown());
    EXPECT_EQ(message->getCurrent(), "A3");
    EXPECT_EQ(message->getPending(), (std::deque<std::string>{"A4", "A5"}));
    EXPECT_TRUE(shell.record.has("playGuiSound Research_finished"));
    EXPECT_TRUE(shell.record.has("addGameMessage 3 IDS_MSG_OnTechDevelopingDone IDS_NATION_Alba / A3"));

    // Another player's research step leaves the local player's messages alone.
    science(1).addToResearch("A3", 0, false, false);
    days(1, 3, 4);
    EXPECT_EQ(message->getPending().size(), 2u);

    message->actionPerformed(nullptr);
    EXPECT_EQ(message->getCurrent(), "A4");
    message->actionPerformed(nullptr);
    EXPECT_EQ(message->getCurrent(), "A5");
    message->actionPerformed(nullptr);
    EXPECT_FALSE(message->isShown());

    days(0, 3, 5);
    EXPECT_TRUE(s.isDeveloped("A2"));
    EXPECT_EQ(message->getCurrent(), "A2");
    message->actionPerformed(nullptr);
    EXPECT_TRUE(s.canAdvanceAge());
    ASSERT_EQ(s.addToResearch("AKey", 0, false, false), SLScience::kStarted);
    shell.record.clear();
    days(0, 6, 8);
    EXPECT_TRUE(s.isDeveloped("AKey"));
    EXPECT_EQ(s.LastAge, 2);
    EXPECT_EQ(s.CurrentAge, 2);
    // The new age is announced while ages remain.
    EXPECT_TRUE(shell.record.has("showMessageBoxHT IDS_MSG_OnChangeTechAge"));
    EXPECT_EQ(message->getCurrent(), "AKey");
    EXPECT_EQ(s.getKeyTech()->name, "BKey");
    EXPECT_FLOAT_EQ(s.getDevelopedPercent(), 5 * 100.0f / 8);
}

TEST_F(ScienceWorld, ComputerPlayersAreNeitherAnnouncedNorSoundedOnlyReported)
{
    SLScience& s = science(1);
    s.addToResearch("A3", 0, false, false);
    LogCapture log;
    days(1, 1, 2);
    ASSERT_TRUE(s.isDeveloped("A3"));
    EXPECT_FALSE(message->isShown());
    EXPECT_FALSE(shell.record.has("playGuiSound"));
    EXPECT_TRUE(shell.record.has("addGameMessage 3 IDS_MSG_OnTechDevelopingDone IDS_NATION_Borea / A3"));
    EXPECT_TRUE(log.contains("Level#SL\tDay#0\tSubType#AI\tPlayer#Borea\tSLObjects#Science\tSLOperations#onTechDevelopingDone"
                             "\tTech\tA3\tAge\t1\tKey"));
    // The neutral player develops in silence.
    science(2).fastDevelop("A3");
    EXPECT_FALSE(shell.record.has("addGameMessage 3 IDS_MSG_OnTechDevelopingDone IDS_NATION_Neutral"));
}

TEST_F(ScienceWorld, AgesAreChosenOnlyAmongThoseReached)
{
    SLScience& s = science(0);
    for (const char* name : {"A1", "A2", "A3", "A4"}) s.fastDevelop(name);
    EXPECT_TRUE(s.canAdvanceAge());
    s.fastDevelop("AKey");
    EXPECT_EQ(s.LastAge, 2);
    EXPECT_EQ(s.CurrentAge, 2);
    EXPECT_FALSE(s.setCurrentAge(0));
    EXPECT_FALSE(s.setCurrentAge(3));
    EXPECT_TRUE(s.setCurrentAge(1));
    EXPECT_EQ(s.CurrentAge, 1);
    EXPECT_EQ(sciences->reachedAge(0), 1);
    EXPECT_TRUE(sciences->hasTechnology(0, "AKey"));
    EXPECT_FALSE(sciences->hasTechnology(0, "A5"));
    EXPECT_FALSE(sciences->hasTechnology(7, "AKey"));
}

TEST_F(ScienceWorld, DevelopingAtOnceWithdrawsAWaitingQueryOrARunningResearch)
{
    SLScience& s = science(1);
    giveScience(1, 100);
    ASSERT_EQ(s.addToResearch("A2", 0, true, true), SLScience::kQueuedForMoney);
    ASSERT_EQ(s.addToResearch("A1", 0, true, true), SLScience::kStarted);
    s.fastDevelop("A2");
    s.fastDevelop("A1");
    EXPECT_EQ(player(1)->getGlobalConstructionStack().size(), 0u);
    EXPECT_TRUE(s.getResearchList().empty());
    EXPECT_TRUE(s.isDeveloped("A1") && s.isDeveloped("A2"));
    EXPECT_FLOAT_EQ(money(*player(1), biScience), 100);  // the running research was refunded
    EXPECT_EQ(s.DevelopedTechsCount, 2);
    s.fastDevelop("A1");
    EXPECT_EQ(s.DevelopedTechsCount, 2);
}

TEST_F(ScienceWorld, AWaitingTechnologyStartsOnceItsPlayerCanPayAndCanBeWithdrawn)
{
    SLScience& s = science(1);
    SLGlobalConstructionStack& stack = player(1)->getGlobalConstructionStack();
    ASSERT_EQ(s.addToResearch("A2", 0, true, true), SLScience::kQueuedForMoney);
    ASSERT_EQ(s.addToResearch("A1", 0, true, true), SLScience::kQueuedForMoney);
    // Still poor: the front query is refused and keeps the one behind it waiting.
    stack.process();
    EXPECT_EQ(stack.size(), 2u);
    giveScience(1, 200);
    stack.process();
    // A2 (150) started; A1 (100) cannot be paid from the 50 left and waits.
    EXPECT_EQ(s.getTech("A2")->Status, SLTech::kInResearch);
    EXPECT_EQ(s.getTech("A1")->Status, SLTech::kWaitingForMoney);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_FLOAT_EQ(money(*player(1), biScience), 50);
    // Withdrawn from the stack, the technology can be chosen again.
    s.removeScienceQuery("A1");
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_EQ(s.getTech("A1")->Status, SLTech::kAvailable);
}

TEST_F(ScienceWorld, ABonusRunsWithItsPlayersIdAndAnEmptyOneRunsNothing)
{
    ScriptMgr::ScriptManager scripts;
    build(scienceTable(tech("B2", 2, 1, 10, 1, false, "<string name=\"Bonus\" value=\"bonus_for = (bonus_for or 0) * 10 + %playerId%\"/>") +
                       tech("B3", 2, 2, 10, 1, false, "<string name=\"Bonus\" value=\"\"/>")));
    science(1).fastDevelop("B2");
    science(2).fastDevelop("B2");
    science(1).fastDevelop("B3");
    EXPECT_EQ(scripts.getGlobal("bonus_for").getInteger(), 12);
    // A bonus that fails is reported and the technology stays developed.
    build(scienceTable(tech("B4", 2, 1, 10, 1, false, "<string name=\"Bonus\" value=\"this is no Lua\"/>")));
    LogCapture log;
    science(1).fastDevelop("B4");
    EXPECT_TRUE(science(1).isDeveloped("B4"));
    EXPECT_TRUE(log.contains("the bonus of \"B4\" failed"));
    // The players' script objects go before the script manager does.
    sciences.reset();
    players.reset();
}

TEST_F(ScienceWorld, ASavedScienceLoadsBackWithEveryStateAndTheQueueOrder)
{
    SLScience& s = science(1);
    giveScience(1, 1000);
    s.fastDevelop("A3");
    s.addToResearch("A2", 0, true, false);
    s.addToResearch("A1", 0, true, false);
    days(1, 1, 3);
    s.setTechSpeedFactor("A1", 0.5f);
    s.ScientistFactor = 0.25f;
    s.SpeedFactor = 1.5f;
    s.DebugForceK = 1.0f;
    AttrHolder saved = AttrHolder::createObject("Player_1");
    s.store(saved);

    SLScience loaded(*player(1), params->root());
    ASSERT_TRUE(loaded.load(saved));
    for (const char* name : {"A1", "A2", "A3", "A4"}) {
        SCOPED_TRACE(name);
        const SLTech* before = s.getTech(name);
        const SLTech* after = loaded.getTech(name);
        EXPECT_EQ(after->Status, before->Status);
        EXPECT_FLOAT_EQ(after->CurrentTime, before->CurrentTime);
        EXPECT_EQ(after->PaidCost, before->PaidCost);
        EXPECT_FLOAT_EQ(after->SpeedFactor, before->SpeedFactor);
    }
    EXPECT_FLOAT_EQ(loaded.ScientistFactor, 0.25f);
    EXPECT_FLOAT_EQ(loaded.SpeedFactor, 1.5f);
    EXPECT_EQ(loaded.DevelopedTechsCount, 1);
    std::vector<std::string> queue;
    for (const SLTech* t : loaded.getResearchList()) queue.push_back(t->name);
    EXPECT_EQ(queue, (std::vector<std::string>{"A2", "A1"}));
    // Stored again, the save is the same.
    AttrHolder again = AttrHolder::createObject("Player_1");
    loaded.store(again);
    EXPECT_EQ(Attr::getStringValue(again.getObjectAttribute("Science", false).getStringAttribute("Research", false), ""), "A2 A1 ");
}

TEST_F(ScienceWorld, ADamagedSaveLoadsWhatItCanAndSaysWhatItLeftOut)
{
    AttrHolder node = AttrHolder::createObject("Player_0");
    EXPECT_FALSE(science(0).load(node));

    const AttrHolder saved = node.getObjectAttribute("Science", true);
    // Values written one by one instead of the binary record, one state that names none, and a queue that
    // names a technology twice, one it does not know and a developed one.
    const AttrHolder a1 = saved.getObjectAttribute("TechMap", true).getObjectAttribute("A1", true);
    a1.getIntAttribute("Status", true)->setValue(2);
    a1.getFloatAttribute("CurrentTime", true)->setValue(4.0f);
    saved.getObjectAttribute("TechMap", true).getObjectAttribute("A2", true).getIntAttribute("Status", true)->setValue(9);
    saved.getObjectAttribute("TechMap", true).getObjectAttribute("A3", true).getIntAttribute("Status", true)->setValue(1);
    saved.getStringAttribute("Research", true)->setValue("A1 Ghost A1  A3 ");
    LogCapture log;
    SLScience& s = science(0);
    ASSERT_TRUE(s.load(node));
    EXPECT_EQ(s.getTech("A1")->Status, SLTech::kInResearch);
    EXPECT_FLOAT_EQ(s.getTech("A1")->CurrentTime, 4.0f);
    EXPECT_FLOAT_EQ(s.getTech("A1")->SpeedFactor, 0.0f);  // absent: 0, as the save form says
    EXPECT_EQ(s.getTech("A2")->Status, SLTech::kAvailable);
    ASSERT_EQ(s.getResearchList().size(), 1u);
    EXPECT_EQ(s.getResearchList().front()->name, "A1");
    EXPECT_TRUE(log.contains("\"A2\" has the state 9"));
    EXPECT_TRUE(log.contains("names \"A1\" again"));
    EXPECT_TRUE(log.contains("names \"A3\" again or after it was developed"));
    // The six numbers were absent: each reads 0 and is written into the tree.
    EXPECT_EQ(s.CurrentAge, 0);
    EXPECT_FALSE(!saved.getAttribute("LastAge"));
}
