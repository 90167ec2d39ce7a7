/** @file ClipDecode.cpp app_clip_decode: one clip file decoded to BGRA, every picture once, then the process ends. */

#include "app/video/VideoPlayer.h"
#include "EveryPicture.h"

#include <cstdio>

// The whole process is what video_vs_ffmpeg.sh times beside ffmpeg's: the file read through the game's own stream,
// the pictures decoded and converted as the game's player has them, without the sound (ffmpeg is run with -an).
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: app_clip_decode <clip.ogv>\n");
        return 2;
    }
    FileDataStream file(argv[1]);
    if (!file.isOpen()) {
        std::fprintf(stderr, "app_clip_decode: cannot open %s\n", argv[1]);
        return 1;
    }
    bench::PictureClock clock;
    Theora::Decoder decoder(&file, false, Theora::Decoder::BGR32, false, nullptr, clock.timer());
    if (!decoder.hasVideo()) {
        std::fprintf(stderr, "app_clip_decode: %s has no picture stream\n", argv[1]);
        return 1;
    }
    const long long shown = bench::showEveryPicture(decoder, clock);
    if (!decoder.isFinished()) {
        std::fprintf(stderr, "app_clip_decode: %s stalled after %lld pictures\n", argv[1], shown);
        return 1;
    }
    std::printf("%lld pictures of %d x %d\n", shown, decoder.getWidth(), decoder.getHeight());
    return shown > 0 ? 0 : 1;
}
