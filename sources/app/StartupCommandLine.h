/** @file StartupCommandLine.h The switches and options the game takes on its command line. */
#pragma once

#include <string>

/// What the command line asked for; empty texts for options not given.
struct StartupOptions {
    bool editor = false;     ///< -e, --editor: run in editor mode
    bool strategic = false;  ///< -s, --strateg: start the strategic level
    std::string mapName;             ///< --mapName map_name
    std::string mission;             ///< --mission mission_name
    std::string save;                ///< --loadSave save_file: the battle a save holds, as the main menu's load starts it
    std::string testName;            ///< --testName test_name ("ALL" for all tests)
    std::string testAdditionalName;  ///< --testAdditionalName add_test_name
    std::string testParams;          ///< --testParams test_params
};

/**
 * Parses the text that follows the program name. On an error it shows the error and the usage
 * text in the "Usage info" box (stderr without a display), logs it, and returns false: the start
 * fails.
 */
bool ParseStartupCommandLine(const std::string& text, StartupOptions& options);

/// argv[1..] joined by spaces, arguments holding white space in double quotes.
std::string JoinCommandLine(int argc, char** argv);
