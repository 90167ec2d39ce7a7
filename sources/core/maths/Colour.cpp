/** @file Colour.cpp Packing float colours into device words. */
#include "core/maths/Colour.h"

#include "core/maths/MathUtil.h"

uint32_t Colour::channelToByte(float channel)
{
    const float scaled = channel * 255.0f;
    // The negated form is what catches NaN: every ordered comparison with it is false.
    if (!(scaled > 0.0f)) return 0;  // negative or NaN
    if (scaled >= 255.0f) return 255;
    // A channel of 0.5 scales to 127.5 and gives 128, the even neighbour.
    return static_cast<uint32_t>(FloatToInt(scaled));
}

uint32_t Colour::getAsARGB() const
{
    // Opaque red packs as FFFF0000 here and as FF0000FF in getAsRGBA().
    return channelToByte(a) << 24 | channelToByte(r) << 16 | channelToByte(g) << 8 | channelToByte(b);
}

void Colour::setAsARGB(uint32_t argb)
{
    r = float((argb >> 16) & 0xFF) / 255.0f;
    g = float((argb >> 8) & 0xFF) / 255.0f;
    b = float(argb & 0xFF) / 255.0f;
    a = float((argb >> 24) & 0xFF) / 255.0f;
}

uint32_t Colour::getAsRGBA() const
{
    return channelToByte(r) << 24 | channelToByte(g) << 16 | channelToByte(b) << 8 | channelToByte(a);
}
