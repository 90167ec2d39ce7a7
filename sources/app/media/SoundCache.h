/** @file SoundCache.h Sound names to their loaded wave files, each file read once. */
#pragma once

#include "app/media/WaveFile.h"
#include "core/memory/SmartPtr.h"

#include <map>
#include <set>
#include <string>

using WavePtr = OCC::SmartPtr<CWaveFile>;

/**
 * Maps a sound name to its wave, read from "data\media\sndfx\" + name + ".wav" on first use.
 *
 * Names are compared exactly (two spellings make two entries for one file). Only waves that
 * loaded are kept, so a missing or broken file is looked for again at every request; a
 * missing one is not logged. A name that would lead out of the sound folder (an absolute
 * path, a ".." step) is refused and reported once.
 *
 * Shared through OCC::SmartPtr: the sound engine makes it; the script library reads it.
 */
class SoundCache {
public:
    /// The wave of a sound name; empty when the file is missing, broken or out of bounds.
    WavePtr get(const std::string& name);
    /// The game path a name is read from, lower-cased; empty for a name that would leave the folder.
    static std::string pathOf(const std::string& name);
    size_t size() const { return m_waves.size(); }

private:
    std::map<std::string, WavePtr> m_waves;
    std::set<std::string> m_refused;  ///< unsafe names already reported
};

using SoundCachePtr = OCC::SmartPtr<SoundCache>;
