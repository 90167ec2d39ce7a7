/** @file main.cpp Writes the game's video clips and music tracks, and the seeds of the clip fuzz target (see README.md). */

#include "app/video/OggClipWriter.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Empty bytes count as a failure like a refused write, so a clip that could not be made is
// reported and leaves no empty file behind.
bool write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty() || !plat::writeFile(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "videowriter: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

bool writeData(const std::string& data)
{
    plat::createDirectory(data + "/media/video");
    plat::createDirectory(data + "/media/music");
    // Here and in the seed writers below, each write stands left of the &&, so one failure is
    // remembered while the remaining files are still written.
    bool ok = write(data + "/media/video/intro.ogv", Theora::writeClip(Theora::startUpClipSpec()));
    ok = write(data + "/media/music/menu_theme.ogg", Theora::writeVorbisTone(2, 22050, 12.0, 220.0f, -0.1f)) && ok;
    ok = write(data + "/media/music/battle_theme.ogg", Theora::writeVorbisTone(2, 22050, 12.0, 165.0f, -0.1f)) && ok;
    return ok;
}

bool writeSeeds(const std::string& folder)
{
    plat::createDirectory(folder);
    // The base of every seed here: the others are copies that change a few fields, so a change to
    // it reaches them all. The height of 24 is one and a half of Theora's 16-pixel macroblocks, so
    // the picture doesn't end on a block's edge.
    Theora::ClipSpec small;
    small.width = 32;
    small.height = 24;
    small.frames = 3;
    small.audioRate = 8000;
    bool ok = write(folder + "/clip_420.ogv", Theora::writeClip(small));
    Theora::ClipSpec c444 = small;
    c444.chroma = Theora::Chroma::C444;
    // An uneven offset, so the picture doesn't start at the frame's corner.
    c444.picX = 3;
    c444.picY = 5;
    c444.audioChannels = 0;
    ok = write(folder + "/clip_444_region.ogv", Theora::writeClip(c444)) && ok;
    Theora::ClipSpec mono = small;
    mono.chroma = Theora::Chroma::C422;
    mono.audioChannels = 1;
    ok = write(folder + "/clip_422_mono.ogv", Theora::writeClip(mono)) && ok;
    Theora::ClipSpec soundOnly = small;
    soundOnly.video = false;
    ok = write(folder + "/sound_only.ogg", Theora::writeClip(soundOnly)) && ok;
    std::vector<uint8_t> cut = Theora::writeClip(small);
    // Cut by byte count alone, without regard to where an Ogg page ends: 3000 bytes would leave
    // 1000. The front part stays unchanged, so the headers at the start are met before the data
    // breaks off.
    cut.resize(cut.size() / 3);
    ok = write(folder + "/clip_cut.ogv", cut) && ok;
    return ok;
}

/// The music reader's seeds: one link of each format, and chained files whose links differ.
bool writeMusicSeeds(const std::string& folder)
{
    plat::createDirectory(folder);
    const std::vector<uint8_t> stereo = Theora::writeVorbisTone(2, 22050, 0.5, 220.0f, -0.1f, 0x101);
    const std::vector<uint8_t> mono = Theora::writeVorbisTone(1, 11025, 0.5, 330.0f, -0.1f, 0x202);
    bool ok = write(folder + "/stereo_22k.ogg", stereo);
    ok = write(folder + "/mono_11k.ogg", mono) && ok;
    // Ogg files are chained by plain concatenation, so the bytes are joined as they are. A reader
    // goes from two channels at 22050 to one at 11025 in the middle of the file.
    std::vector<uint8_t> chained = stereo;
    chained.insert(chained.end(), mono.begin(), mono.end());
    ok = write(folder + "/chained_stereo_then_mono.ogg", chained) && ok;
    // The opposite order, where the channel count and rate grow at the join instead of shrinking.
    std::vector<uint8_t> back = mono;
    back.insert(back.end(), stereo.begin(), stereo.end());
    ok = write(folder + "/chained_mono_then_stereo.ogg", back) && ok;
    return ok;
}

/// The start-up clip's kind of picture and sound, as long as asked (a clip to measure the decoder on).
bool writeLongClip(const std::string& file, const char* pictures)
{
    char* end = nullptr;
    const long n = std::strtol(pictures, &end, 10);
    // A character left after the number, as in "12x", is refused through *end. An empty text
    // parses as 0 and falls below 1, and a number too large for long comes back as the largest
    // long and exceeds the upper limit. What passes also fits the int below.
    if (!end || *end || n < 1 || n > 100000) {
        std::fprintf(stderr, "videowriter: the picture count must be 1 to 100000, not %s\n", pictures);
        return false;
    }
    Theora::ClipSpec spec = Theora::startUpClipSpec();
    spec.frames = int(n);
    return write(file, Theora::writeClip(spec));
}

}  // namespace

int main(int argc, char** argv)
{
    // Stays empty with fewer than three arguments, which sends the call to the usage text before
    // argv[2] is read.
    const std::string mode = argc >= 3 ? argv[1] : "";
    // Tested first because it is the one mode with four arguments, which the check below would
    // refuse. "clip" without a picture count falls through to the usage text.
    if (mode == "clip" && argc == 4) return writeLongClip(argv[2], argv[3]) ? 0 : 1;
    if (argc != 3 || (mode != "data" && mode != "seeds" && mode != "music-seeds")) {
        std::fprintf(stderr, "usage: videowriter data <folder of the game's data>\n"
                             "       videowriter seeds <corpus folder of the clip fuzz target>\n"
                             "       videowriter music-seeds <corpus folder of the music fuzz target>\n"
                             "       videowriter clip <file> <pictures>   (the start-up clip, this many pictures)\n");
        return 2;
    }
    const std::string folder = argv[2];
    if (mode == "seeds") return writeSeeds(folder) ? 0 : 1;
    if (mode == "music-seeds") return writeMusicSeeds(folder) ? 0 : 1;
    // Only "data" can be left here, as the check above let through no other mode.
    return writeData(folder) ? 0 : 1;
}
