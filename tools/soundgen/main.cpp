/** @file main.cpp Synthesises the game's sound effects as PCM wave files (see README.md). */

#include "app/media/WaveFile.h"
#include "core/maths/RandomTable.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979;

/// White noise in [-1, 1] from the game's own generator, so every run writes the same bytes.
double noise() { return RandomGenerator::next() / 16383.5 - 1.0; }

/// A one-pole low-pass over noise: rumble when k is small.
struct LowNoise {
    double k, y = 0;
    double next() { return y += k * (noise() - y); }
};

/// A sound: its file (under data/media/sndfx, without ".wav"), its length and its sample at time t.
struct Effect {
    std::string file;
    double seconds;
    std::function<double(double t)> sample;
};

double envelope(double t, double attack, double decay) { return std::min(1.0, t / attack) * std::exp(-t / decay); }

double tone(double t, double hz) { return std::sin(2 * kPi * hz * t); }

/// A quiet chord breathing in a loop: a root and two tones over it, the swell `base + depth * sin` at `rate` a second.
/// Each tone is a whole number of periods in the loop's length, so the loop joins without a click.
std::function<double(double)> chordLoop(double gain, double base, double depth, double rate, double f1, double a2, double f2,
                                        double a3, double f3)
{
    return [=](double t) {
        const double swell = base + depth * std::sin(2 * kPi * rate * t);
        return gain * swell * (tone(t, f1) + a2 * tone(t, f2) + a3 * tone(t, f3));
    };
}

/// A short pitched note with a soft start and an end that falls to silence by `length`.
double note(double t, double start, double hz, double length)
{
    const double u = t - start;
    if (u < 0 || u > length) return 0;
    return tone(u, hz) * std::min(1.0, u / 0.005) * (1.0 - u / length);
}

