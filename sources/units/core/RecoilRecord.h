/** @file RecoilRecord.h A weapon of the "Recoils" table as squads and units read it, and where squads find weapons. */
#pragma once

#include <functional>
#include <string>

/**
 * One weapon ("Recoils" row): the weapon record of a squad (its columns are numbered by the enum
 * table "RecoilParams", hence the record's own name). Squads keep a pointer to the record of their weapon; the guns
 * manager owns the records and fills every field from the table. The fields below are those
 * the squad and unit bases read.
 */
struct RecoilRecord {
    std::string name;         ///< the row name
    int rounds = 0;           ///< "Rounds": rounds per load
    float rateOfFire = 0.0f;  ///< "ROF": rounds a minute
    std::string shotSoundFx;  ///< "ShotSoundFx": the firing sound's name in the media configuration
};

/**
 * Where squads look their weapon up by row name: the guns manager installs the lookup while it
 * lives. Without one no weapon is found (squads then log that their weapon is missing).
 */
struct RecoilLookup {
    static void install(std::function<const RecoilRecord*(const std::string& name)> lookup);
    /// The weapon of that row, or null.
    static const RecoilRecord* find(const std::string& name);
};
