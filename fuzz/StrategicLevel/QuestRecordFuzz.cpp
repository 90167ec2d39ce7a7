/** @file QuestRecordFuzz.cpp Feeds arbitrary bytes to a quest's saved record and to the saved lists of bonus events and messages. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../../tests/StrategicLevel/ParamsTree.h"
#include "StrategicLevel/quests/SLBonusEventsManager.h"
#include "StrategicLevel/quests/SLEventManager.h"
#include "StrategicLevel/quests/SLQuest.h"
#include "core/attr/Attr.h"
#include "core/io/DataChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ParamsTree tree(
        "<object name=\"Quests\"><object name=\"Alvenia_A\"><string name=\"Type\" value=\"Historic\"/>"
        "<string name=\"Date\" value=\"1910.05.03\"/></object></object>"
        "<object name=\"BonusEvents\"><object name=\"Alvenia_A\"><string name=\"BeginDate\" value=\"1910.05.03\"/></object>"
        "<object name=\"Alvenia_B\"/></object>"
        "<object name=\"Chronicle\"><object name=\"a\"><string name=\"Date\" value=\"1.6.1910\"/></object>"
        "<object name=\"b\"><string name=\"Date\" value=\"2.6.1910\"/></object></object>");
    // The packed record of a quest, whole or cut short or longer than it should be.
    auto* chunk = new OCC::DataChunk(int(size));
    if (size) std::memcpy(chunk->data(), data, size);
    const AttrHolder node = AttrHolder::createObject("0");
    node.getBinaryAttribute("SLQuest", true)->setValue(Attr::DataChunkPtr(chunk));
    SLHistoricQuest quest(tree.root()->findChild("Quests")->findChild("Alvenia_A"));
    if (!quest.load(node)) __builtin_trap();
    // What it read is stored and read back the same.
    const AttrHolder again = AttrHolder::createObject("0");
    quest.store(again);
    SLHistoricQuest back(tree.root()->findChild("Quests")->findChild("Alvenia_A"));
    if (!back.load(again) || back.Time != quest.Time || back.Status != quest.Status) __builtin_trap();

    // The same bytes as the saved names of the pending bonus events and messages.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AttrHolder root = AttrHolder::createObject("root");
    root.getObjectAttribute("SLBonusEventsManager", true).getStringAttribute("Events", true)->setValue(text);
    const AttrHolder events = root.getObjectAttribute("SLEventManager", true);
    events.getBoolAttribute("IsEnabled", true)->setValue(size % 3 == 0);
    events.getStringAttribute("TableName", true)->setValue(size % 2 ? "Chronicle" : text);
    events.getStringAttribute("Events", true)->setValue(text);
    SLBonusEventsManager bonus(tree.root(), "Alvenia");
    if (!bonus.load(root) || bonus.getEvents().size() > 2) __builtin_trap();
    SLEventManager messages(tree.root());
    if (!messages.load(root)) __builtin_trap();
    // Only rows of the saved table come back.
    for (const auto& message : messages.getEvents())
        if (size % 2 && message->name != "a" && message->name != "b") __builtin_trap();
    return 0;
}