/// Noise of its own for one sound, so that sounds added later change nobody else's bytes.
struct OwnNoise {
    uint32_t state;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

/// A one-pole low-pass over its own noise.
struct OwnLowNoise {
    double k;
    OwnNoise noise;
    double y = 0;
    double next() { return y += k * (noise.next() - y); }
};

/// The aircraft's sounds: engine loops whose tones are whole numbers of periods long (so each loop joins without
/// a click), the whine of a falling plane and the crack of a wing gun. Each draws only its own noise.
std::vector<Effect> aircraftSounds()
{
    std::vector<Effect> list;
    const struct {
        const char* file;
        double hz, beatHz, level;
        uint32_t seed;
    } engines[] = {{"world/engine_fighter1", 90.0, 30.0, 0.3, 11u}, {"world/engine_scout1", 110.0, 20.0, 0.22, 12u}};
    for (const auto& e : engines) {
        auto hiss = std::make_shared<OwnLowNoise>(OwnLowNoise{0.2, {e.seed}});
        const double hz = e.hz, beat = e.beatHz, level = e.level;
        list.push_back({e.file, 1.0, [hiss, hz, beat, level](double t) {
                            // The cylinders' buzz, beaten by the propeller's blades, over the wind of the flight.
                            const double phase = std::fmod(t * hz, 1.0);
                            const double blades = 0.75 + 0.25 * std::cos(2 * kPi * beat * t);
                            return level * blades * ((2.0 * phase - 1.0) + 0.4 * tone(t, 2 * hz)) + 0.12 * hiss->next();
                        }});
    }
    auto rumble = std::make_shared<OwnLowNoise>(OwnLowNoise{0.05, {13u}});
    list.push_back({"world/engine_bomber1", 1.0, [rumble](double t) {
                        // Two engines a little out of tune: their beat swells twice a second.
                        const double a = std::fmod(t * 60.0, 1.0), b = std::fmod(t * 62.0, 1.0);
                        return 0.2 * ((2.0 * a - 1.0) + (2.0 * b - 1.0)) + 0.1 * tone(t, 120) + 0.3 * rumble->next();
                    }});
    auto wind = std::make_shared<OwnLowNoise>(OwnLowNoise{0.3, {14u}});
    list.push_back({"world/dead_plane1", 2.5, [wind](double t) {
                        // The engine's note falls away while the wind of the dive rises.
                        const double phase = 2 * kPi * 900.0 * (1.0 - std::exp(-t * 0.6)) / 0.6;
                        return 0.3 * std::sin(phase) * std::exp(-t * 0.5) +
                               0.4 * wind->next() * std::min(1.0, t / 2.0) * std::min(1.0, (2.5 - t) / 0.05);
                    }});
    auto crack = std::make_shared<OwnLowNoise>(OwnLowNoise{0.8, {15u}});
    list.push_back({"world/air_gun_shot1", 0.1, [crack](double t) { return 0.7 * crack->next() * envelope(t, 0.0008, 0.018); }});
    return list;
}

/// The horseman's sounds: the swish of a sabre's cut ending in the ring of the blade, and a horse's neigh, a
/// whinny whose pitch rises, wavers and falls. Each draws only its own noise.
std::vector<Effect> cavalrySounds()
{
    std::vector<Effect> list;
    auto swish = std::make_shared<OwnLowNoise>(OwnLowNoise{0.35, {21u}});
    list.push_back({"world/sabre_swing1", 0.45, [swish](double t) {
                        const double rise = std::sin(kPi * std::min(1.0, t / 0.25));
                        const double ring = t > 0.22 ? 0.25 * tone(t, 2350.0) * envelope(t - 0.22, 0.002, 0.08) : 0.0;
                        return 0.5 * swish->next() * rise * (t < 0.25 ? 1.0 : 0.0) + ring;
                    }});
    auto breath = std::make_shared<OwnLowNoise>(OwnLowNoise{0.1, {22u}});
    auto phase = std::make_shared<double>(0.0);
    list.push_back({"world/horse_neigh1", 1.2, [breath, phase](double t) {
                        // The pitch: up from 500 to 900 Hz, a quick vibrato, then down; its phase summed per sample.
                        const double hz = 500.0 + 400.0 * std::sin(kPi * std::min(1.0, t / 1.2)) + 40.0 * std::sin(2 * kPi * 9.0 * t);
                        *phase += 2 * kPi * hz / double(kRate);
                        const double p = *phase;
                        const double voice = std::sin(p) + 0.35 * std::sin(2.0 * p) + 0.15 * std::sin(3.0 * p);
                        const double shape = std::min(1.0, t / 0.05) * std::min(1.0, (1.2 - t) / 0.3);
                        return 0.3 * voice * shape + 0.08 * breath->next() * shape;
                    }});
    return list;
}

std::vector<Effect> effects()
{
    std::vector<Effect> list;
    list.push_back({"gui/button_click1", 0.04, [](double t) {
                        return (0.6 * noise() + 0.5 * tone(t, 2200)) * envelope(t, 0.0005, 0.006);
                    }});
    list.push_back({"gui/button_enter1", 0.07, [](double t) { return 0.35 * note(t, 0, 880, 0.07); }});
    list.push_back({"gui/research_finished1", 0.7, [](double t) {
                        return 0.3 * (note(t, 0.0, 523.25, 0.3) + note(t, 0.15, 659.25, 0.3) + note(t, 0.3, 783.99, 0.4));
                    }});
    list.push_back({"gui/event_success1", 0.4,
                    [](double t) { return 0.35 * (note(t, 0.0, 659.25, 0.2) + note(t, 0.15, 987.77, 0.25)); }});
    list.push_back({"gui/event_failure1", 0.45,
                    [](double t) { return 0.35 * (note(t, 0.0, 392.0, 0.2) + note(t, 0.18, 261.63, 0.27)); }});
    for (int v = 1; v <= 3; ++v) {
        auto rumble = std::make_shared<LowNoise>(LowNoise{0.05 + 0.03 * v});
        list.push_back({"world/explosion" + std::to_string(v), 0.9, [rumble](double t) {
                            return 0.9 * rumble->next() * 4.0 * envelope(t, 0.004, 0.22);
                        }});
    }
    for (int v = 1; v <= 2; ++v) {
        auto crack = std::make_shared<LowNoise>(LowNoise{0.5 + 0.2 * v});
        list.push_back({"world/rifle_shot" + std::to_string(v), 0.3,
                        [crack](double t) { return 0.8 * crack->next() * envelope(t, 0.001, 0.04); }});
    }
    auto deep = std::make_shared<LowNoise>(LowNoise{0.015});
    list.push_back({"world/nuclear_explosion1", 2.0, [deep](double t) {
                        return std::clamp(12.0 * deep->next(), -1.0, 1.0) * envelope(t, 0.05, 0.7);
                    }});
    // A whole number of 55 Hz periods, so the loop joins without a click.
    list.push_back({"world/engine_armoured_car1", 1.0, [](double t) {
                        const double phase = std::fmod(t * 55.0, 1.0);
                        return 0.3 * (2.0 * phase - 1.0) + 0.15 * tone(t, 110) + 0.05 * noise();
                    }});
    // The strategic map's wind, three strengths: noise through a slowly swelling low-pass. Each is a whole number of
    // swell periods long and fades in and out over its first and last tenth of a second, so the loop joins quietly.
    const struct {
        const char* name;
        double k, swell, level;
    } winds[] = {{"Small", 0.02, 0.25, 0.35}, {"Medium", 0.05, 0.5, 0.5}, {"Big", 0.1, 1.0, 0.7}};
    for (const auto& w : winds) {
        auto gust = std::make_shared<LowNoise>(LowNoise{w.k});
        const double k = w.k, swell = w.swell, level = w.level;
        list.push_back({std::string("world/wind_") + w.name + "1", 4.0, [gust, k, swell, level](double t) {
                            gust->k = k * (1.0 + 0.6 * std::sin(2 * kPi * swell * t));
                            const double edge = std::min({1.0, t / 0.1, (4.0 - t) / 0.1});
                            return std::clamp(level * 6.0 * gust->next(), -1.0, 1.0) * edge;
                        }});
    }
    // The front end's sounds, last so the noise of the earlier ones stays as it was.
    list.push_back({"gui/message_box1", 0.5, [](double t) {
                        return 0.3 * (note(t, 0.0, 587.33, 0.25) + note(t, 0.12, 880.0, 0.35));
                    }});
    list.push_back({"gui/button_focus1", 0.05, [](double t) { return 0.3 * note(t, 0, 1320, 0.05); }});
    // The battle's explosions by strength, shots of guns, and what bullets do when they strike; last again, so
    // everything above keeps its bytes.
    const struct {
        const char* name;
        int variants;
        double k, seconds, decay, level;
    } blasts[] = {{"small", 2, 0.16, 0.6, 0.12, 0.8}, {"medium", 2, 0.07, 1.1, 0.25, 0.9}, {"big", 1, 0.025, 2.2, 0.6, 1.0}};
    for (const auto& b : blasts)
        for (int v = 1; v <= b.variants; ++v) {
            auto rumble = std::make_shared<LowNoise>(LowNoise{b.k * (1.0 + 0.15 * v)});
            const double decay = b.decay, level = b.level;
            list.push_back({std::string("world/explosion_") + b.name + std::to_string(v), b.seconds, [rumble, decay, level](double t) {
                                // A sharp crack over the rumble, then the rumble rolls on.
                                const double crack = noise() * envelope(t, 0.0005, 0.015);
                                return std::clamp(level * (0.5 * crack + 5.0 * rumble->next() * envelope(t, 0.003, decay)), -1.0, 1.0);
                            }});
        }
    for (int v = 1; v <= 2; ++v) {
        auto boom = std::make_shared<LowNoise>(LowNoise{0.12 + 0.04 * v});
        list.push_back({"world/cannon_shot" + std::to_string(v), 0.7, [boom](double t) {
                            return std::clamp(0.9 * (0.4 * noise() * envelope(t, 0.0005, 0.01) + 4.0 * boom->next() * envelope(t, 0.002, 0.12)),
                                              -1.0, 1.0);
                        }});
    }
    for (int v = 1; v <= 3; ++v) {
        auto thud = std::make_shared<LowNoise>(LowNoise{0.3 + 0.1 * v});
        list.push_back({"world/bullet_hit" + std::to_string(v), 0.15,
                        [thud](double t) { return 0.6 * thud->next() * envelope(t, 0.0008, 0.025); }});
    }
    for (int v = 1; v <= 2; ++v) {
        const double from = 2600.0 + 500.0 * v;
        list.push_back({"world/ricochet" + std::to_string(v), 0.35, [from](double t) {
                            // A whine falling in pitch as the bullet flies off.
                            const double hz = from * std::exp(-t * 2.5);
                            return 0.3 * std::sin(2 * kPi * hz * t) * envelope(t, 0.002, 0.12) + 0.2 * noise() * envelope(t, 0.0005, 0.008);
                        }});
    }
    // The infantry's weapons and deaths, after everything else so the earlier sounds keep their bytes.
    // The machine gun's burst loops: ten cracks a second (its rate of fire), each a short burst of noise.
    auto rattle = std::make_shared<LowNoise>(LowNoise{0.6});
    list.push_back({"world/machine_gun_shot1", 1.0, [rattle](double t) {
                        const double u = std::fmod(t, 0.1);
                        return 0.75 * rattle->next() * envelope(u, 0.001, 0.018);
                    }});
    // The end of a burst: one last crack and its echo dying away.
    auto tail = std::make_shared<LowNoise>(LowNoise{0.25});
    list.push_back({"world/machine_gun_shot_end1", 0.6, [tail](double t) {
                        return 0.7 * tail->next() * (envelope(t, 0.001, 0.03) + 0.25 * envelope(t, 0.05, 0.25));
                    }});
    // The flame thrower: a roar of low noise swelling and falling over its jet.
    auto roar = std::make_shared<LowNoise>(LowNoise{0.08});
    list.push_back({"world/flamer1", 1.5, [roar](double t) {
                        return std::clamp(3.5 * roar->next(), -1.0, 1.0) * 0.6 * std::min(1.0, t / 0.15) * std::min(1.0, (1.5 - t) / 0.3);
                    }});
    // A man hit: a short low cry falling in pitch.
    list.push_back({"world/dead_soldier1", 0.45, [](double t) {
                        const double hz = 220.0 - 120.0 * t;
                        return 0.4 * (tone(t, hz) + 0.4 * tone(t, 2.0 * hz)) * envelope(t, 0.02, 0.15);
                    }});
    for (Effect& e : aircraftSounds()) list.push_back(std::move(e));
    // The vehicles' sounds, after the infantry's and the aircraft's: everything above keeps its bytes. The
    // engine loops are whole numbers of their periods long (engine and track clatter alike), so each loop
    // joins without a click.
    auto clank = std::make_shared<LowNoise>(LowNoise{0.6});
    const struct {
        const char* file;
        double hz, clatterHz, level;
    } engines[] = {{"world/engine_tank1", 40.0, 8.0, 0.3}, {"world/engine_tank_dc1", 50.0, 10.0, 0.35}};
    for (const auto& e : engines) {
        const double hz = e.hz, clatterHz = e.clatterHz, level = e.level;
        list.push_back({e.file, 1.0, [clank, hz, clatterHz, level](double t) {
                            const double phase = std::fmod(t * hz, 1.0);
                            // The tracks: a short knock of noise on every link that passes the sprocket.
                            const double link = std::fmod(t * clatterHz, 1.0) / clatterHz;
                            const double knock = clank->next() * std::exp(-link / 0.01);
                            return level * ((2.0 * phase - 1.0) + 0.5 * tone(t, 2 * hz)) + 0.25 * knock + 0.03 * noise();
                        }});
    }
    auto heavy = std::make_shared<LowNoise>(LowNoise{0.03});
    list.push_back({"world/dead_tank1", 1.6, [heavy](double t) {
                        const double second = t > 0.35 ? envelope(t - 0.35, 0.01, 0.3) : 0.0;
                        return std::clamp(6.0 * heavy->next() * (envelope(t, 0.003, 0.25) + 0.7 * second), -1.0, 1.0);
                    }});
    auto boom = std::make_shared<LowNoise>(LowNoise{0.12});
    list.push_back({"world/tank_shot1", 0.7, [boom](double t) {
                        return std::clamp(4.0 * boom->next() * envelope(t, 0.002, 0.12) + 0.2 * tone(t, 70) * envelope(t, 0.002, 0.2),
                                          -1.0, 1.0);
                    }});
    // The anti-aircraft guns' automatic fire as a loop: four rounds in 1 s, each a crack that dies within its slot.
    auto pom = std::make_shared<LowNoise>(LowNoise{0.3});
    list.push_back({"world/aa_gun_shot1", 1.0, [pom](double t) {
                        const double u = std::fmod(t, 0.25);
                        return std::clamp(2.0 * pom->next() * envelope(u, 0.002, 0.05), -1.0, 1.0);
                    }});
    for (Effect& e : cavalrySounds()) list.push_back(std::move(e));
    // A person of the strategic map rising a level ("SoundFX.Level-up"): three notes climbing, tones
    // alone, so no other sound's noise moves.
    list.push_back({"gui/level_up1", 0.6, [](double t) {
                        return 0.3 * (note(t, 0.0, 587.33, 0.2) + note(t, 0.1, 783.99, 0.2) + note(t, 0.2, 880.0, 0.35));
                    }});
    // A person of the strategic map putting to sea or landing ("SoundFX.SeaMode"): a ship's horn, two low notes
    // a fifth apart held together, tones alone like the chime before it.
    list.push_back({"world/sea_mode1", 1.2, [](double t) {
                        return 0.35 * (note(t, 0.0, 110.0, 1.1) + 0.6 * note(t, 0.0, 165.0, 1.1) + 0.3 * note(t, 0.0, 220.0, 1.0));
                    }});
    // The technology window's quiet hum while it is open ("SoundFX.Technology"): a soft chord swelling twice in its
    // 4 s, every tone a whole number of periods long so the loop joins without a click; tones alone.
    list.push_back({"gui/technology1", 4.0, chordLoop(0.06, 0.75, 0.25, 0.5, 220.0, 0.7, 330.0, 0.4, 440.0)});
    // The city build panel's and the information windows' hums while they are open ("SoundFX.Buildings",
    // "SoundFX.Information"): 4 s loops like the technology window's, each tone a whole number of periods long,
    // on chords of their own; tones alone, so every sound above keeps its bytes.
    list.push_back({"gui/buildings1", 4.0, chordLoop(0.06, 0.75, 0.25, 0.25, 196.0, 0.6, 294.0, 0.3, 392.0)});
    list.push_back({"gui/information1", 4.0, chordLoop(0.05, 0.75, 0.25, 0.5, 262.0, 0.6, 330.0, 0.4, 393.0)});
    // A city while it is selected ("SoundFX.SelectCity", looped until the selection ends): the murmur of its
    // streets, a low fifth breathing four times in its 4 s, whole periods so the loop joins; tones alone.
    list.push_back({"gui/select_city1", 4.0, chordLoop(0.05, 0.7, 0.3, 1.0, 147.0, 0.6, 220.0, 0.25, 294.0)});
    // A city's last ordered squad is raised ("SoundFX.Recruit_infantry"): a bugle's short rising call.
    list.push_back({"gui/recruit_infantry1", 0.9, [](double t) {
                        return 0.3 * (note(t, 0.0, 392.0, 0.2) + note(t, 0.2, 523.25, 0.2) + note(t, 0.4, 659.25, 0.45));
                    }});
    // The local player declares a war ("SoundFX.DeclareWar"): three low, heavy horn blasts falling.
    list.push_back({"gui/declare_war1", 1.6, [](double t) {
                        const auto blast = [t](double at, double hz) {
                            return note(t, at, hz, 0.45) + 0.5 * note(t, at, 1.5 * hz, 0.45) + 0.3 * note(t, at, 2 * hz, 0.4);
                        };
                        return 0.3 * (blast(0.0, 146.83) + blast(0.5, 130.81) + blast(1.0, 110.0));
                    }});
    return list;
}

/**
 * The field guns' sounds. They draw their noise from a generator of their own, so adding them (or
 * sounds before them) changes no other file's bytes.
 */
std::vector<Effect> gunEffects()
{
    struct OwnNoise {
        uint32_t state;
        double next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return double(state) / 2147483647.5 - 1.0;
        }
    };
    struct Boom {
        OwnNoise source;
        double k, y = 0;
        double next() { return y += k * (source.next() - y); }
    };
    std::vector<Effect> list;
    // The field gun's sharp report: a crack over a falling rumble, two variants.
    for (int v = 1; v <= 2; ++v) {
        auto crack = std::make_shared<Boom>(Boom{{0x2545F491u + uint32_t(v)}, 0.6});
        auto rumble = std::make_shared<Boom>(Boom{{0x9E3779B9u + uint32_t(v)}, 0.04});
        list.push_back({"world/field_gun_shot" + std::to_string(v), 1.2, [crack, rumble](double t) {
                            return 0.7 * crack->next() * envelope(t, 0.001, 0.03) + 3.5 * rumble->next() * envelope(t, 0.003, 0.3);
                        }});
    }
    auto deep = std::make_shared<Boom>(Boom{{0x85EBCA6Bu}, 0.02});
    list.push_back({"world/howitzer_shot1", 1.8, [deep](double t) {
                        return std::clamp(7.0 * deep->next(), -1.0, 1.0) * envelope(t, 0.004, 0.45) + 0.3 * tone(t, 45) * envelope(t, 0.01, 0.2);
                    }});
    // The mortar's hollow thump: a low tone falling in pitch with a puff of noise.
    auto puff = std::make_shared<Boom>(Boom{{0xC2B2AE35u}, 0.15});
    list.push_back({"world/mortar_shot1", 0.6, [puff](double t) {
                        return 0.6 * std::sin(2 * kPi * (110.0 * t - 60.0 * t * t)) * envelope(t, 0.002, 0.12) +
                               0.5 * puff->next() * envelope(t, 0.001, 0.05);
                    }});
    // The machine gun's loop: ten rounds a second, a whole number of them, then the last shot's ring.
    auto bang = std::make_shared<Boom>(Boom{{0x27D4EB2Fu}, 0.45});
    list.push_back({"world/heavy_mg_shot1", 1.0, [bang](double t) {
                        const double u = std::fmod(t, 0.1);
                        return 0.8 * bang->next() * envelope(u, 0.0005, 0.018);
                    }});
    auto ring = std::make_shared<Boom>(Boom{{0x165667B1u}, 0.3});
    list.push_back({"world/heavy_mg_shot_end1", 0.5,
                    [ring](double t) { return 0.8 * ring->next() * envelope(t, 0.0005, 0.06); }});
    // A gun destroyed: a heavy blast with the clatter of metal.
    auto blast = std::make_shared<Boom>(Boom{{0xD3A2646Cu}, 0.06});
    list.push_back({"world/dead_artillery1", 1.5, [blast](double t) {
                        return std::clamp(5.0 * blast->next(), -1.0, 1.0) * envelope(t, 0.003, 0.35) +
                               0.15 * tone(t, 1730) * tone(t, 7.0) * envelope(t, 0.05, 0.4);
                    }});
    return list;
}

