// Thirty days of the shipped campaign, every computer player with its AI: the AI log they write, the calls of the
// AI's day to its parts (the schedule of its daily, weekly and monthly steps) and the game messages posted are the
// stored ones; a save of the session gives the messages back.
//
// The stored log is data/northmark_30_days.ailog beside this file. A change to the AI (or to the campaign) shows as
// a difference; when the change is meant, write the log anew by running this test with
// TARNVALE_WRITE_AI_LOG=1 in the environment (the test then writes the file into the checkout and reports itself skipped),
// and look at the difference before committing it.
#include "StrategicLevel/ai/SLAIPartsFace.h"
#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/shell/SLAILog.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "core/text/StringUtils.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Writes each call of the AI's day to a part as a line: the day, the player's key, the call.
class ScheduleParts : public SLAIPartsFace {
public:
    ScheduleParts() { install(this); }
    ~ScheduleParts() override { install(nullptr); }
    void economistDay(int p) override { note(p, "economistDay"); }
    void economistWeeklyReview(int p) override { note(p, "economistWeeklyReview"); }
    void hirePerson(int p) override { note(p, "hirePerson"); }
    void chooseResearch(int p) override { note(p, "chooseResearch"); }
    void ensureMainPerson(int p) override { note(p, "ensureMainPerson"); }
    void developPersonSkills(int p, int person) override { note(p, "developPersonSkills\t" + std::to_string(person)); }
    void builderWeek(int p) override { note(p, "builderWeek"); }
    void personSkillsUpdate(int p) override { note(p, "personSkillsUpdate"); }
    void agitateOurCities(int p) override { note(p, "agitateOurCities"); }
    void increaseIndustryProduction(int p) override { note(p, "increaseIndustryProduction"); }

    std::string text;

private:
    void note(int playerId, const std::string& call)
    {
        text += "Day#" + std::to_string(GetAILogDay()) + "\t" + SLPlayersFace::get().getPlayerKey(playerId) + "\t" + call + "\n";
    }
};

const fs::path kStoredLog = fs::path(TARNVALE_SOURCE_DIR) / "tests/StrategicLevel/ai/data/northmark_30_days.ailog";

/// The AI log lines of the capture, one a line.
std::string aiLog(const LogCapture& log)
{
    std::string text;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "MESSAGE" && e.text.rfind("Level#SL\t", 0) == 0 && e.text.find("\tSubType#AI") != std::string::npos)
            text += e.text + "\n";
    return text;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The game messages, one a line: the date, type, key, source and the arguments (name, text, script).
std::string messagesText(const SLMessageManager& messages)
{
    std::string text;
    for (size_t i = 0; i < messages.getMessageCount(); ++i) {
        const SLMessage& m = *messages.getMessage(i);
        text += m.getDate().toSaveText() + "\t" + std::to_string(m.getType()) + "\t" + m.getIds() + "\t" + WStringToString(m.getSource());
        const SLMessageArg* arg = nullptr;
        while (m.nextArg(arg)) text += "\t" + arg->Name + "=" + WStringToString(arg->Value) + (arg->script().empty() ? "" : " [" + arg->script() + "]");
        text += "\n";
    }
    return text;
}

/// The first line where the two texts differ, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb) return "none";
        if (la != lb || ha != hb)
            return "line " + std::to_string(line) + ":\n  stored: " + (ha ? la : "(end)") + "\n  now:    " + (hb ? lb : "(end)");
    }
}

}  // namespace

TEST(CampaignAILog, ThirtyDaysOfTheShippedCampaignWriteTheStoredAILog)
{
    CheckoutGameRoot root("campaign_ai_log");
    LoadGameParams("data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    StrategicCVars_Register();
    CVarOverride cityRadius("ai_slCityFishRad", "60");  // as the shipped configuration has it
    CVarOverride scienceSlots("ai_slScienceAgeTechAmount", "6");
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    CVarOverride dayLength("sl_secondsPerDay", "1");
    ScheduleParts parts;
    LogCapture log;
    std::string why;
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(level, nullptr) << why;
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->getPlayerAIs(), nullptr);
    ASSERT_NE(SLMessageManager::getInstance(), nullptr);
    // The local player's AI plays too, so every player's decisions are in the log.
    SLPlayersManager::getInstance()->setMyPlayerAIEnabled(true);
    // Eight steps a day: every player of the rotation has its day each day.
    ASSERT_GE(8, SLPlayersManager::getInstance()->getPlayerCount());
    while (level->getDayNumber() <= 30) level->update(0.125f);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();

    const SLMessageManager& messages = *session->getMessages();
    const std::string now =
        "# the AI log\n" + aiLog(log) + "# the AI's calls to its parts\n" + parts.text + "# the game messages\n" + messagesText(messages);
    EXPECT_GT(messages.getMessageCount(), 0u);

    // A save of the session keeps the messages; loading it replaces those of the game that ran on.
    const std::string posted = messagesText(messages);
    const AttrHolder save = AttrHolder::createObject("root");
    session->store(save);
    session->getMessages()->addMessage(4, "IDS_AFTER_THE_SAVE");
    ASSERT_TRUE(session->load(save));
    EXPECT_EQ(messagesText(*session->getMessages()), posted);
    if (const char* write = std::getenv("TARNVALE_WRITE_AI_LOG"); write && std::string(write) == "1") {
        fs::create_directories(kStoredLog.parent_path());
        std::ofstream(kStoredLog, std::ios::binary) << now;
        GTEST_SKIP() << "wrote " << kStoredLog;
    }
    ASSERT_TRUE(fs::exists(kStoredLog)) << "no stored log: run with TARNVALE_WRITE_AI_LOG=1";
    const std::string stored = readFile(kStoredLog);
    EXPECT_TRUE(stored == now) << "the AI log differs from the stored one at " << firstDifference(stored, now);
    EXPECT_NE(now.find("\teconomistWeeklyReview\n"), std::string::npos) << "every player's week comes within the month";
}
