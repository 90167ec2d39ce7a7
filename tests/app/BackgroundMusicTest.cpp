/** @file BackgroundMusicTest.cpp Playlist, fades and volume of the music, on scripted streams. */

#include "app/media/BackgroundMusic.h"
#include "app/media/MusicStream.h"
#include "FakeAudio.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// What the test knows of one opened stream; it outlives the stream.
struct StreamLog {
    std::string file;
    bool playing = false;
    bool released = false;
    int position = 0;
    int length = 1000;
    float volume = -1;
    int resets = 0;
};

class ScriptedStream : public MusicStream {
public:
    explicit ScriptedStream(StreamLog& log) : m_log(log) {}
    ~ScriptedStream() override { m_log.released = true; }
    void play() override { m_log.playing = true; }
    void stop() override { m_log.playing = false; }
    void reset() override
    {
        m_log.position = 0;
        ++m_log.resets;
    }
    bool isPlaying() override { return m_log.playing && m_log.position < m_log.length; }
    void setVolume(float v) override { m_log.volume = v; }
    int getLength() override { return m_log.length; }
    int getPosition() override { return m_log.position; }

private:
    StreamLog& m_log;
};

/// Music over scripted streams; track files "t0".."tN" exist in a scratch root, "bad" tracks refuse to open.
class MusicFixture : public ::testing::Test {
protected:
    MusicFixture()
    {
        for (const char* name : {"t0", "t1", "t2", "bad"}) plat::writeFile(name, "x", 1);
        music = std::make_unique<BackgroundMusic>(
            [this] { return &device; },
            [this](audio::Device&, const std::string& file) -> std::unique_ptr<MusicStream> {
                if (file == "bad") return nullptr;
                logs.push_back(std::make_unique<StreamLog>());
                logs.back()->file = file;
                logs.back()->length = lengths.count(file) ? lengths[file] : 1000;
                return std::make_unique<ScriptedStream>(*logs.back());
            },
            [this] { return videoPlaying; });
    }
    StreamLog& current() { return *logs.back(); }
    void endCurrent() { current().position = current().length; }

    ScratchGameRoot root;
    FakeDevice device;
    std::vector<std::unique_ptr<StreamLog>> logs;
    std::map<std::string, int> lengths;
    bool videoPlaying = false;
    std::unique_ptr<BackgroundMusic> music;
};

