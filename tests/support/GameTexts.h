/** @file GameTexts.h The game's own string tables and text records for one test, the process's tables back after it. */
#pragma once

#include <memory>
#include <string>

#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"

namespace testsupport {

/// The tables of data/Texts (and, when asked, its argument strings) while it lives; the tables the process had before
/// come back after.
struct GameTexts {
    explicit GameTexts(bool withArgStrings = false)
    {
        strings.assign(globalStrings());
        specStrings.assign(globalSpecStrings());
        records = globalTextRecords();
        const std::string folder = std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/";
        loaded = globalStrings().load((folder + "strings.st").c_str()) && globalSpecStrings().load((folder + "SpecStrings.st").c_str()) &&
                 globalTextRecords().load((folder + "texts.stt").c_str());
        if (withArgStrings) args = std::make_unique<ArgStringTable>((folder + "argstrings.ast").c_str());
    }
    ~GameTexts()
    {
        args.reset();
        globalStrings().assign(strings);
        globalSpecStrings().assign(specStrings);
        globalTextRecords() = records;
    }
    GameTexts(const GameTexts&) = delete;
    GameTexts& operator=(const GameTexts&) = delete;

    CStringTable strings, specStrings;
    TextRecordTable records;
    std::unique_ptr<ArgStringTable> args;
    bool loaded = false;
};

}  // namespace testsupport
