// Northmark's story as shipped: every quest, bonus event and chronicle row has its texts, its dates read, and every
// Lua text it carries compiles once its parameters are filled in.
#include "StrategicLevel/quests/SLQuest.h"
#include "StrategicLevel/map/calendar/GameDate.h"
#include "core/attr/OIPLoader.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "platform/Files.h"
#include "support/GameTexts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

struct Story {
    Story()
    {
        EXPECT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/StrategicMap/Northmark/Story.xml", bytes));
        std::string error;
        root = OIP::loadAttributeTree(bytes.data(), uint32_t(bytes.size()), pool, &error);
        EXPECT_NE(root, nullptr) << error;
    }
    ~Story()
    {
        if (root) root->~CompoundAttribute();
        pool.clear();
    }
    const OIP::IAttribute* table(const char* name) const { return root ? root->findChild(name) : nullptr; }
    std::vector<uint8_t> bytes;
    OIP::BlockPool pool;
    OIP::CompoundAttribute* root = nullptr;
};

/// The text compiles as a Lua chunk (it is not run).
bool compiles(ScriptMgr::ScriptManager& lua, const std::string& text, std::string& message)
{
    lua.setGlobal("story_chunk", lua.createStringObject(text));
    lua.doString("local f, e = loadstring(story_chunk) story_error = e or ''");
    message = lua.getGlobal("story_error").getString();
    return message.empty();
}

}  // namespace

TEST(NorthmarkStory, QuestsHaveTheirTextsAndTheirLuaCompiles)
{
    testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    ScriptMgr::ScriptManager lua;
    Story story;
    const OIP::IAttribute* quests = story.table("Quests");
    ASSERT_NE(quests, nullptr);
    std::set<std::string> kinds, goals;
    for (uint32_t i = 0; i < quests->childCount(); ++i) {
        const OIP::IAttribute* q = quests->childAt(i);
        const std::string id = q->name().c_str();
        SCOPED_TRACE(id);
        for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << "ids are pasted into the boxes' Lua";
        const std::string type = slquests::EntryString(q, "Type");
        kinds.insert(type);
        EXPECT_TRUE(type == "Historic" || type == "Random");
        if (type == "Historic") {
            EXPECT_EQ(id.rfind("Alvenia_", 0), 0u);
            GameDate date(0, 1, 1);
            date.parseByPattern(slquests::EntryString(q, "Date"), "yyyy.mm.dd");
            EXPECT_TRUE(date.isValid());
            EXPECT_EQ(date.year, 1910);
        }
        EXPECT_TRUE(HasRecordText(slquests::EntryString(q, "Desc")));
        for (const char* text : {"BonusDesc", "PenaltyDesc"}) {
            const std::string key = slquests::EntryString(q, text);
            if (!key.empty()) {
                EXPECT_TRUE(HasRecordText(key)) << key;
            }
        }
        for (const char* text : {"Conditions", "AvailableCondition", "OnActivation", "Fulfilment", "Bonus", "Penalty"}) {
            const std::string lua_text = slquests::ApplyParams(slquests::EntryString(q, text), q);
            EXPECT_EQ(lua_text.find('%'), std::string::npos) << text << ": every parameter filled in";
            std::string message;
            EXPECT_TRUE(compiles(lua, lua_text, message)) << text << ": " << message;
        }
        goals.insert(slquests::EntryString(q, "Conditions"));
    }
    EXPECT_GE(quests->childCount(), 3u);
    EXPECT_EQ(goals.size(), quests->childCount()) << "each quest has a goal of its own";
    EXPECT_EQ(kinds.size(), 2u);
    for (const char* key : {"IDS_HistoricalQuest", "IDS_RandomQuest", "IDS_Fulfil", "IDS_Deny", "IDS_Postpone", "IDS_SKIP",
                            "IDS_DaysShort", "IDS_QuestDone", "IDS_QuestFailed", "IDS_QuestSkipped", "IDS_Quest_Need",
                            "IDS_Tutorial_Task", "IDS_QuestDate", "IDS_QuestBonus", "IDS_QuestPenalty",
                            "IDS_QuestCantGenerateRandom", "IDS_BonusEvent", "IDS_HistoricalEvent"})
        EXPECT_TRUE(HasString(key)) << key;
    for (const char* key : {"IDS_MSG_OnQuestFulfil_1", "IDS_MSG_OnQuestFulfil_2", "IDS_MSG_OnQuestFailed_1", "IDS_MSG_OnQuestFailed_2"})
        EXPECT_NE(GetSpecString(key, L"\"X\"", L"", L"").find(L"\"X\""), std::wstring::npos) << key;
}

TEST(NorthmarkStory, BonusEventsAndTheChronicleHaveTheirDatesAndTexts)
{
    testsupport::GameTexts texts;
    ASSERT_TRUE(texts.loaded);
    ScriptMgr::ScriptManager lua;
    Story story;
    const OIP::IAttribute* events = story.table("BonusEvents");
    ASSERT_NE(events, nullptr);
    EXPECT_GE(events->childCount(), 5u);
    for (uint32_t i = 0; i < events->childCount(); ++i) {
        const OIP::IAttribute* e = events->childAt(i);
        SCOPED_TRACE(e->name().c_str());
        EXPECT_EQ(SplitString(e->name().c_str(), "_").size(), 2u);
        GameDate begin(0, 1, 1), end(0, 1, 1);
        begin.parseByPattern(slquests::EntryString(e, "BeginDate"), "yyyy.mm.dd");
        end.parseByPattern(slquests::EntryString(e, "EndDate"), "yyyy.mm.dd");
        EXPECT_TRUE(begin.isValid() && end.isValid());
        EXPECT_LT(GameDate::compare(begin, end), 0);
        EXPECT_TRUE(HasRecordText(slquests::EntryString(e, "Desc")));
        const std::string params = slquests::EntryString(e, "Params");
        std::string message;
        const std::string condition = FormatWithArguments(slquests::EntryString(e, "Condition"), params);
        EXPECT_TRUE(compiles(lua, "f = function() " + condition + " end", message)) << message;
        EXPECT_TRUE(compiles(lua, FormatWithArguments(slquests::EntryString(e, "Bonus"), params), message)) << message;
    }
    const std::string tableName = slquests::EntryString(story.root, "EventsTable");
    const OIP::IAttribute* chronicle = story.table(tableName.c_str());
    ASSERT_NE(chronicle, nullptr) << tableName;
    EXPECT_GE(chronicle->childCount(), 12u);
    std::set<std::string> days;
    for (uint32_t i = 0; i < chronicle->childCount(); ++i) {
        const OIP::IAttribute* m = chronicle->childAt(i);
        SCOPED_TRACE(m->name().c_str());
        const GameDate date = GameDate::parse(slquests::EntryString(m, "Date"), "%d.%d.%d");
        EXPECT_TRUE(date.isValid());
        EXPECT_GE(date.year, 1910);
        EXPECT_TRUE(days.insert(date.toSaveText()).second) << "one message a day: a second of the same day would be dropped";
        EXPECT_TRUE(HasRecordText(slquests::EntryString(m, "Desc")));
    }
}
