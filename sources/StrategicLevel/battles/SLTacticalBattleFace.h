/** @file SLTacticalBattleFace.h How a battle the player chose to fight reaches the tactical level, which the strategic layer never includes. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"

#include <string>

/**
 * The host of tactical battles: the program's adaptor above both levels installs it. It starts the
 * tactical level on the map with the sides of the hand-over tree ("Players" of "InterModuleData")
 * and, when the battle ends, writes the result into the tree and lets the battle manager read it
 * (CBattleManager::readResults). Until one is installed the null object refuses every battle, which
 * the battle manager then resolves automatically.
 */
class SLTacticalBattleFace {
public:
    virtual ~SLTacticalBattleFace() = default;
    /// False when no battle can be fought there (no tactical level, the map does not load, the sides do not fit it).
    virtual bool startBattle(const std::string& mapName, const AttrHolder& interModuleData) = 0;

    static SLTacticalBattleFace& get();
    static void install(SLTacticalBattleFace* face);
};

class SLNoTacticalBattles : public SLTacticalBattleFace {
public:
    bool startBattle(const std::string& mapName, const AttrHolder&) override
    {
        record.add("startBattle " + mapName);
        return false;
    }
    FaceRecord record;
};
