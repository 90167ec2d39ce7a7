// The script manager: status codes, error reports, timeouts and values that outlive the state.
#include "engine/script/ScriptManager.h"
#include "platform/Text.h"
#include "VfsFixtures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using ScriptMgr::ScriptManager;

namespace {

// Installs an _ALERT that collects every reported message in the global table "alerts".
void collectAlerts(ScriptManager& m)
{
    ASSERT_EQ(m.doString("alerts = {} function _ALERT(msg) alerts[#alerts + 1] = msg end"), 0);
}

std::string lastAlert(ScriptManager& m)
{
    return m.getGlobal("alerts").getByIndex(static_cast<int>(m.doString("n = #alerts") == 0
                                                                  ? m.getGlobal("n").getNumber()
                                                                  : 0))
        .getString();
}

}  // namespace

TEST(ScriptManager, ReturnsTheGameStatusCodesAndReportsEachErrorThroughTheHook)
{
    ScriptManager m;
    collectAlerts(m);
    const struct {
        const char* text;
        int status;
        const char* alertPart;  // null: nothing reported
    } cases[] = {
        {"x = 1", 0, nullptr},
        {"x = = 1", 3, "[string \"x = = 1\"]:1:"},  // the chunk is named by its text
        {"error('boom')", 1, "boom"},
        {"local t = nil; t.field = 1", 1, "attempt to index"},
        {"error({})", 1, "(error object is not a string)"},
    };
    int reported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.doString(c.text), c.status);
        m.doString("n = #alerts");
        if (c.alertPart) {
            ++reported;
            EXPECT_NE(lastAlert(m).find(c.alertPart), std::string::npos) << lastAlert(m);
        }
        EXPECT_EQ(m.getGlobal("n").getNumber(), reported);
    }
}

TEST(ScriptManager, StopsAtTheFirstZeroByte)
{
    ScriptManager m;
    EXPECT_EQ(m.doString(std::string("y = 1\0 y = 2", 12)), 0);
    EXPECT_EQ(m.getGlobal("y").getNumber(), 1);
    EXPECT_EQ(m.doString(std::string("y = 3\0 this is no Lua", 22)), 0);
    EXPECT_EQ(m.getGlobal("y").getNumber(), 3);
}

TEST(ScriptManager, RunsDiskFilesByGamePathAndReportsMissingOnes)
{
    vfstest::ScratchDir dir;
    dir.write("Scripts/Init.lua", "#!/usr/bin/lua\nloaded = 'yes'\n");
    dir.write("Scripts/bad.lua", "\nerror('in file')\n");
    ScriptManager m;
    collectAlerts(m);
    const std::string gamePath = dir.str() + "\\scripts\\init.LUA";
    EXPECT_EQ(m.doFile(gamePath.c_str()), 0);
    EXPECT_EQ(m.getGlobal("loaded").getString(), "yes");

    const std::string bad = dir.str() + "\\Scripts\\bad.lua";
    EXPECT_EQ(m.doFile(bad.c_str()), 1);
    EXPECT_NE(lastAlert(m).find("\\Scripts\\bad.lua:2: in file"), std::string::npos) << lastAlert(m);  // chunk "@" + path

    const std::string missing = dir / "none.lua";
    EXPECT_EQ(m.doFile(missing.c_str()), 2);
    EXPECT_NE(lastAlert(m).find(missing), std::string::npos);
}

TEST(ScriptManager, ScriptClockAndTimeoutsRunOnlyWhenUpdated)
{
    ScriptManager m;
    collectAlerts(m);
    EXPECT_EQ(m.doString("t0 = get_current_time()"), 0);
    EXPECT_EQ(m.getGlobal("t0").getNumber(), 0.0);

    EXPECT_EQ(m.doString("order = '' set_timeout(\"order = order .. 'b'\", 2) set_timeout(\"order = order .. 'a'\", 1)"
                         " set_timeout(12, 5)"),
              0);  // a number is accepted as text
    EXPECT_EQ(m.pendingTimeouts(), 3u);
    m.update(1.5);
    EXPECT_EQ(m.getGlobal("order").getString(), "a");
    m.update(1.0);
    EXPECT_EQ(m.getGlobal("order").getString(), "ab");
    EXPECT_EQ(m.getCurrentTime(), 2.5);
    m.update(10);  // "12" is no statement: reported, and the game goes on
    EXPECT_EQ(m.pendingTimeouts(), 0u);
    EXPECT_NE(lastAlert(m).find("[string \"12\"]"), std::string::npos);

    // A timeout that queues another never runs it in the same update.
    EXPECT_EQ(m.doString("function again() runs = (runs or 0) + 1 set_timeout('again()', 0) end again()"), 0);
    m.update(0);
    EXPECT_EQ(m.getGlobal("runs").getNumber(), 2);
}

TEST(ScriptManager, SetTimeoutRefusesBadArgumentsAndAnOverfullQueue)
{
    ScriptManager m;
    collectAlerts(m);
    const struct {
        const char* text;
        const char* alert;
    } cases[] = {
        {"set_timeout({}, 1)", "bad argument #1 to `set_timeout' (bad argument)"},
        {"set_timeout('x = 1', '5')", "bad argument #2 to `set_timeout' (bad argument)"},
        {"set_timeout('x = 1')", "bad argument #2 to `set_timeout' (bad argument)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.doString(c.text), 1);
        EXPECT_EQ(lastAlert(m), c.alert);
    }
    EXPECT_EQ(m.pendingTimeouts(), 0u);
    EXPECT_EQ(m.doString("for i = 1, 5000 do set_timeout('x = 1', 1) end"), 1);
    EXPECT_EQ(m.pendingTimeouts(), ScriptManager::kMaxTimeouts);
    EXPECT_NE(lastAlert(m).find("set_timeout"), std::string::npos);
}

TEST(ScriptManager, MakesValuesAndKeepsThemHarmlessAfterTheStateCloses)
{
    LuaPlus::LuaObject kept;
    {
        ScriptManager m;
        EXPECT_TRUE(m.getGlobal("undefined_name").isNil());
        EXPECT_TRUE(m.createNilObject().isNil());
        EXPECT_TRUE(m.createStringObject(static_cast<const char*>(nullptr)).isNil());
        EXPECT_EQ(m.createNumberObject(2.5).getNumber(), 2.5);
        EXPECT_TRUE(m.createBooleanObject(true).getBoolean());
        LuaPlus::LuaObject t = m.createTableObject();
        t.setString("name", "x");
        m.setGlobal("t", t);
        EXPECT_EQ(m.doString("assert(t.name == 'x')"), 0);
        m.setGlobal("w", m.createWStringObject(L"\u00e9t\u00e9 \u4e2d"));
        EXPECT_EQ(m.getGlobal("w").getString(), "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD");
        EXPECT_EQ(plat::utf8ToWide(m.getGlobal("w").getString()), L"\u00e9t\u00e9 \u4e2d");
        kept = t;
    }
    EXPECT_TRUE(kept.isNil());
    EXPECT_EQ(kept.getString(), "");
    LuaPlus::LuaObject copy = kept;  // copying and releasing after the state is gone does nothing
    EXPECT_TRUE(copy.isNil());
}

TEST(ScriptManager, WithoutAnAlertHookErrorsStillGetReportedAndTheStateGoesOn)
{
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.doString("error('no hook')"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no hook\n"), std::string::npos);
    EXPECT_TRUE(log.contains("no hook", "ERROR"));
    EXPECT_EQ(m.doString("z = 5"), 0);
    EXPECT_EQ(m.getGlobal("z").getNumber(), 5);
}
