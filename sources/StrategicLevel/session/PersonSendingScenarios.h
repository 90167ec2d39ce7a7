/** @file PersonSendingScenarios.h The orders a player gives to persons on the map, as a test of the running game. */
#pragma once

#include <string>

class CStrategicLevel;

namespace personsending {
/**
 * Plays the person-sending scenarios on the level of the shipped campaign Northmark (its computer
 * players idle): civilians, a spy and generals sent by clicks into neutral, enemy, peace and own zones,
 * by land and over the sea, also with Shift held, and to fortifications. The answer is every failing
 * scenario's name with its findings; empty when all behaved.
 */
std::string RunScenarios(CStrategicLevel& level);
}  // namespace personsending

/// Registers the in-game test "SLPersonSendingAutoTest" under its own name (once, however often it is called).
void RegisterPersonSendingAutoTest();
