/** @file CommandLineTest.cpp Tokens, values, error codes and usage text of the command-line parser. */
#include <gtest/gtest.h>

#include <set>

#include "core/config/CommandLine.h"

namespace {

// The declarations the game makes at start-up, plus an optional positional parameter on demand.
struct GameCommandLine {
    explicit GameCommandLine(bool withPositional = false)
    {
        // The parser and this struct both hold the entries, so a test can ask isSet with the same
        // objects after parsing. An empty first name, as for mapName and mission, means that the
        // option has only its long form.
        editor = parser.addSwitch("e", "editor", "Run in editor mode.", 0);
        strateg = parser.addSwitch("s", "strateg", "Start strategic level.", 0);
        mapName = parser.addOption("", "mapName", "map name for load in editor", 0);
        // This handle is kept because the value is read from the parameter and not from the
        // option.
        mapParam = mapName->addParameter("map_name", CLI::MANDATORY);
        mission = parser.addOption("", "mission", "mission index for start", 0);
        mission->addParameter("mission_name", CLI::MANDATORY);
        if (withPositional) {
            file = CLI::EntryPtr(new CLI::StringParameter("file", 0));
            parser.addEntry(file);
        }
    }
    // Collects the given entries into a set, so a test compares what was given without regard to
    // the order in the text.
    std::set<std::string> setEntries() const
    {
        std::set<std::string> s;
        if (parser.isSet(editor)) s.insert("editor");
        if (parser.isSet(strateg)) s.insert("strateg");
        if (parser.isSet(mapName)) s.insert("mapName");
        if (parser.isSet(mission)) s.insert("mission");
        // Without the positional parameter this pointer is null, and isSet has to answer false for
        // it.
        if (parser.isSet(file)) s.insert("file");
        return s;
    }
    CLI::Parser parser;
    OCC::SmartPtr<CLI::Switch> editor, strateg;
    OCC::SmartPtr<CLI::Option> mapName, mission;
    OCC::SmartPtr<CLI::StringParameter> mapParam;
    CLI::EntryPtr file;
};

}  // namespace

TEST(CommandLine, ParsesTokensIntoCodesAndGivenEntries)
{
    // Code 0 is success, 4 a missing mandatory parameter, 5 an incomplete option, 6 an unknown
    // option and 7 a word that no parameter takes. The error text is filled only for unknown
    // options here: in "--map-name" the name ends at the inner dash, so "--map" is reported. A
    // quote groups words only at the start of a value, and the end of the text closes it. In
    // "--mapName -e" the dash keeps -e from being taken as the value.
    const struct {
        const char* text;
        int code;
        const char* errorText;
        std::set<std::string> given;
        const char* mapValue;  // null: no value expected
    } cases[] = {
        {"", 0, "", {}, nullptr},
        {" \t\r\n ", 0, "", {}, nullptr},
        {"-e", 0, "", {"editor"}, nullptr},
        {"--editor", 0, "", {"editor"}, nullptr},
        {"-e -s", 0, "", {"editor", "strateg"}, nullptr},
        {"-editor", 7, "", {}, nullptr},  // "-e" then the positional word "ditor"
        {"--mapName test1", 0, "", {"mapName"}, "test1"},
        {"--mapName \"two words\" -e", 0, "", {"mapName", "editor"}, "two words"},
        {"--mapName \"open quote", 0, "", {"mapName"}, "open quote"},
        {"--mapName a\"b", 0, "", {"mapName"}, "a\"b"},
        {"--mapName", 4, "", {}, nullptr},
        {"--mapName -e", 4, "", {}, nullptr},
        {"--map-name x", 6, "--map", {}, nullptr},
        {"--unknown", 6, "--unknown", {}, nullptr},
        {"-x", 6, "-x", {}, nullptr},
        {"- e", 5, "", {}, nullptr},
        {"--", 5, "", {}, nullptr},
        {"-e --", 5, "", {}, nullptr},
        {"-", 5, "", {}, nullptr},
        {"stray", 7, "", {}, nullptr},
        {"-e stray", 7, "", {}, nullptr},  // a failure while reading leaves nothing set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs its own parser, because a parameter keeps its value from one parse to
        // the next.
        GameCommandLine cl;
        // The returned bool and the error code must agree: parse is true exactly when the code is
        // 0.
        EXPECT_EQ(c.code == 0, cl.parser.parse(c.text));
        EXPECT_EQ(c.code, cl.parser.getErrorCode());
        EXPECT_EQ(c.errorText, cl.parser.getErrorText());
        EXPECT_EQ(c.given, cl.setEntries());
        if (c.mapValue) {
            ASSERT_EQ(1u, cl.mapParam->getValueCount());
            EXPECT_EQ(c.mapValue, cl.mapParam->getValue(0));
        }
    }
}

