// The AI's task records: default priorities, the priority test, names, and the save.
#include "StrategicLevel/ai/SLTaskAI.h"

#include <gtest/gtest.h>

// Checks the AI's task records as plain values: make fills in a default priority from the type,
// hasLowerPriority compares that priority with a wanted type's, and BindTaskAIAttributes moves the
// fields to or from an attribute tree. Numbers that are no task type get priority -1 and the name
// "ttInvalid", and the other tests build on that.
TEST(SLTaskAI, ANewRecordTakesItsTypesDefaultPriorityAndDayZero)
{
    struct Case {
        int type;
        int priority;
        const char* name;
    };
    const Case cases[] = {{ttAttackCity, 2, "ttAttackCity"},     {ttAttackPerson, 3, "ttAttackPerson"},
                          {ttDissentChange, 0, "ttDissentChange"}, {ttFort, 1, "ttFort"},
                          {ttApplySkill, 1, "ttApplySkill"},     {ttForcesRedeployment, 1, "ttForcesRedeployment"},
                          {ttReinforcement, 3, "ttReinforcement"}, {ttAgitation, 0, "ttAgitation"},
                          {ttMinister, 0, "ttMinister"},         {10, -1, "ttInvalid"},
                          {9, -1, "ttInvalid"},                  {-1, -1, "ttInvalid"}};
    for (const Case& c : cases) {
        const SLTaskAI task = SLTaskAI::make("Ostwald", c.type);
        EXPECT_EQ(task.priority, c.priority) << c.type;
        EXPECT_EQ(task.day, 0);
        EXPECT_STREQ(GetTaskTypeName(c.type), c.name);
    }
}

TEST(SLTaskAI, APersonIsTakenOnlyForATypeOfStrictlyHigherPriority)
{
    struct Case {
        int held, wanted;
        bool lower;
    };
    // Equal priorities do not free a person: ttAttackPerson and ttReinforcement are both 3. A held
    // type of 10 has priority -1, so even ttAgitation at 0 wins, while a wanted 9 has -1 and
    // cannot beat 0.
    const Case cases[] = {
        {ttFort, ttAttackCity, true},          {ttFort, ttFort, false},          {ttAgitation, ttFort, true},
        {ttAttackPerson, ttReinforcement, false}, {ttReinforcement, ttAttackCity, false}, {10, ttAgitation, true},
        {10, ttAttackPerson, true},            {ttAgitation, 9, false},          {ttAgitation, 42, false},
        {ttAgitation, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SLTaskAI::make("x", c.held).hasLowerPriority(c.wanted), c.lower) << c.held << " for " << c.wanted;
}

TEST(SLTaskAI, TheSaveGivesBackEveryFieldAndMissingOnesLoadAsDefaults)
{
    const AttrHolder node = AttrHolder::createObject("Task_0");
    {
        SLTaskAI task = SLTaskAI::make("Ostwald-Alvmark", ttForcesRedeployment);
        // Differs from the type's default of 1, so reading back 5 proves the stored value was
        // used.
        task.priority = 5;
        task.day = 17;
        BindTaskAIAttributes(task, node, false);
    }  // the tree keeps copies
    SLTaskAI loaded;
    // The last argument sets the direction: false above wrote the record into the node, true reads
    // it back.
    BindTaskAIAttributes(loaded, node, true);
    EXPECT_EQ(loaded.name, "Ostwald-Alvmark");
    EXPECT_EQ(loaded.type, ttForcesRedeployment);
    EXPECT_EQ(loaded.priority, 5);
    EXPECT_EQ(loaded.day, 17);

    node.removeAttribute("Priority");
    node.removeAttribute("Name");
    // Starts with a name and priority -1, so "" and 0 below show that missing fields are reset,
    // and that the priority does not fall back to the loaded type's default of 1.
    SLTaskAI partial = SLTaskAI::make("old", 10);
    BindTaskAIAttributes(partial, node, true);
    EXPECT_EQ(partial.priority, 0);
    EXPECT_EQ(partial.name, "");
    EXPECT_EQ(partial.type, ttForcesRedeployment);
}
