/** @file AutoTestBattle.h What the debug tools' in-game suites share: a battle started as the menu starts it, frames with the boxes read away. */
#pragma once

#include "app/CBrenmoor.h"
#include "core/diag/LogStream.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "tacticlevel/level/CTacticLevel.h"

#include <cppunit/extensions/HelperMacros.h>

#include <cstdio>
#include <string>

namespace debugtests {

/// A line on the standard output and in the log, "<suite> test: <text>".
inline void milestone(const char* suite, const std::string& text)
{
    std::printf("%s test: %s\n", suite, text.c_str());
    std::fflush(stdout);
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << suite << " test: " << text;
    OCC::LogStream::endl(log);
}

/// The mission's briefing and other boxes pause the battle: the suites read them away as a player closes them.
inline void closeBoxes(CBrenmoor& app)
{
    if (!app.IsModalOverlayActive()) return;
    if (MsgBoxHT* boxes = MsgBoxHT::getInstance()) boxes->clear();
}

/// Frames updated and drawn, the boxes closed before each.
inline void frames(CBrenmoor& app, int count)
{
    for (int i = 0; i < count; ++i) {
        closeBoxes(app);
        app.Update(1);
        app.Render();
    }
}

/// A battle of the first campaign, started as the level switch starts it, run to its start, at speed 1.
inline CTacticLevel* startBattle(CBrenmoor& app)
{
    app.SetGameMode(GameMode::MenuMission);
    CPPUNIT_ASSERT_MESSAGE("the map did not load", app.StartTacticLevel("Harrowby.mpa", true));
    auto* level = dynamic_cast<CTacticLevel*>(app.GetTacticLevel());
    CPPUNIT_ASSERT(level != nullptr);
    for (int i = 0; i < 600 && level->isStartPending(); ++i) frames(app, 1);
    CPPUNIT_ASSERT_MESSAGE("the battle did not start", !level->isStartPending());
    app.SetGameSpeed(1);
    return level;
}

}  // namespace debugtests
