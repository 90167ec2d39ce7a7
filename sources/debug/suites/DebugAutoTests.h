/** @file DebugAutoTests.h The debug tools' in-game suites, kept by a static link through this reference. */
#pragma once

/// Does nothing; the installer calls it so the suites' registrations stay in the program.
void linkDebugAutoTests();
