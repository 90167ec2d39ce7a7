/** @file VideoPlayerTest.cpp Clip queues, the panel fit and the media centre's music around a video. */

#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "app/video/VideoPlayer.h"
#include "app/video/VideoScreen.h"
#include "ClipStreams.h"
#include "VideoTestSupport.h"
#include "support/LogCapture.h"
#include "MediaConfigs.h"
#include "SoundFiles.h"
#include "platform/Clock.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include "core/config/CVar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives VideoPlayer and MediaCenter through whole clips and checks what they ask of the
// interface, the log and the music. The tests write small clips to disk, fill the player's queue,
// call start() and then call update() until it returns false. Files are opened in update(), not in
// start(), so faults in a clip appear only there. A FakeScreen records overlay, panel and repaints
// in place of a real interface. The clips here run in real time, so the loops sleep between
// updates.
TEST(VideoPlayer, PlaysTheQueueThenEndsWhenAFileIsMissing)
{
    ScratchGameRoot root;
    writeClipFile("first.ogv", quickClip());
    FakeScreen screen;
    VideoPlayer player(&screen);
    EXPECT_EQ(player.getTextureName(), "video_tex.dds");
    player.queue = {"first.ogv", "missing.ogv", "first.ogv"};
    player.start();
    EXPECT_TRUE(screen.shown);
    EXPECT_EQ(player.getWidth(), -1);

    LogCapture log;
    playToEnd(player);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(screen.shown);
    EXPECT_TRUE(player.queue.empty()) << "the rest of the list is dropped";
    EXPECT_GE(screen.repaints, 1);
    EXPECT_EQ(screen.repaints, player.getFramesPresented());
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("missing.ogv"));
}

TEST(VideoPlayer, FitsThePanelToThePicturesShape)
{
    // First the clip's size, then the viewport's, then the expected panel. The origin lies in the
    // middle of the viewport, so a centred panel starts at minus half its size: 64 x 48 on 1280 x
    // 720 is limited by the height, 720 * 4 / 3 = 960 wide, and begins at (-480, -360).
    const struct {
        int w, h, vw, vh;
        float x, y, width, height;
    } cases[] = {
        {64, 48, 1280, 720, -480, -360, 960, 720},  // 4:3 on 16:9: full height
        {64, 32, 800, 600, -400, -200, 800, 400},   // 2:1 on 4:3: full width
        {64, 48, 800, 600, -400, -300, 800, 600},   // same shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.vw);
        ScratchGameRoot root;
        writeClipFile("clip.ogv", quickClip(c.w, c.h));
        FakeScreen screen;
        screen.vw = c.vw;
        screen.vh = c.vh;
        VideoPlayer player(&screen);
        player.queue = {"clip.ogv"};
        player.start();
        while (player.update() && screen.repaints == 0) plat::sleepMs(2);
        // The loop above also ends when the player stops, so a clip that never shows a picture
        // fails here instead of hanging.
        ASSERT_GE(screen.repaints, 1);
        EXPECT_FLOAT_EQ(screen.width, c.width);
        EXPECT_FLOAT_EQ(screen.height, c.height);
        EXPECT_FLOAT_EQ(screen.x, c.x);
        EXPECT_FLOAT_EQ(screen.y, c.y);
    }
}

TEST(VideoPlayer, RefusesClipsWithoutPicturesAndLivesWithoutTheMaterial)
{
    ScratchGameRoot root;
    Theora::ClipSpec soundOnly = quickClip();
    soundOnly.video = false;
    // quickClip() has no sound, so without this the file would hold neither pictures nor sound.
    soundOnly.audioChannels = 2;
    writeClipFile("sound.ogg", soundOnly);
    // 17 is the length of the text without its terminating zero.
    plat::writeFile("junk.ogv", "not a clip at all", 17);
    for (const char* file : {"sound.ogg", "junk.ogv"}) {
        SCOPED_TRACE(file);
        FakeScreen screen;
        VideoPlayer player(&screen);
        player.queue = {file};
        player.start();
        // Capturing starts after start(), so the one error counted below comes from update(),
        // where the file is opened.
        LogCapture log;
        EXPECT_FALSE(player.update());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(log.count("ERROR"), 1u);
    }

    // An interface without the video material: reported once, and the clip still plays to its end.
    writeClipFile("clip.ogv", quickClip());
    FakeScreen bare;
    bare.texture.clear();
    // Has to be in place before the player is made, because the missing material is reported by
    // the constructor.
    LogCapture log;
    VideoPlayer player(&bare);
    EXPECT_EQ(log.count("ERROR"), 1u);
    player.queue = {"clip.ogv"};
    player.start();
    playToEnd(player);
    // A missing texture does not stop the count of presented pictures.
    EXPECT_GE(player.getFramesPresented(), 1);
}

