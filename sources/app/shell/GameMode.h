/** @file GameMode.h The kind of game the shell runs, which the levels, the units and the front end ask about. */
#pragma once

/**
 * The kind of game in progress. The shell sets it when it switches levels; the rest only reads it.
 * The values are the ones the program has always used (the automatic tests and the logs show them),
 * so they are kept: add new kinds at the end.
 */
enum class GameMode : int {
    MainMenu = 0,        ///< the main menu over its picture, with no live map behind it
    StrategicStart = 1,  ///< the start-up was asked for a campaign and is starting it
    Mission = 2,         ///< a battle that starts paused (a campaign's battle)
    MenuMission = 3,     ///< a battle started from the main menu, a save or the command line: it runs at once
    MenuMap = 5,         ///< the live battle map behind the main menu: scenery, no player takes part
    Strategic = 6,       ///< a running campaign (set again when a campaign's battle hands back)
};

