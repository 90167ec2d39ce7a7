/** @file main.cpp Process entry of the game: the start-up and shut-down of the core services. */

#include "app/StartupCommandLine.h"
#include "core/config/CVar.h"
#include "core/diag/CrashHandler.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "platform/Files.h"

namespace {

CVar* g_needSaveOldLogs = CVar_Register("g_needSaveOldLogs", CVAR_BOOL, "false", 1, "need save old logs");

// Read in order, later files overriding earlier ones; none is written back at exit.
const char* const kConfigFiles[] = {"config.cfg", "config.ai", "config.own"};

void logMessage(const char* text)
{
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << text;
    OCC::LogStream::endl(log);
}

} // namespace

int main(int argc, char** argv)
{
    // First of all, so that a fault anywhere in start-up is reported; no dump, no message box.
    CrashHandler_Install("Crash\\Crash_", "crash", 0, 0, "", kCrashFatalErrorText);
    CoreCVars_Register();
    if (!plat::createDirectory("crash")) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "main: cannot create the folder \"crash\": " << plat::lastErrorText();
        OCC::LogStream::endl(log);
    }
    StartupOptions options;
    if (!ParseStartupCommandLine(JoinCommandLine(argc, argv), options)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "Still have errors in AllGameInit()";
        OCC::LogStream::endl(log);
        return 11;  // a bad command line fails the start
    }

    // Until the file system exists the configuration files are read straight from the game root.
    for (const char* name : kConfigFiles) CVar_LoadFile(name);

    // Entries written so far (configuration problems) are kept and follow into the new log.
    OCC::LogStream::open("TovanLog.log", g_needSaveOldLogs->getBool());
    OCC::LogStream::setSideFiles(true);
    Profiler_InstallCallbacks();
    // The player's texts, before anything asks for one.
    loadGlobalStringTables();
    logMessage("main: start-up done");

    logMessage("main: shut-down");
    return 0;
}
