/** @file AutoTestInstall.h Puts the in-game tests into the game: the audits' registrations, the scenario names, the runner key. */
#pragma once

/**
 * Registers the audit fixtures under their class names, lets the command line name scenario
 * suites ("Suite:" and a path), installs the repository's cleaners, and answers Ctrl+F11 on the
 * battle with a runner window (the level's end releases them). Call once before the start-up,
 * after the tactical level's installers.
 */
void InstallAutoTests();
