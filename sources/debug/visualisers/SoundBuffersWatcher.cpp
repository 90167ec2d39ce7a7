/** @file SoundBuffersWatcher.cpp The sound slots of the media centre as screen lines, rebuilt every frame. */
#include "debug/visualisers/Watchers.h"

#include "app/media/DSWrapper.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundInstance.h"
#include "app/shell/ScreenMessage.h"
#include "core/text/StringUtils.h"

namespace {
constexpr const char* kSoundArea = "__snd_buffers";
}  // namespace

namespace DbxVisSoundBuffersWatchernmspc {

SoundBuffersWatcher::SoundBuffersWatcher() : DebugVisualizer("SoundBuffersWatcher") {}

void SoundBuffersWatcher::draw()
{
    ScreenMessage* messages = ScreenMessage::getInstance();
    if (!messages) return;
    if (!messages->findMessageArea(kSoundArea)) {
        ScreenMessage::MessageArea* area = messages->addMessageArea(kSoundArea, 0.1f, 0.9f);
        area->lineLimit = 1000;
        area->lifetime = 0.0f;  // the lines stay until the next frame replaces them
    }
    messages->clearMessageArea(kSoundArea);
    const MediaCenter* media = MediaCenter::getInstance();
    const DSWrapper* engine = media ? media->mDSWrapper.get() : nullptr;
    if (!engine) return;
    for (int slot = 0; slot < engine->getSlotCount(); ++slot) {
        const SoundInstance* sound = engine->getInstance(slot);
        if (!sound) continue;
        // Playing only while not released and the voice plays (isPlaying asks both).
        const std::string line = std::to_string(slot) + ": " + sound->getName() + " loop:" + (sound->getLoop() ? "1" : "0") +
                                 " pl:" + (sound->isPlaying() ? "1" : "0") + " dst:" + (sound->isStopped() ? "1" : "0") +
                                 " vol:" + FloatToString(sound->getVolume());
        messages->addMessage(line, kSoundArea);
    }
}

}  // namespace DbxVisSoundBuffersWatchernmspc

namespace {
REGISTER_DEBUG_VISUALIZER(s_soundBuffersWatcher, DbxVisSoundBuffersWatchernmspc::SoundBuffersWatcher, "SoundBuffersWatcher");
}  // namespace

bool SoundBuffersWatcherRegistered() { return s_soundBuffersWatcher; }
