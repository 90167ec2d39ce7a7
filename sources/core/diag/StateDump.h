/** @file StateDump.h Named state dumps: a component writes its state into "<name>Dump.txt" on request. */
#pragma once

namespace core {
class FileWriter;
}

using StateDumpFunction = void (*)(core::FileWriter& out);

/** Adds a dump; false (with an ERROR in the log) when all 64 places are taken. */
bool StateDump_Register(const char* name, StateDumpFunction function);
/** Empties the registry. */
void StateDump_Clear();
/**
 * Runs every dump registered under exactly this name, each into "<name>Dump.txt"
 * (replaced). Returns how many ran; a name not registered writes nothing.
 */
int dumpState(const char* name);
