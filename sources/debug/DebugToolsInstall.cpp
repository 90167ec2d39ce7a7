/** @file DebugToolsInstall.cpp The debug tools' hooks in the shell. */
#include "debug/DebugToolsInstall.h"

#include "app/DebugToolHooks.h"
#include "debug/suites/DebugAutoTests.h"
#include "debug/suites/ScenarioSupport.h"
#include "debug/panels/Panels.h"
#include "debug/unitdebugger/UnitDebuggerPart.h"
#include "debug/visualisers/DebugManager.h"
#include "debug/visualisers/Watchers.h"

// Loads the shell with the debug tools: it first references the registrations of visualisers, auto
// tests and scenario suites, then fills a hook table and hands it over. Three hooks look up the
// manager when called, not when installed.
bool DebugVisualizersRegistered() { return WatchersRegistered() && PanelsRegistered(); }

void InstallDebugTools()
{
    (void)DebugVisualizersRegistered();
    linkDebugAutoTests();
    RegisterScenarioSuites();
    DebugToolHooks hooks;
    hooks.startPipe = [] { debugvis::DebugManager::getInstance().startPipeThread(); };
    hooks.runPendingText = [] { debugvis::DebugManager::getInstance().runPendingConsoleText(); };
    hooks.updateVisualizers = [] { debugvis::DebugManager::getInstance().updateVisualizers(); };
    hooks.shutdown = [] { debugvis::DebugManager::destroy(); };
    InstallDebugToolHooks(std::move(hooks));
    // Stores the maker itself, not its result, so no unit debugger is made here.
    LevelParts::makers().debug = MakeUnitDebuggerPart;
}