TEST(CommandLine, PositionalAndMandatoryEntries)
{
    GameCommandLine withFile(true);
    // The positional word may come before the switches.
    EXPECT_TRUE(withFile.parser.parse("save1 -e"));
    EXPECT_EQ((std::set<std::string>{"file", "editor"}), withFile.setEntries());
    GameCommandLine two(true);
    // There is one positional parameter, so save1 fills it and save2 is left over.
    EXPECT_FALSE(two.parser.parse("save1 save2"));
    EXPECT_EQ(CLI::RESULT_TOO_MANY_PARAMETERS, two.parser.getErrorCode());

    // Mandatory checks run after the text and leave what was given in place.
    CLI::Parser p;
    auto level = p.addSwitch("l", "level", "Level to play.", CLI::MANDATORY);
    auto quick = p.addSwitch("q", "quick", "Quick start.", 0);
    EXPECT_FALSE(p.parse("-q"));
    EXPECT_EQ(CLI::RESULT_MANDATORY_OPTION_OMITTED, p.getErrorCode());
    // The omitted option is named without dashes, unlike an unknown option, which is reported as
    // it was typed.
    EXPECT_EQ("level", p.getErrorText());
    EXPECT_EQ("Mandatory option omitted: level", p.getErrorMessage());
    EXPECT_TRUE(p.isSet(quick));
    // A new parse starts with nothing given: quick, set by the text before, is no longer set.
    EXPECT_TRUE(p.parse("--level"));
    EXPECT_TRUE(p.isSet(level));
    EXPECT_FALSE(p.isSet(quick));

    CLI::Parser q;
    CLI::EntryPtr needed(new CLI::StringParameter("target", CLI::MANDATORY));
    q.addEntry(needed);
    EXPECT_FALSE(q.parse(""));
    EXPECT_EQ(CLI::RESULT_MANDATORY_PARAMETER_OMITTED, q.getErrorCode());
    EXPECT_EQ("target", q.getErrorText());
    // An empty pointer counts as not given.
    EXPECT_FALSE(q.isSet(CLI::EntryPtr()));
}

TEST(CommandLine, ParametersKeepTheirValueAcrossParses)
{
    GameCommandLine cl;
    // Which entries were given is forgotten at the next parse, but the value stored in a parameter
    // is not. This first text fills the only place of map_name.
    ASSERT_TRUE(cl.parser.parse("--mapName first"));
    // The parameter is full: the second value is left over as a positional word.
    EXPECT_FALSE(cl.parser.parse("--mapName second"));
    EXPECT_EQ(CLI::RESULT_TOO_MANY_PARAMETERS, cl.parser.getErrorCode());
    ASSERT_EQ(1u, cl.mapParam->getValueCount());
    EXPECT_EQ("first", cl.mapParam->getValue(0));
}

TEST(CommandLine, UsageTextListsEntriesInKeyOrder)
{
    CLI::Parser p;
    p.addSwitch("e", "editor", "Run in editor mode.", 0);
    p.addOption("", "mapName", "map name for load in editor", 0)->addParameter("map_name", CLI::MANDATORY);
    // The first line sums up the call, and a blank line separates it from the table. The
    // descriptions start in one column, three blanks after the longest key: "-e, --editor" has 12
    // characters, so "--mapName" with 9 gets 6 blanks.
    EXPECT_EQ(" [--editor] [--mapName map_name]\n\n"
              "-e, --editor   Run in editor mode.\n"
              "--mapName      map name for load in editor\n",
              p.getUsage());

    // Upper case sorts first; mandatory entries lose their brackets; positionals come last.
    p.addSwitch("", "Zoom", "Zoom in.", CLI::MANDATORY);
    auto opt = p.addOption("t", "test", "run a test", CLI::MANDATORY);
    // A parameter has brackets of its own, apart from those of its option: this optional name is
    // in brackets behind the mandatory --test, while map_name stands bare inside the brackets of
    // --mapName.
    opt->addParameter("name", 0);
    p.addEntry(CLI::EntryPtr(new CLI::StringParameter("file", 0)));
    // The positional file appears in the summary line only and has no row in the table.
    EXPECT_EQ(" --Zoom [--editor] [--mapName map_name] --test [name] [file]\n\n"
              "--Zoom         Zoom in.\n"
              "-e, --editor   Run in editor mode.\n"
              "--mapName      map name for load in editor\n"
              "-t, --test     run a test\n",
              p.getUsage());
}

TEST(CommandLine, ErrorMessagesOfTheStartup)
{
    // The message adds the error text after a colon only where there is one, so an unknown option
    // is named and the other failures are not. Success gives an empty message.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"--nope", "Unknown option: --nope"},
        {"--mapName", "Mandatory parameter omitted"},
        {"-", "Incomplete option"},
        {"word", "Too many parameters"},
        {"-e", ""},
    };
    for (const auto& c : cases) {
        GameCommandLine cl;
        // The result is not checked here because the last text is valid and the others fail; only
        // the message counts.
        cl.parser.parse(c.text);
        EXPECT_EQ(c.message, cl.parser.getErrorMessage()) << c.text;
    }
}
