/** @file main.cpp Process entry of the game: the application object, its start-up, run loop and shut-down. */

#include "app/CBrenmoor.h"
#include "app/StartupCommandLine.h"
#include "core/diag/CrashHandler.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "debug/autotest/AutoTestInstall.h"
#include "StrategicLevel/session/StrategicLevelInstall.h"
#include "debug/DebugToolsInstall.h"
#include "editor/EditorInstall.h"
#include "frontend/FrontEnd.h"
#include "frontend/dialogs/TacticalLevelFace.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "units/factory/TacticalRegistrations.h"

#include <memory>

int main(int argc, char** argv)
{
    Mem_KeepLargeBlocksMapped();
    // The battle libraries and the front end sit above the shell: they register their objects
    // and put their hooks in place before the start-up runs them.
    InstallTacticalUnits();
    InstallFrontEnd();
    InstallDebugTools();
    StartupArguments arguments;
    arguments.commandLine = JoinCommandLine(argc, argv);
    auto app = std::make_unique<CBrenmoor>(L"Tarnvale");
    // The battle libraries reach the shell through what they install here, before the start-up.
    InstallTacticLevel(*app);
    InstallEditor(*app);
    InstallTacticalLevelFace();
    InstallStrategicLevel(*app);
    // A battle of the campaign that the player fights is handed to the tactical level and back.
    InstallStrategicBattles(*app);
    // After the tactical level's: the test runner's key keeps the support calls' order answers.
    InstallAutoTests();
    // No dump and no message box: the report is written under the crash folder start-up creates.
    CrashHandler_Install("Crash\\Crash_", "crash", 0, 0, "", kCrashFatalErrorText);

    int exitCode;
    if (app->AllGameInit(arguments)) {
        const int result = app->RunLoop(arguments.commandLine);
        // The loop's result is the automatic tests' verdict when they ran (0 otherwise), so a
        // failing test run ends with a failing exit code.
        exitCode = result;
        if (!app->AllGameDone(result)) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "Still have errors in AllGameDone()";
            OCC::LogStream::endl(log);
        }
    } else {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Still have errors in AllGameInit()";
        OCC::LogStream::endl(log);
        app->AllGameDone(0);
        exitCode = CBrenmoor::kInitFailedExitCode;
    }
    app.reset();
    return exitCode;
}
