/** @file SoundScriptFunctions.cpp The mission script functions of sound: voice-overs at once, after a delay or one after another, script sound effects, and the stop of a mission's voices. */
#include <string>
#include <vector>

#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundCache.h"
#include "app/media/SoundInstance.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "platform/Text.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptLibrary.h"
#include "tacticlevel/script/ScriptTimers.h"

namespace {

constexpr int kScriptSoundPriority = 1000;
constexpr const char* kVoiceFolder = "voices\\missions\\";
constexpr const char* kVoiceLanguageKey = "__PathToMissionVoiceOver";

void soundError(const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

float scriptVolume()
{
    const CVar* v = CVar_Find("d_sndScriptVolUp");
    return v ? v->getFloat() : 1.0f;
}

/// The voice-over folder as the string table names the language's sub-folder now; empty when
/// that name would lead out of the voices' folder.
std::string currentVoiceFolder()
{
    const std::string language = plat::wideToUtf8(GetString(kVoiceLanguageKey));
    if (!IsMissionScriptName(language)) {
        soundError("play_sound: the voice-over folder \"" + language + "\" leaves the voices' folder");
        return std::string();
    }
    return kVoiceFolder + language + "\\";
}

/// The sound a voice-over file is played as: the folder and the name without its ".wav" (the sound
/// cache adds it); empty, with an ERROR, for a name that leaves the folder.
std::string voiceSound(const std::string& folder, const std::string& name, const char* function)
{
    if (folder.empty()) return std::string();
    if (!IsMissionScriptName(name)) {
        soundError(std::string(function) + ": the voice-over name \"" + name + "\" leaves the voices' folder; nothing is played");
        return std::string();
    }
    std::string stem = name;
    std::string lower = name;
    StringToLower(lower);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0) stem.resize(stem.size() - 4);
    return folder + stem;
}

/// A voice folder fixed at the first use of its function once the string table names the
/// language; before that (no table loaded) it is worked out again at each use.
const std::string& fixedVoiceFolder(std::string& kept)
{
    static std::string unfixed;
    if (!kept.empty()) return kept;
    if (!HasString(kVoiceLanguageKey)) return unfixed = currentVoiceFolder();
    kept = currentVoiceFolder();
    return kept;
}

const std::string& playSoundFolder()
{
    static std::string folder;
    return fixedVoiceFolder(folder);
}

const std::string& queueFolder()
{
    static std::string folder;
    return fixedVoiceFolder(folder);
}

int playVoice(const std::string& sound)
{
    MediaCenter* media = MediaCenter::getInstance();
    if (!media || sound.empty()) return -1;
    return media->playSound(sound, false, kScriptSoundPriority, scriptVolume());
}

/// The Lua text of a call of play_sound with the name as a quoted literal: quotes, backslashes,
/// line ends and zero bytes are escaped, so no name changes what the text does.
std::string playSoundCall(const std::string& name)
{
    std::string text = "play_sound(\"";
    for (const char c : name) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\0': text += "\\000"; break;
        default: text += c;
        }
    }
    return text + "\")";
}

void addVoiceTimer(const std::string& name, float delay)
{
    if (ScriptTimerManager* timers = ScriptTimerManager::getInstance()) timers->addTimer(playSoundCall(name), delay, 1, false);
}

void playSound(std::string name) { playVoice(voiceSound(playSoundFolder(), name, "play_sound")); }

void playSoundT(std::string name, float delay)
{
    // A name refused now would be refused when the timer runs: no timer for it.
    if (!IsMissionScriptName(name)) {
        soundError("play_sound_t: the voice-over name \"" + name + "\" leaves the voices' folder; nothing is played");
        return;
    }
    addVoiceTimer(name, delay);
}

/// Milliseconds of a loaded wave, truncated; −1 when the sound cannot be loaded.
int voiceDurationMs(const std::string& sound)
{
    MediaCenter* media = MediaCenter::getInstance();
    if (!media || !media->mDSWrapper || sound.empty()) return -1;
    const WavePtr wave = media->mDSWrapper->getCache()->get(sound);
    if (!wave) return -1;
    const uint32_t rate = wave->getFormat().avgBytesPerSec;
    return rate ? int(double(wave->getSize()) / rate * 1000.0) : 0;
}

void playSoundQ(std::string names, float delay)
{
    const CVar* gapVariable = CVar_Find("d_timeBetweenQSound");
    const float gap = gapVariable ? gapVariable->getFloat() : 0.0f;
    float t = delay;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = std::min(names.find('|', start), names.size());
        const std::string piece = names.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::string sound = voiceSound(queueFolder(), piece, "play_sound_q");
        const int ms = voiceDurationMs(sound);
        if (ms < 0) continue;  // not loadable: the later lines keep their times
        if (t != 0.0f)
            addVoiceTimer(piece, t);
        else
            playVoice(sound);
        t += gap + float(ms) * 0.001f;
    }
}

void playSoundLoop(std::string name)
{
    MediaCenter* media = MediaCenter::getInstance();
    const std::string file = LevelShell::current().soundFxFile(name);
    // The mission's own effects are part of its story: they sound even while sound effects are switched off.
    if (media && !file.empty()) media->playForcedSound(file, kScriptSoundPriority, scriptVolume());
}

void clearMissionSounds()
{
    MediaCenter* media = MediaCenter::getInstance();
    if (media && media->mDSWrapper) {
        DSWrapper& engine = *media->mDSWrapper;
        for (int slot = 0; slot < engine.getSlotCount(); ++slot) {
            const SoundInstance* instance = engine.getInstance(slot);
            if (!instance) continue;
            std::string name = instance->getName();
            StringToLower(name);
            if (name.find(kVoiceFolder) != std::string::npos) engine.stopSound(slot, true, 0);
        }
    }
    if (ScriptTimerManager* timers = ScriptTimerManager::getInstance()) {
        std::vector<std::string> codes;
        for (const auto& entry : timers->getTimers())
            if (entry.first.find("play_sound") != std::string::npos) codes.push_back(entry.first);
        for (const std::string& code : codes) timers->removeTimer(code, true);
    }
}

}  // namespace

MISSION_SCRIPT_FUNCTION(play_sound, playSound)
MISSION_SCRIPT_FUNCTION(play_sound_t, playSoundT)
MISSION_SCRIPT_FUNCTION(play_sound_q, playSoundQ)
MISSION_SCRIPT_FUNCTION(play_sound_loop, playSoundLoop)
MISSION_SCRIPT_FUNCTION(clear_mission_sounds, clearMissionSounds)

bool SoundScriptFunctionsRegistered()
{
    return ScriptFuncNamespaceplay_sound::registered && ScriptFuncNamespaceplay_sound_t::registered &&
           ScriptFuncNamespaceplay_sound_q::registered && ScriptFuncNamespaceplay_sound_loop::registered &&
           ScriptFuncNamespaceclear_mission_sounds::registered;
}
