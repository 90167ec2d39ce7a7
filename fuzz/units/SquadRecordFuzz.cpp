/** @file SquadRecordFuzz.cpp Saved squad records and army descriptions from arbitrary text: squads made, stepped, saved again and deleted. */
#include "UnitsFuzzBattle.h"
#include "core/attr/AttrXml.h"
#include "units/squads/TLBaseSquad.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unitsfuzz::Battle& b = unitsfuzz::battle();
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AttrHolder record = Attr::parseXmlText(text.c_str());
    if (!record) return 0;
    // A saved game's squad record, or the strategic layer's army of a player.
    if (record.getObjectAttribute("Army", false))
        b.manager->createFromIMForPlayer(1, record);
    else
        b.manager->createSquadFromRecord(record, 1);
    b.steps(3);
    AttrHolder game = AttrHolder::createObject("Game");
    b.manager->saveToAttribute(game, 1, 3, TLBaseUnit::kSaveNames | TLBaseUnit::kSavePlacement | TLBaseUnit::kSaveState);
    for (int s = 0; s < b.manager->getSquadCount(); ++s) b.manager->getSquad(s)->saveToAttribute();
    b.clear();
    return 0;
}
