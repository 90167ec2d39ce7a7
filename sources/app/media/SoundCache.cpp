/** @file SoundCache.cpp The sound cache. */

#include "app/media/SoundCache.h"

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"
#include "engine/vfs/ArchiveNames.h"
#include "platform/Files.h"

std::string SoundCache::pathOf(const std::string& name)
{
    // The name comes from data and scripts: it may name sub-folders but never leave the sound folder.
    if (name.empty() || VFS::containedPath(name).empty()) return {};
    std::string path = "data\\media\\sndfx\\" + name + ".wav";
    StringToLower(path);
    return path;
}

WavePtr SoundCache::get(const std::string& name)
{
    const auto found = m_waves.find(name);
    if (found != m_waves.end()) return found->second;

    // pathOf answers an empty name with an empty path too; leaving here keeps it from being logged
    // as a refused one.
    if (name.empty()) return {};
    const std::string path = pathOf(name);
    if (path.empty()) {
        if (m_refused.insert(name).second) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "SoundCache::get: the sound name \"" << name << "\" leads out of data\\media\\sndfx";
            OCC::LogStream::endl(log);
        }
        return {};
    }
    if (!plat::fileExists(path)) return {};
    WavePtr wave(new CWaveFile(path));
    if (!wave->isLoaded()) return {};
    // No entry is ever erased, so a cached wave stays loaded at least as long as the cache lives.
    m_waves.emplace(name, wave);
    return wave;
}
