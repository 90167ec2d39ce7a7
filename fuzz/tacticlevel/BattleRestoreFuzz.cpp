/** @file BattleRestoreFuzz.cpp A battle restored from a game save whose sections are arbitrary bytes: the container's checksums are made right, so what is tried is what the sections hold. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzLevel.h"
#include "FuzzScratch.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/GameSave.h"

namespace {

uint32_t read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

/// The sections of a save's layout read without its checksums (names, lengths and bytes); false when the layout
/// does not hold together.
bool sectionsOf(const uint8_t* data, size_t size, std::vector<gamesave::Section>& out)
{
    if (size < 16) return false;
    const uint32_t count = read32(data + 8);
    if (count > gamesave::kMaxSections) return false;
    size_t pos = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (pos >= size) return false;
        const size_t nameLength = data[pos++];
        if (size - pos < nameLength + 8) return false;
        gamesave::Section section;
        section.name.assign(reinterpret_cast<const char*>(data + pos), nameLength);
        pos += nameLength;
        const uint32_t length = read32(data + pos);
        pos += 8;
        if (size - pos < length) return false;
        section.bytes.assign(data + pos, data + pos + length);
        pos += length;
        out.push_back(std::move(section));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::prepareLevel();
    std::vector<gamesave::Section> sections;
    if (!sectionsOf(data, size, sections)) return 0;
    const std::vector<uint8_t> file = gamesave::write(sections);
    const std::string path = fuzzing::writeScratchFile("restore.sav", file.data(), file.size());
    // A level of the default parts, as the level's own tests hold one; a fresh one when a failed load ended it.
    static CTacticLevel* level = nullptr;
    if (!level || level->isFinished()) {
        delete level;
        level = new CTacticLevel("fuzz");
    }
    std::wstring error;
    // A save that is refused says why; one that loads can be written again.
    if (!level->loadGame(path, &error) && error.empty() && !level->isFinished()) __builtin_trap();
    if (!level->isFinished()) level->saveGame(fuzzing::scratchFolder() + "/again.sav", nullptr);
    return 0;
}
