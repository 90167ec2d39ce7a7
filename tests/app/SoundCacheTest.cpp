/** @file SoundCacheTest.cpp The sound cache: one read per name, retries, names kept in the folder. */

#include "app/media/SoundCache.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundCache, ReadsAFileOnceForEachSpellingOfItsName)
{
    // Made before the sound file, because that writes to a path relative to the working folder.
    // Destruction runs the other way round, so the file goes before the folder.
    ScratchGameRoot root;
    ScopedSoundFile file("c_beep", toneWave(100));
    SoundCache cache;
    const WavePtr a = cache.get("c_beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.get("c_beep"), a);
    const WavePtr b = cache.get("C_Beep");  // same file on disk, its own entry
    ASSERT_TRUE(b);
    EXPECT_FALSE(b == a);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(SoundCache, FindsSoundsInSubFolders)
{
    ScratchGameRoot root;
    ScopedSoundFile file("gui/c_click", toneWave(100));
    SoundCache cache;
    // Backslash, slash and capitals all lead to the one lower-case file on disk.
    EXPECT_TRUE(cache.get("gui\\c_click"));
    EXPECT_TRUE(cache.get("GUI/C_CLICK"));
}

TEST(SoundCache, MissingAndBrokenFilesAreLookedForAgainEachTime)
{
    ScratchGameRoot root;
    SoundCache cache;
    {
        LogCapture log;
        EXPECT_FALSE(cache.get("c_absent"));
        EXPECT_EQ(log.total(), 0u);  // a missing file is not worth a line
    }
    // A RIFF file with a format chunk but no data chunk: it is found, yet cannot be loaded.
    ScopedSoundFile broken("c_broken", wave::writeRiff({{"fmt ", wave::formatBytes(WaveFormat::pcm(1, 8000, 8))}}));
    LogCapture log;
    EXPECT_FALSE(cache.get("c_broken"));
    EXPECT_FALSE(cache.get("c_broken"));
    // One error for each call shows that the failed result was not kept.
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_EQ(cache.size(), 0u);

    ScopedSoundFile later("c_absent", toneWave(100));
    EXPECT_TRUE(cache.get("c_absent"));
}

TEST(SoundCache, NamesThatLeaveTheSoundFolderAreRefusedOnce)
{
    ScratchGameRoot root;
    ScopedSoundFile inside("c_inside", toneWave(100));
    // The first name leads back to a file that exists, so it is the form of the name that is
    // refused, not a missing file.
    const char* names[] = {"../sndfx/c_inside", "/etc/passwd", "gui\\..\\..\\c_inside", "c:/x", "a//b"};
    SoundCache cache;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SoundCache::pathOf(name), "");
        LogCapture log;
        EXPECT_FALSE(cache.get(name));
        EXPECT_FALSE(cache.get(name));
        // Two requests but one line: the refusal is remembered, unlike a failed load.
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    EXPECT_EQ(SoundCache::pathOf("Gui\\Click"), "data\\media\\sndfx\\gui\\click.wav");
}

}  // namespace
