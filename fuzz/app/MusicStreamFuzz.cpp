/** @file MusicStreamFuzz.cpp Feeds arbitrary bytes to the music reader: opening, the links' formats, streaming to the end. */

#include "FuzzScratch.h"
#include "OggPages.h"
#include "app/media/MusicStream.h"
#include "platform/audio/Audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // OpenAL's loopback device renders on demand: the stream is fed and heard without a sound card.
    static std::unique_ptr<audio::Device> device = audio::openLoopbackDevice(22050, 2);
    if (!device) return 0;
    const std::string path = fuzzing::writeScratchFile("music.ogg", data, size);
    std::unique_ptr<MusicStream> music = openVorbisMusic(*device, path);
    if (!music) return 0;
    const int length = music->getLength();
    if (length <= 0) __builtin_trap();  // an opened track has sound
    music->play();
    // Streamed to the end: every update feeds what was heard, so the data runs out.
    std::vector<int16_t> mix(4096 * 2);
    for (int i = 0; i < 400 && music->isPlaying(); ++i) {
        device->render(mix.data(), 4096);
        music->update();
    }
    if (music->getPosition() > length) __builtin_trap();
    music->stop();
    music->reset();
    return 0;
}
