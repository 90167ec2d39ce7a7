/** @file CommandLineFuzz.cpp Command-line texts from arbitrary bytes: parsed or refused, usage and errors always readable. */
#include "core/config/CommandLine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every kind of entry: switches, options with mandatory and optional values, positional values.
    CLI::Parser parser;
    const auto editor = parser.addSwitch("e", "editor", "Run in editor mode.", 0);
    const auto strategic = parser.addSwitch("s", "strateg", "Start strategic level.", 0);
    const auto map = parser.addOption("", "mapName", "map name", 0);
    const auto mapValue = map->addParameter("map_name", CLI::MANDATORY);
    const auto test = parser.addOption("t", "testName", "test name", CLI::MANDATORY);
    test->addParameter("test_name", CLI::MANDATORY);
    test->addParameter("extra", 0);
    auto* file = new CLI::StringParameter("file", 0);
    parser.addEntry(CLI::EntryPtr(file));  // the parser owns it
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int round = 0; round < 2; ++round) {
        const bool ok = parser.parse(text.c_str());
        if (ok != parser.getErrorMessage().empty()) __builtin_trap();
        (void)parser.isSet(editor);
        (void)parser.isSet(strategic);
        if (parser.isSet(map) && mapValue->getValueCount() > 0) (void)mapValue->getValue(0);
        for (size_t i = 0; i < file->getValueCount(); ++i) (void)file->getValue(static_cast<unsigned>(i));
    }
    (void)parser.getUsage();
    return 0;
}
