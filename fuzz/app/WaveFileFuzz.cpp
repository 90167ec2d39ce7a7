/** @file WaveFileFuzz.cpp Feeds arbitrary bytes to the wave reader. */

#include "app/media/WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWaveFile wave;
    if (wave.loadFromMemory(data, size, "fuzz.wav")) {
        // A wave that loads is PCM and holds every byte it announces, all inside the input.
        if (wave.getFormat().formatTag != WaveFormat::PCM || wave.getSize() == 0 || wave.getSize() > size ||
            !wave.getData())
            __builtin_trap();
        volatile uint8_t last = wave.getData()[wave.getSize() - 1];
        (void)last;
        (void)wave.getDuration();
    }
    return 0;
}
