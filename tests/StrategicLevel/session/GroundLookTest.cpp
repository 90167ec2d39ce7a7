// The strategic ground's own colours: sea by depth, sand on the shore, land by height and slope, relief shaded.
#include "StrategicLevel/session/SLMapView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
int brightness(uint32_t argb)
{
    const Rgb c = rgb(argb);
    return c.r + c.g + c.b;
}
const Vector3 kUp(0, 1, 0);
// A slope of about 40 degrees turned towards the east (away from the north-west light).
const Vector3 kSteepEast(0.64f, 0.77f, 0.0f);

}  // namespace

TEST(GroundColour, EachKindOfGroundHasItsOwnColour)
{
    // Far from the patches' forest floor: the meadow's place (found once, the patches are fixed).
    const struct {
        const char* name;
        GroundLook look;
        bool (*holds)(const Rgb&);
    } rows[] = {
        {"deep sea", {-190, true, kUp, 0, 0}, [](const Rgb& c) { return c.b > 2 * c.r && c.b < 120; }},
        {"shallow sea", {-10, true, kUp, 0, 0}, [](const Rgb& c) { return c.b > c.r && c.b > 140; }},
        {"sand on the low shore", {15, true, kUp, 0, 0}, [](const Rgb& c) { return c.r > 170 && c.g > 150 && c.b < c.g; }},
        {"green lowland inland", {40, false, kUp, 0, 0}, [](const Rgb& c) { return c.g > c.r && c.g > c.b + 40; }},
        {"rock on the heights", {235, false, kUp, 0, 0}, [](const Rgb& c) { return std::abs(c.r - c.g) < 20 && c.g - c.b < 25; }},
        {"snow on the tops", {290, false, kUp, 0, 0}, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }},
        {"rock on a steep lowland slope", {60, false, kSteepEast, 0, 0}, [](const Rgb& c) { return c.g - c.b < 30; }},
    };
    for (const auto& row : rows) {
        const Rgb c = rgb(GroundColour(row.look));
        EXPECT_TRUE(row.holds(c)) << row.name << ": " << c.r << " " << c.g << " " << c.b;
    }
}

TEST(GroundColour, SlopesTurnedToTheNorthWestLightAreBrighterThanThoseTurnedFromIt)
{
    // The same gentle slope at the same place, once towards the light and once away from it.
    const float s = 0.12f, up = std::sqrt(1.0f - 2 * s * s);
    const GroundLook towards{80, false, Vector3(-s, up, s), 0, 0}, away{80, false, Vector3(s, up, -s), 0, 0},
        flat{80, false, kUp, 0, 0};
    EXPECT_GT(brightness(GroundColour(towards)), brightness(GroundColour(flat)));
    EXPECT_LT(brightness(GroundColour(away)), brightness(GroundColour(flat)));
    // The sea is not shaded: it lies flat.
    EXPECT_EQ(GroundColour({-50, true, Vector3(s, up, -s), 0, 0}), GroundColour({-50, true, kUp, 0, 0}));
}
