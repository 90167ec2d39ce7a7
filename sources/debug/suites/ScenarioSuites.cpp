/** @file ScenarioSuites.cpp Every scenario suite registered, in one list run at start-up. */
#include "debug/suites/ScenarioSupport.h"

void RegisterArtillerySuites();
void RegisterUnitSuites();
void RegisterSoundAndMapSuites();
void RegisterAnimationSuite();
void RegisterCannonSuites();
void RegisterTankSuites();
void RegisterSoldierSuites();
void RegisterSquadOrderSuites();
void RegisterTankPathSuite();
void RegisterHouseSuites();

void RegisterScenarioSuites()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The order only decides which of two suites of one name would stay; the tree lists by name.
    RegisterArtillerySuites();
    RegisterUnitSuites();
    RegisterSoundAndMapSuites();
    RegisterAnimationSuite();
    RegisterCannonSuites();
    RegisterTankSuites();
    RegisterSoldierSuites();
    RegisterSquadOrderSuites();
    RegisterTankPathSuite();
    RegisterHouseSuites();
}