TEST(VideoPlayer, SavesEachPictureAsANumberedBitmapWhenAsked)
{
    ScratchGameRoot root;
    writeClipFile("clip.ogv", quickClip(32, 16));
    CVar* save = CVar_Find("d_SaveVideoTextures");
    ASSERT_NE(save, nullptr);
    save->setFromText("true");
    FakeScreen screen;
    VideoPlayer player(&screen);
    player.queue = {"clip.ogv"};
    player.start();
    playToEnd(player);
    // The variable is looked up by name and outlives this test; left on, it would make later
    // players write bitmaps too.
    save->setFromText("false");

    // The numbers run on across the process; the pictures of this clip are consecutive.
    std::vector<int> numbers;
    // A name is 9 characters of prefix, the number and 4 of ".bmp". More than 13 characters
    // therefore means at least one digit, and "video_tex12.bmp" with its 15 yields size - 13 = 2
    // digits.
    for (const std::string& name : plat::listDirectory("."))
        if (name.rfind("video_tex", 0) == 0 && name.size() > 13 && name.substr(name.size() - 4) == ".bmp")
            numbers.push_back(std::stoi(name.substr(9, name.size() - 13)));
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(int(numbers.size()), player.getFramesPresented());
    ASSERT_FALSE(numbers.empty());
    // Sorted and distinct numbers have no gap when the span equals the count: 7 to 10 gives 10 - 7
    // + 1 = 4 files.
    EXPECT_EQ(numbers.back() - numbers.front() + 1, int(numbers.size()));
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(plat::readFile("video_tex" + std::to_string(numbers.front()) + ".bmp", bmp));
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
}

TEST(VideoPlayer, TheMediaCentreQueuesStartUpClipsByOrderAndStopsTheMusicMeanwhile)
{
    ScratchGameRoot root;
    writeClipFile("a.ogv", quickClip());
    writeClipFile("b.ogv", quickClip());
    plat::createDirectory("music");
    const std::vector<uint8_t> track = Theora::writeVorbisTone(2, 22050, 1.0, 220.0f);
    ASSERT_TRUE(plat::writeFile("music/one.ogg", track.data(), track.size()));

    // The device is supplied through a factory, so the music plays into a loopback and no sound
    // hardware is needed.
    MediaCenter media(testMediaConfig(), AttrHolder(), [] { return audio::openLoopbackDevice(22050, 2); });
    ASSERT_TRUE(media.mDSWrapper);
    const AttrHolder tracks = Attr::parseXmlText(
        R"(<root><object name="T"><string name="A" value="music\one.ogg"/><string name="B" value="music\none.ogg"/></object></root>)");
    // The result counts the tracks listed, while getMusicTrackCount() counts those kept. Only
    // music/one.ogg was written, so "none.ogg" is listed but dropped. The backslash in the listed
    // path must still find the file.
    EXPECT_EQ(media.setMusicTracks(tracks, true), 2);
    EXPECT_EQ(media.getMusicTrackCount(), 1);
    ASSERT_TRUE(media.playMusic(0, false));
    EXPECT_TRUE(media.mBackground->isPlaying());

    const AttrHolder clips = Attr::parseXmlText(R"(<root><object name="Clips">
        <object name="A"><string name="Path" value="b.ogv"/><integer name="Order" value="2"/></object>
        <object name="B"><string name="Path" value="a.ogv"/><integer name="Order" value="1"/></object>
        <object name="C"><string name="Path" value="gone.ogv"/><integer name="Order" value="0"/></object>
        <object name="D"><integer name="Order" value="0"/></object></object></root>)");
    // "gone.ogv" does not exist and D has no path, so both are left out without failing the call.
    // The other two are sorted by Order, not by their place in the list: a.ogv (1) comes before
    // b.ogv (2).
    EXPECT_TRUE(media.playVideoList(clips));
    ASSERT_EQ(media.mVideo->queue.size(), 2u);
    EXPECT_EQ(media.mVideo->queue.front(), "a.ogv");
    EXPECT_TRUE(media.isVideoPlaying());

    // The video already counts as playing after playVideoList(), but the music is stopped in
    // update().
    media.update(0.03f);
    EXPECT_FALSE(media.mBackground->isPlaying()) << "a video stops the music";
    // Remembers that the video, and not the user, ended the music; it is cleared once the track
    // plays again.
    EXPECT_TRUE(media.musicStoppedByVideo);
    for (int i = 0; i < 3000 && media.isVideoPlaying(); ++i) {
        media.update(0.03f);
        // The step given to update() does not move the clip; real time has to pass. 3000 rounds
        // allow at least six seconds.
        plat::sleepMs(2);
    }
    EXPECT_FALSE(media.isVideoPlaying());
    // The music is brought back by update(), so one more call follows the end of the last clip.
    media.update(0.03f);
    EXPECT_TRUE(media.mBackground->isPlaying()) << "the track starts again after the last clip";
    EXPECT_FALSE(media.musicStoppedByVideo);
}

}  // namespace