/// A spoken-sounding line for the mission voice-overs: a voice buzz whose pitch glides per syllable, shaped by
/// the two formants of each syllable's vowel, with a breath of its own noise. Not words: a stand-in cadence.
Effect voiceLine(const std::string& file, const std::string& vowels, double f0, uint32_t seed)
{
    struct Vowel {
        char name;
        double f1, f2;
    };
    static const Vowel kVowels[] = {{'a', 730, 1090}, {'e', 530, 1840}, {'i', 270, 2290}, {'o', 570, 840}, {'u', 300, 870}};
    constexpr double kSyllable = 0.24, kGap = 0.06;
    struct State {
        std::vector<Vowel> syllables;
        double phase = 0;
        OwnLowNoise breath;
    };
    auto state = std::make_shared<State>(State{{}, 0.0, OwnLowNoise{0.3, {seed}}});
    for (const char c : vowels)
        for (const Vowel& v : kVowels)
            if (v.name == c) state->syllables.push_back(v);
    const double seconds = double(state->syllables.size()) * (kSyllable + kGap) + 0.2;
    return {file, seconds, [state, f0](double t) {
                const double slot = kSyllable + kGap;
                const size_t index = size_t(t / slot);
                const double u = t - double(index) * slot;
                if (index >= state->syllables.size() || u > kSyllable) {
                    state->phase = 0;
                    return 0.0;
                }
                const Vowel& v = state->syllables[index];
                // The pitch falls a little over each syllable and over the line, as a sentence does.
                const double hz = f0 * (1.06 - 0.12 * u / kSyllable) * (1.0 - 0.1 * t / (slot * double(state->syllables.size())));
                state->phase += 2 * kPi * hz / double(kRate);
                double voice = 0;
                for (int k = 1; k * hz < 3500.0; ++k) {
                    const double f = k * hz;
                    const double gain = 1.0 / (1.0 + std::pow((f - v.f1) / 90.0, 2)) + 0.6 / (1.0 + std::pow((f - v.f2) / 120.0, 2));
                    voice += gain * std::sin(k * state->phase) / std::sqrt(double(k));
                }
                const double shape = std::sin(kPi * u / kSyllable);
                return 0.22 * voice * shape + 0.03 * state->breath.next() * shape;
            }};
}

