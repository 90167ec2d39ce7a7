/** @file ScriptFamilies.h The staging families of mission script functions: flow, messages, camera, debug, sound, map objects. */
#pragma once

#include <string>

/**
 * Each family registers its functions by name before the main entry (see ScriptLibrary.h); the
 * start-up binds them. The answers say whether a family is registered; calling them keeps the
 * families linked into the program.
 */
bool MissionFlowScriptFunctionsRegistered();  ///< win check, random numbers, mission tests, profiles
bool MessageScriptFunctionsRegistered();      ///< message areas, indicators, arrows, blinking, timer list
bool CameraScriptFunctionsRegistered();       ///< camera, interface, selection, fog, difficulty
bool DebugScriptFunctionsRegistered();        ///< error log, squad and map-object lists, console prints
bool SoundScriptFunctionsRegistered();        ///< voice-overs and script sound effects
bool MapObjectScriptFunctionsRegistered();    ///< houses, bridges, miscs, explosions, fords, key points

/// The weapon whose shot the demolition functions and the mission test fire.
inline constexpr const char* kTestExplosionWeapon = "TestExplosion";
/// A shot of the test weapon from 5 above every house, every misc and (when asked) every unit to
/// its position, in that order; how many shots were made.
int FireDemolitionShots(bool houses, bool miscs, bool units);
/// A line in the mission default message area, else the default area (no string-table lookup).
void AddDefaultAreaLine(const std::wstring& text);
