/** @file StartupCommandLine.cpp Declares the game's command-line entries and reports a bad command line. */
#include "app/StartupCommandLine.h"

#include "core/config/CommandLine.h"
#include "core/diag/LogStream.h"
#include "platform/MessageBox.h"

namespace {

// Turns a command line into StartupOptions. JoinCommandLine builds one text from argv;
// ParseStartupCommandLine declares the entries on a local parser, runs it over such a text and
// copies the results out. The texts go through readOption, which leaves its target untouched when
// the option was not given.
void readOption(const CLI::Parser& parser, const OCC::SmartPtr<CLI::Option>& option,
                const OCC::SmartPtr<CLI::StringParameter>& parameter, std::string& out)
{
    // A given option always holds its mandatory parameter's value.
    if (parser.isSet(option) && parameter->getValueCount() > 0) out = parameter->getValue(0);
}

}  // namespace

bool ParseStartupCommandLine(const std::string& text, StartupOptions& options)
{
    CLI::Parser parser;
    // Entries are declared before parse runs, and the returned handles are kept because the
    // results are read back through them afterwards.
    const auto editor = parser.addSwitch("e", "editor", "Run in editor mode.", 0);
    const auto strateg = parser.addSwitch("s", "strateg", "Start strategic level.", 0);
    const auto mapName = parser.addOption("", "mapName", "map name for load in editor", 0);
    const auto mapParam = mapName->addParameter("map_name", CLI::MANDATORY);
    const auto mission = parser.addOption("", "mission", "mission index for start", 0);
    const auto missionParam = mission->addParameter("mission_name", CLI::MANDATORY);
    const auto loadSave = parser.addOption("", "loadSave", "save file whose battle starts", 0);
    const auto loadSaveParam = loadSave->addParameter("save_file", CLI::MANDATORY);
    const auto testName = parser.addOption("", "testName", "test name or ALL for all tests", 0);
    const auto testParam = testName->addParameter("test_name", CLI::MANDATORY);
    const auto testAdd = parser.addOption("", "testAdditionalName", "additional name for test", 0);
    const auto testAddParam = testAdd->addParameter("add_test_name", CLI::MANDATORY);
    const auto testParams = parser.addOption("", "testParams", "test params as string", 0);
    const auto testParamsParam = testParams->addParameter("test_params", CLI::MANDATORY);

    // Nothing is written to options before this succeeds, so a failed parse leaves the caller's
    // values as they were.
    if (!parser.parse(text.c_str())) {
        // The box gets the error with the usage text; the log entry below gets the error alone.
        const std::string message = parser.getErrorMessage() + "\n\nUsage: tarnvale" + parser.getUsage();
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "ParseStartupCommandLine: " << parser.getErrorMessage();
        OCC::LogStream::endl(log);
        plat::messageBox("Usage info", message);
        return false;
    }
    // Switches are overwritten either way, but the texts below change only for options given, so a
    // reused struct would keep its earlier texts.
    options.editor = parser.isSet(editor);
    options.strategic = parser.isSet(strateg);
    readOption(parser, mapName, mapParam, options.mapName);
    readOption(parser, mission, missionParam, options.mission);
    readOption(parser, loadSave, loadSaveParam, options.save);
    readOption(parser, testName, testParam, options.testName);
    readOption(parser, testAdd, testAddParam, options.testAdditionalName);
    readOption(parser, testParams, testParamsParam, options.testParams);
    return true;
}

std::string JoinCommandLine(int argc, char** argv)
{
    std::string text;
    // Starts at 1 because argv[0] is the program name, which the parser does not expect.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (!text.empty()) text += ' ';
        // Quotes keep an argument with white space in one piece: --mapName and my map become
        // --mapName "my map".
        if (arg.find_first_of(" \t\n\v\f\r") != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
    }
    return text;
}
