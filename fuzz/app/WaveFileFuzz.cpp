/** @file WaveFileFuzz.cpp Feeds arbitrary bytes to the wave reader. */

#include "app/media/WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWaveFile wave;
    if (wave.loadFromMemory(data, size, "fuzz.wav")) {
        // A wave that loads is PCM the device plays (one or two channels of 8 or 16 bits, whole
        // frames) and holds no more bytes than the input.
        const WaveFormat& f = wave.getFormat();
        if (f.formatTag != WaveFormat::PCM || wave.getSize() == 0 || wave.getSize() > size || !wave.getData() ||
            (f.channels != 1 && f.channels != 2) || (f.bitsPerSample != 8 && f.bitsPerSample != 16) ||
            f.blockAlign != f.channels * f.bitsPerSample / 8 || wave.getSize() % f.blockAlign != 0)
            __builtin_trap();
        volatile uint8_t last = wave.getData()[wave.getSize() - 1];
        (void)last;
        (void)wave.getDuration();
    }
    return 0;
}
