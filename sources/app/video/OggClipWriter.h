/** @file OggClipWriter.h Writes our own Ogg files: Theora clips with a Vorbis track, and Vorbis music. */
#pragma once

#include "app/video/YCbCrConvert.h"

#include <cstdint>
#include <vector>

namespace Theora {

/// What a generated clip holds. Pictures are colour bars with a bright square that moves one step a frame.
struct ClipSpec {
    int width = 64, height = 48;  ///< the visible picture
    int picX = 0, picY = 0;       ///< where it sits in the coded frame (which is padded to 16)
    Chroma chroma = Chroma::C420;
    int frames = 10;
    int fps = 10;
    bool video = true;
    int quality = 16;       ///< Theora quality 0..63
    int audioChannels = 2;  ///< 0: no sound track
    int audioRate = 22050;
    float toneHz = 440.0f;
    float audioQuality = 0.0f;  ///< Vorbis quality -0.1..1
};

/// The start-up clip data/media/video/intro.ogv: 640 × 480 colour bars for three seconds (15 pictures a second)
/// with a stereo tone at 22050 Hz, at a low bit rate.
ClipSpec startUpClipSpec();

/// The bytes of an Ogg file holding the clip; empty when the encoders refuse the spec.
std::vector<uint8_t> writeClip(const ClipSpec& spec);

/// An Ogg Vorbis file of a soft chord (music stand-in); empty when the encoder refuses. Files with
/// other serial numbers can be joined into one chained file (one link after the other).
std::vector<uint8_t> writeVorbisTone(int channels, int rate, double seconds, float baseHz, float quality = 0.0f,
                                     int serial = 0x4D55);

/// The colour of the test picture at a pixel of frame n, as Y, Cb, Cr.
void clipPixel(const ClipSpec& spec, int frame, int x, int y, uint8_t out[3]);

}  // namespace Theora