/// The campaigns' voice-overs in the English voices' folder ("__PathToMissionVoiceOver"): the briefing, the goal,
/// the win and the loss of each of their maps (Ashford, Tollbridge, Harrowby; Marlmere, Kingsford, Hollowdale). Each line has a seed of its
/// own, so a line added later changes no earlier one.
std::vector<Effect> voiceOvers()
{
    const std::string folder = "voices/missions/english/";
    return {voiceLine(folder + "ashford_briefing", "aeoiauaeoa", 118.0, 31u), voiceLine(folder + "ashford_goal", "oaeiu", 124.0, 32u),
            voiceLine(folder + "ashford_victory", "aoea", 132.0, 33u), voiceLine(folder + "ashford_defeat", "ouo", 104.0, 34u),
            voiceLine(folder + "tollbridge_briefing", "oieaoaieo", 121.0, 35u), voiceLine(folder + "tollbridge_goal", "eaoaie", 126.0, 36u),
            voiceLine(folder + "tollbridge_victory", "eioa", 134.0, 37u), voiceLine(folder + "tollbridge_defeat", "uoa", 102.0, 38u),
            voiceLine(folder + "harrowby_briefing", "aoieauoea", 116.0, 39u), voiceLine(folder + "harrowby_goal", "iaoe", 128.0, 40u),
            voiceLine(folder + "harrowby_victory", "oaie", 130.0, 41u), voiceLine(folder + "harrowby_defeat", "aou", 106.0, 42u),
            voiceLine(folder + "marlmere_briefing", "eaoiaeou", 119.0, 43u), voiceLine(folder + "marlmere_goal", "oiae", 125.0, 44u),
            voiceLine(folder + "marlmere_victory", "aeio", 133.0, 45u), voiceLine(folder + "marlmere_defeat", "oua", 103.0, 46u),
            voiceLine(folder + "kingsford_briefing", "iaoeaiou", 122.0, 47u), voiceLine(folder + "kingsford_goal", "aoeia", 127.0, 48u),
            voiceLine(folder + "kingsford_victory", "eaoi", 131.0, 49u), voiceLine(folder + "kingsford_defeat", "uao", 105.0, 50u),
            voiceLine(folder + "hollowdale_briefing", "oaeiouae", 117.0, 51u), voiceLine(folder + "hollowdale_goal", "eoai", 129.0, 52u),
            voiceLine(folder + "hollowdale_victory", "iaeo", 135.0, 53u), voiceLine(folder + "hollowdale_defeat", "aoo", 101.0, 54u)};
}

