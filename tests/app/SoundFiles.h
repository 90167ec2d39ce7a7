/** @file SoundFiles.h Wave files written into the test's game root for the time of a test. */
#pragma once

#include "app/media/WaveFile.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

/**
 * A game root of its own for the time of a test: ctest runs the tests of this folder side
 * by side in one working folder, and the sound files they write must not meet. Makes a
 * fresh folder, works inside it, and removes it with everything written there.
 */
class ScratchGameRoot {
public:
    ScratchGameRoot() : m_previous(std::filesystem::current_path())
    {
        static int counter = 0;
        m_root = m_previous / ("soundroot_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        std::filesystem::current_path(m_root);
    }
    ~ScratchGameRoot()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ScratchGameRoot(const ScratchGameRoot&) = delete;
    ScratchGameRoot& operator=(const ScratchGameRoot&) = delete;

private:
    std::filesystem::path m_previous, m_root;
};

/// Samples of a 16-bit tone: frames × channels values.
inline std::vector<int16_t> toneSamples(int frames, int channels = 1, uint32_t rate = 22050)
{
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] = int16_t(9000.0 * std::sin(6.2831853 * 440.0 * i / rate));
    return s;
}

/// A PCM wave file of a tone, as bytes.
inline std::vector<uint8_t> toneWave(int frames, int channels = 1, uint32_t rate = 22050)
{
    const std::vector<int16_t> s = toneSamples(frames, channels, rate);
    return wave::writePcm(WaveFormat::pcm(uint16_t(channels), rate, 16), s.data(), s.size() * 2);
}

/// Writes data/media/sndfx/<name>.wav (name lower-case, '/' for sub-folders) and removes it again;
/// made inside a ScratchGameRoot.
class ScopedSoundFile {
public:
    ScopedSoundFile(const std::string& name, const std::vector<uint8_t>& bytes) : m_path("data/media/sndfx/" + name + ".wav")
    {
        for (size_t i = 0; i < m_path.size(); ++i)
            if (m_path[i] == '/') plat::createDirectory(m_path.substr(0, i));
        EXPECT_TRUE(plat::writeFile(m_path, bytes.data(), bytes.size())) << m_path;
    }
    ~ScopedSoundFile() { plat::deleteFile(m_path); }
    ScopedSoundFile(const ScopedSoundFile&) = delete;
    ScopedSoundFile& operator=(const ScopedSoundFile&) = delete;

private:
    std::string m_path;
};
