/** @file SoundEngineBench.cpp Starting and stopping 10,000 one-shot sounds through the engine with 32 voices. */

#include "app/media/DSWrapper.h"
#include "app/media/WaveFile.h"
#include "core/maths/RandomTable.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRequests = 10000;
constexpr int kVoices = 32;
constexpr int kSounds = 8;

/// A game root in a temporary folder with kSounds short clicks under data/media/sndfx.
class BenchRoot {
public:
    BenchRoot()
    {
        char pattern[] = "/tmp/tarnvale_soundbench_XXXXXX";
        m_previous = std::filesystem::current_path();
        m_root = mkdtemp(pattern);
        std::filesystem::current_path(m_root);
        std::filesystem::create_directories("data/media/sndfx");
        std::vector<int16_t> pcm(2205);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(0.1 * double(i)));
        const std::vector<uint8_t> file = wave::writePcm(WaveFormat::pcm(1, 22050, 16), pcm.data(), pcm.size() * 2);
        for (int s = 0; s < kSounds; ++s)
            plat::writeFile("data/media/sndfx/click" + std::to_string(s) + ".wav", file.data(), file.size());
    }
    ~BenchRoot()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_previous, m_root;
};

/// The engine of both benchmarks on the loopback device, its clock, the sound names and the 3-D places.
struct Requests {
    BenchRoot root;
    DSWrapper engine{kVoices, AttrHolder()};
    uint32_t clock = 0;
    std::vector<std::string> names;
    std::vector<Vector3> where = std::vector<Vector3>(kRequests);
    bool ready = false;
    Requests()
    {
        if (!engine.init(audio::openLoopbackDevice(22050, 2))) return;
        engine.enable();
        engine.tickCount = [this] { return clock; };
        for (int s = 0; s < kSounds; ++s) names.push_back("click" + std::to_string(s));
        RandomTable::init(1);
        for (Vector3& p : where) p = Vector3(RandomTable::range(-1500, 1500), 0, RandomTable::range(-1500, 1500));
        ready = true;
    }
};

/// Each request stops the sound that held its voice 32 requests ago, then starts one, so up
/// to 32 play at a time; 3-D requests are scattered over 1,500 units around the listener.
void startAndStop(benchmark::State& state, bool is3D)
{
    Requests r;
    if (!r.ready) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    DSWrapper& engine = r.engine;
    uint32_t& clock = r.clock;
    const std::vector<std::string>& names = r.names;
    const std::vector<Vector3>& where = r.where;

    int64_t refused = 0;
    std::vector<int> handles(kVoices, -1);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            int& h = handles[size_t(i % kVoices)];
            if (h >= 0) engine.stopSound(h, true, 0);
            clock += 7;
            h = engine.play(names[size_t(i % kSounds)], is3D ? where[size_t(i)] : Vector3(), false,
                            uint16_t(i % 5), is3D, 1.0f);
            refused += h < 0;
        }
        engine.update(1.0f / 30);
    }
    state.counters["per_request"] =
        benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["refused"] = benchmark::Counter(double(refused) / double(state.iterations()));
    state.SetLabel(std::string("the project side of BM_RequestsAgainstOpenAL/positioned:") + (is3D ? "1" : "0") + ": " +
                   std::to_string(kRequests) + " one-shot requests over " + std::to_string(kVoices) + " voices");
}

void BM_OneShotsWithoutPosition(benchmark::State& state) { startAndStop(state, false); }
void BM_OneShots3D(benchmark::State& state) { startAndStop(state, true); }

BENCHMARK(BM_OneShotsWithoutPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneShots3D)->Unit(benchmark::kMillisecond);

/// The same requests side by side with the OpenAL calls a request comes down to: the voice held 32 requests
/// before stopped and freed, a new one made, given its buffer, place (in 3-D), gain and looping, and started. The
/// raw side makes them for the requests the engine took in its last turn (the engine's rules refuse some).
void requestsAgainstOpenAL(benchmark::State& state, bool is3D)
{
    Requests r;
    if (!r.ready) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    DSWrapper& engine = r.engine;
    uint32_t& clock = r.clock;
    const std::vector<std::string>& names = r.names;
    const std::vector<Vector3>& where = r.where;
    // Buffers of the same clicks for the raw calls.
    std::vector<int16_t> pcm(2205);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(0.1 * double(i)));
    std::vector<ALuint> buffers(kSounds, 0);
    alGenBuffers(kSounds, buffers.data());
    for (ALuint b : buffers) alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 22050);
    std::vector<int> handles(kVoices, -1);
    std::vector<ALuint> voices(kVoices, 0);
    std::vector<char> taken(kRequests, 1);
    bench::sideBySide(
        state,
        [&] {
            for (int i = 0; i < kRequests; ++i) {
                int& h = handles[size_t(i % kVoices)];
                if (h >= 0) engine.stopSound(h, true, 0);
                clock += 7;
                h = engine.play(names[size_t(i % kSounds)], is3D ? where[size_t(i)] : Vector3(), false, uint16_t(i % 5),
                                is3D, 1.0f);
                taken[size_t(i)] = h >= 0;
            }
            engine.update(1.0f / 30);
        },
        [&] {
            for (int i = 0; i < kRequests; ++i) {
                ALuint& v = voices[size_t(i % kVoices)];
                if (v) {
                    alSourceStop(v);
                    alSourcei(v, AL_BUFFER, 0);
                    alDeleteSources(1, &v);
                    v = 0;
                }
                if (!taken[size_t(i)]) continue;
                alGenSources(1, &v);
                alSourcei(v, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
                alSourcei(v, AL_BUFFER, ALint(buffers[size_t(i % kSounds)]));
                if (is3D) {
                    alSourcef(v, AL_REFERENCE_DISTANCE, engine.minDistance3D);
                    alSourcef(v, AL_MAX_DISTANCE, engine.maxDistance3D);
                    const ALfloat p[3] = {where[size_t(i)].x, where[size_t(i)].y, -where[size_t(i)].z};
                    alSourcefv(v, AL_POSITION, p);
                }
                alSourcef(v, AL_GAIN, 1.0f);
                alSourcei(v, AL_LOOPING, AL_FALSE);
                alSourcePlay(v);
            }
        },
        double(kRequests));
    state.SetLabel(std::to_string(kRequests) + (is3D ? " positioned" : "") + " one-shot requests over " + std::to_string(kVoices) +
                   " voices against the raw OpenAL calls of each request taken");
    for (ALuint& v : voices)
        if (v) alDeleteSources(1, &v);
    alDeleteBuffers(kSounds, buffers.data());
    for (int& h : handles) engine.stopSound(h, true, 0);
}

void BM_RequestsAgainstOpenAL(benchmark::State& state) { requestsAgainstOpenAL(state, state.range(0) != 0); }
BENCHMARK(BM_RequestsAgainstOpenAL)->ArgName("positioned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