TEST_F(MusicFixture, SetTracksKeepsExistingFilesAndThePlaylistAdvances)
{
    EXPECT_EQ(music->setTracks({"t0", "missing", "t1", "t2"}, true), 4);
    EXPECT_EQ(music->getTrackCount(), 3);
    ASSERT_TRUE(music->playTrack(0));
    EXPECT_EQ(music->getState(), 1);
    EXPECT_EQ(current().file, "t0");
    EXPECT_FLOAT_EQ(current().volume, 0.5f);  // volume 50, factor 1

    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t1");
    EXPECT_TRUE(logs[0]->released);

    music->queueTrack(0);  // t1 plays: t0 waits behind it
    EXPECT_EQ(current().file, "t1");
    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t0");

    // From t0 the list runs to its end; without looping the music stops there.
    endCurrent();
    music->update();
    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t2");
    endCurrent();
    music->update();
    EXPECT_EQ(music->getState(), 2);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(MusicFixture, LoopingStartsAgainAndUnopenableTracksAreSkipped)
{
    music->setTracks({"t0", "bad", "t1"}, true);
    EXPECT_EQ(music->getTrackCount(), 3);
    music->setFlag(BGM_LOOP_PLAYLIST, true);
    music->playTrack(0);
    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t1");  // "bad" skipped
    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t0");  // round again
    EXPECT_EQ(music->getState(), 1);

    // A playlist of which nothing opens ends the music instead of trying for ever.
    music->setTracks({"bad"}, true);
    endCurrent();
    music->update();
    EXPECT_EQ(music->getState(), 2);
}

TEST_F(MusicFixture, AFadeOutRunsOverATwentiethOfTheTrackThenTheQueuedTrackFadesInOnlyWhenAsked)
{
    music->setTracks({"t0", "t1", "t2"}, true);
    music->setFlag(BGM_FADE_BY_POSITION, true);
    music->playTrack(0);
    current().position = 100;
    // What MediaCenter::playMusic(2, true) does.
    music->setFlag(BGM_FADE_OUT, true);
    music->queueTrack(2);

    current().position = 125;  // half-way through the window 100 .. 150
    music->update();
    EXPECT_NEAR(music->getFactor(), 0.5f, 1e-6f);
    EXPECT_NEAR(current().volume, 0.25f, 1e-6f);
    EXPECT_EQ(current().file, "t0");

    current().position = 150;
    music->update();  // faded out: the stream stops, the queued track starts at full volume
    EXPECT_EQ(current().file, "t2");
    EXPECT_FALSE(music->hasFlag(BGM_FADE_OUT));
    EXPECT_FALSE(music->hasFlag(BGM_FADE_IN));
    EXPECT_FLOAT_EQ(current().volume, 0.5f);

    // With FADE_IN_NEXT the next fresh track starts silent and rises with its position.
    music->setFlag(BGM_FADE_IN_NEXT, true);
    music->playTrack(1);
    EXPECT_TRUE(music->hasFlag(BGM_FADE_IN));
    EXPECT_FALSE(music->hasFlag(BGM_FADE_IN_NEXT));
    EXPECT_FLOAT_EQ(current().volume, 0.0f);
    current().position = 40;  // window 0 .. 50
    music->update();
    EXPECT_NEAR(music->getFactor(), 0.8f, 1e-6f);
    current().position = 50;
    music->update();
    EXPECT_FALSE(music->hasFlag(BGM_FADE_IN));
    EXPECT_NEAR(music->getFactor(), 0.8f, 1e-6f);  // the factor keeps its last value
}

TEST_F(MusicFixture, AFadeHoldsWhilePositionFadingIsOffAndVolumeMultipliesTheFactor)
{
    music->setTracks({"t0", "t1"}, true);
    music->setFlag(BGM_FADE_BY_POSITION, true);
    music->playTrack(0);
    music->setFlag(BGM_FADE_OUT, true);
    current().position = 25;
    music->update();
    EXPECT_NEAR(music->getFactor(), 0.5f, 1e-6f);

    music->setFlag(BGM_FADE_BY_POSITION, false);  // a loading screen blocks
    current().position = 45;
    music->update();
    EXPECT_NEAR(music->getFactor(), 0.5f, 1e-6f);
    music->setVolume(80);
    EXPECT_NEAR(current().volume, 0.4f, 1e-6f);

    music->setFlag(BGM_FADE_BY_POSITION, true);  // it goes on from the position reached
    music->update();
    EXPECT_NEAR(music->getFactor(), 0.1f, 1e-5f);
}

TEST_F(MusicFixture, AFadeOpenedAtTheEndOfATrackEndsAtOnceInsteadOfDividingByZero)
{
    lengths["t0"] = 10;
    music->setTracks({"t0", "t1"}, true);
    music->setFlag(BGM_FADE_BY_POSITION, true);
    music->playTrack(0);
    current().position = 9;
    music->setFlag(BGM_FADE_OUT, true);  // window 9 .. min(10, 9 + 10 / 20): no span
    music->update();
    EXPECT_FALSE(music->hasFlag(BGM_FADE_OUT));
    EXPECT_EQ(current().file, "t1");
    EXPECT_FALSE(std::isnan(current().volume));
    EXPECT_FLOAT_EQ(current().volume, 0.5f);
}

TEST_F(MusicFixture, VideoSwitchingOffAndSetTracksWithoutStopping)
{
    music->setTracks({"t0", "t1"}, true);
    music->playTrack(0);
    music->setTracks({"t2", "t1", "t0"}, false);  // t0 goes on
    EXPECT_TRUE(music->isPlaying());
    endCurrent();
    music->update();
    EXPECT_EQ(current().file, "t1");  // index 0 + 1 of the new list

    videoPlaying = true;
    music->update();
    EXPECT_EQ(music->getState(), 2);
    EXPECT_FALSE(current().playing);
    EXPECT_EQ(current().resets, 1);  // rewound

    videoPlaying = false;
    music->setFlag(BGM_KEEP_POSITION, true);
    music->playTrack(255);  // the current track from the start (its stream had stopped), without a fade
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(current().file, "t1");
    current().position = 300;
    music->setFlag(BGM_ENABLED, false);
    EXPECT_EQ(music->getState(), 2);
    EXPECT_EQ(current().resets, 0);  // kept its place
    EXPECT_EQ(current().position, 300);
    EXPECT_FALSE(music->playTrack(0));  // switched off
}

TEST(BackgroundMusic, StaysSilentWithoutADevice)
{
    ScratchGameRoot root;
    plat::writeFile("t0", "x", 1);
    BackgroundMusic music([] { return nullptr; });
    music.setTracks({"t0"}, true);
    EXPECT_FALSE(music.playTrack(0));
    EXPECT_FALSE(music.isPlaying());
}

}  // namespace