std::vector<uint8_t> render(const Effect& e)
{
    const size_t frames = static_cast<size_t>(e.seconds * kRate);
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double s = std::clamp(e.sample(double(i) / kRate), -1.0, 1.0);
        pcm[i] = static_cast<int16_t>(std::lround(s * 32000.0));
    }
    return wave::writePcm(WaveFormat::pcm(1, kRate, 16), pcm.data(), pcm.size() * 2);
}

bool writeFileIn(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/" + name;
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') plat::createDirectory(path.substr(0, i));
    if (!plat::writeFile(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "soundwriter: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

/// Seeds of the wave reader's fuzz target: good files and the damaged kinds it must refuse.
bool writeSeeds(const std::string& folder)
{
    const int16_t pcm[8] = {0, 9000, 16000, 9000, 0, -9000, -16000, -9000};
    const WaveFormat mono = WaveFormat::pcm(1, 8000, 16);
    const std::vector<uint8_t> plain = wave::writePcm(mono, pcm, sizeof pcm);
    WaveFormat floats = mono;
    floats.formatTag = 3;
    std::vector<uint8_t> cut = plain;
    cut.resize(cut.size() - 5);
    const uint8_t bytes8[4] = {128, 200, 128, 56};
    bool ok = writeFileIn(folder, "mono16.wav", plain);
    ok &= writeFileIn(folder, "stereo8.wav", wave::writePcm(WaveFormat::pcm(2, 11025, 8), bytes8, 4));
    ok &= writeFileIn(folder, "data_first.wav",
                      wave::writeRiff({{"data", std::vector<uint8_t>(bytes8, bytes8 + 4)},
                                       {"LIST", {1, 2, 3}},
                                       {"fmt ", wave::formatBytes(WaveFormat::pcm(1, 8000, 8))}}));
    ok &= writeFileIn(folder, "float.wav", wave::writePcm(floats, pcm, sizeof pcm));
    ok &= writeFileIn(folder, "cut.wav", cut);
    // What today's tools write: 24-bit samples, the extensible header, ffmpeg's piped sizes, a last frame cut short.
    const uint8_t bytes24[12] = {0, 0, 0, 0, 0x28, 0x23, 0, 0x80, 0x3E, 0, 0x28, 0xDC};
    ok &= writeFileIn(folder, "stereo24.wav", wave::writePcm(WaveFormat::pcm(2, 8000, 24), bytes24, sizeof bytes24));
    WaveFormat extensible = mono;
    extensible.formatTag = 0xFFFE;
    extensible.extraSize = 22;
    std::vector<uint8_t> fmt = wave::formatBytes(extensible);
    fmt.resize(18);
    const uint8_t tail[22] = {16, 0, 4, 0, 0, 0, 1, 0, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + sizeof tail);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(pcm);
    ok &= writeFileIn(folder, "extensible16.wav", wave::writeRiff({{"fmt ", fmt}, {"data", std::vector<uint8_t>(raw, raw + sizeof pcm)}}));
    std::vector<uint8_t> piped = plain;
    for (size_t at : {size_t(4), piped.size() - sizeof pcm - 4})
        for (size_t i = 0; i < 4; ++i) piped[at + i] = 0xFF;
    ok &= writeFileIn(folder, "piped.wav", piped);
    ok &= writeFileIn(folder, "partial_frame.wav", wave::writePcm(mono, pcm, sizeof pcm - 1));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[1]) != "data" && std::string(argv[1]) != "seeds")) {
        std::fprintf(stderr, "usage: soundwriter data <folder of the game's data>\n"
                             "       soundwriter seeds <corpus folder of the wave fuzz target>\n");
        return 2;
    }
    const std::string folder = argv[2];
    if (std::string(argv[1]) == "seeds") return writeSeeds(folder) ? 0 : 1;
    RandomGenerator::seed(20261215);
    bool ok = true;
    for (const Effect& e : effects()) ok &= writeFileIn(folder + "/media/sndfx", e.file + ".wav", render(e));
    for (const Effect& e : gunEffects()) ok &= writeFileIn(folder + "/media/sndfx", e.file + ".wav", render(e));
    for (const Effect& e : voiceOvers()) ok &= writeFileIn(folder + "/media/sndfx", e.file + ".wav", render(e));
    return ok ? 0 : 1;
}
