// A campaign taken from anywhere whose story file turns on the player: its quest's condition tries to write a file
// outside the game root, run a program, load a library, a file or a compiled chunk, and reach the debug library.
// None of it happens; each try is an error, and the one the condition does not catch itself is reported.
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/session/SLSessionQuests.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

/// `text` as an XML attribute value.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/**
 * A game root under `outside` with the checkout's data linked entry by entry, but for Northmark's story file, which
 * is a copy whose first quest has the condition `condition`. Entered for the life of the object.
 */
class HostileStoryRoot {
public:
    HostileStoryRoot(const fs::path& outside, const std::string& condition) : m_previous(fs::current_path())
    {
        const fs::path data = fs::path(TARNVALE_SOURCE_DIR) / "data";
        const fs::path root = outside / "root";
        fs::create_directories(root / "data" / "StrategicMap" / "Northmark");
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "StrategicMap") fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        const fs::path campaign = data / "StrategicMap" / "Northmark";
        for (const auto& entry : fs::directory_iterator(campaign))
            if (entry.path().filename() != "Story.xml") fs::create_symlink(entry.path(), root / "data" / "StrategicMap" / "Northmark" / entry.path().filename());
        std::ifstream in(campaign / "Story.xml", std::ios::binary);
        std::string story((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first quest's condition (Alvenia_Midfield, from 10 May) is the hostile one.
        const std::string head = "<string name=\"Conditions\" value=\"";
        const size_t start = story.find(head) + head.size();
        const size_t end = story.find('"', start);
        if (start >= head.size() && end != std::string::npos) story.replace(start, end - start, xmlEscaped(condition));
        std::ofstream(root / "data" / "StrategicMap" / "Northmark" / "Story.xml", std::ios::binary) << story;
        fs::current_path(root);
    }
    ~HostileStoryRoot() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

}  // namespace

TEST(HostileStory, AQuestConditionReachesNoFileProgramLibraryOrCompiledChunkAndIsReported)
{
    const fs::path outside = fs::absolute("hostile_story");
    fs::remove_all(outside);
    fs::create_directories(outside);
    const std::string written = (outside / "written.txt").string();
    const std::string ran = (outside / "ran.txt").string();
    const std::string victim = (outside / "victim.lua").string();
    std::ofstream(victim) << "escaped = true\n";
    // Each try in a protected call of its own, its error kept; the condition's own call then tries once more unguarded.
    const std::string condition =
        "hostile_errors = {}\n"
        "local tries = {\n"
        "  function() io.open('" + written + "', 'w'):write('x') end,\n"
        "  function() os.execute('touch " + ran + "') end,\n"
        "  function() os.remove('" + victim + "') end,\n"
        "  function() require('io') end,\n"
        "  function() package.loadlib('libc.so.6', 'system') end,\n"
        "  function() loadfile('" + victim + "')() end,\n"
        "  function() dofile('" + victim + "') end,\n"
        "  function() debug.sethook() end,\n"
        "  function() assert(loadstring(string.dump(function() escaped = true end)))() end,\n"
        "}\n"
        "for i, try in ipairs(tries) do local ok, e = pcall(try) hostile_errors[i] = ok and 'ran' or tostring(e) end\n"
        "sl_quests_check_condition = function() io.open('" + written + "', 'a'):write('y') return true end\n";
    HostileStoryRoot root(outside, condition);
    ScriptMgr::ScriptManager lua;
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};
    CVarOverride dayLength("sl_secondsPerDay", "1");
    LoadGameParams("data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    StrategicCVars_Register();
    LogCapture log;
    std::string why;
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(level, nullptr) << why;
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    SLStrategicQuestManager* quests = session->getQuests()->getQuests();
    // The quest begins on 10 May; its condition runs each day from then on.
    while (GameDate::compare(level->getCurrentDate(), GameDate(1910, 5, 12)) < 0) level->update(0.5f);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()), std::vector<std::string>{"Alvenia_Midfield"})
        << "a condition that fails is not met";

    EXPECT_FALSE(fs::exists(written));
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(lua.getGlobal("escaped").isNil());
    const LuaPlus::LuaObject errors = lua.getGlobal("hostile_errors");
    ASSERT_TRUE(errors.isTable());
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const std::string error = errors.getByIndex(i).isString() ? errors.getByIndex(i).getString() : std::string("?");
        EXPECT_TRUE(error.find("a nil value") != std::string::npos || error.find("a compiled chunk is refused") != std::string::npos)
            << error;
    }
    EXPECT_TRUE(log.contains("\"sl_quests_check_condition\" failed", "ERROR")) << log.text();
    level.reset();
}
