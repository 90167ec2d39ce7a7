/** @file StartupCommandLineTest.cpp The game's own command-line entries and the failed start on a bad command line. */
#include <gtest/gtest.h>

#include "app/StartupCommandLine.h"
#include "support/LogCapture.h"

// Checks how one command-line string is read into a StartupOptions, and how argv is joined into
// such a string beforehand. A switch sets a flag, an option takes the next word or quoted phrase
// as its value, and a line that cannot be read this way makes the parse return false with one
// logged error. Joining and parsing must agree on quoting, so the last test feeds the output of
// the one into the other.
TEST(StartupCommandLine, ReadsTheGamesSwitchesAndOptions)
{
    StartupOptions o;
    ASSERT_TRUE(ParseStartupCommandLine("-e --mapName \"Kursk north\" --mission 3 --loadSave \"saved battle.sav\" --testName ALL "
                                        "--testAdditionalName extra --testParams \"a=1 b=2\"",
                                        o));
    EXPECT_TRUE(o.editor);
    EXPECT_FALSE(o.strategic);
    EXPECT_EQ("Kursk north", o.mapName);
    EXPECT_EQ("3", o.mission);
    EXPECT_EQ("saved battle.sav", o.save);
    EXPECT_EQ("ALL", o.testName);
    EXPECT_EQ("extra", o.testAdditionalName);
    EXPECT_EQ("a=1 b=2", o.testParams);

    StartupOptions s;
    ASSERT_TRUE(ParseStartupCommandLine("--strateg", s));
    EXPECT_TRUE(s.strategic);
    EXPECT_TRUE(s.mapName.empty());
    // An empty line is a valid start: no entry is required.
    ASSERT_TRUE(ParseStartupCommandLine("", s));
}

TEST(StartupCommandLine, BadCommandLinesFailTheStart)
{
    // In "--mission -e" the option is followed by a switch, which is not taken as its value, so it
    // fails like the bare "--mapName".
    for (const char* bad : {"--bogus", "--mapName", "-", "stray", "--mission -e", "--loadSave"}) {
        LogCapture log;
        StartupOptions o;
        EXPECT_FALSE(ParseStartupCommandLine(bad, o)) << bad;
        EXPECT_EQ(1u, log.count("ERROR")) << bad;
    }
}

TEST(StartupCommandLine, JoinsArgumentsQuotingThoseWithSpaces)
{
    char prog[] = "tarnvale", a[] = "--mapName", b[] = "two words", c[] = "-e";
    char* argv[] = {prog, a, b, c};
    EXPECT_EQ("--mapName \"two words\" -e", JoinCommandLine(4, argv));
    // argv[0] is left out of the result, so a program name alone joins to an empty string.
    EXPECT_EQ("", JoinCommandLine(1, argv));
    StartupOptions o;
    ASSERT_TRUE(ParseStartupCommandLine(JoinCommandLine(4, argv), o));
    EXPECT_EQ("two words", o.mapName);
}
