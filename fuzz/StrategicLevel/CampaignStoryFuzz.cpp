/** @file CampaignStoryFuzz.cpp Arbitrary bytes as a campaign's story file, its quests, bonus events and chronicle run over days. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "../../tests/StrategicLevel/quests/QuestsWorld.h"
#include "StrategicLevel/quests/SLBonusEventsManager.h"
#include "StrategicLevel/quests/SLEventManager.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "core/attr/Attr.h"
#include "core/attr/OIPAttribute.h"
#include "core/attr/OIPLoader.h"

namespace {

/// The level on the campaign's first day with every story option on; Lua without what reaches outside the game
/// (the story's chunks are run here as mutated text: none may open a file or start a program).
struct World {
    World()
    {
        world.scripts.doString("io = nil; require = nil; package = nil; loadfile = nil; dofile = nil; debug = nil; "
                               "os = { clock = os.clock, date = os.date, time = os.time }");
    }
    QuestsWorld world{GameDate(1910, 5, 1)};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* kept = new World;  // the level and Lua live as the campaign's do
    QuestsWorld& world = kept->world;
    world.level.setDate(GameDate(1910, 5, 1));
    OIP::BlockPool pool;
    OIP::CompoundAttribute* story = OIP::loadNamedAttributeTree("Story.xml", data, uint32_t(size), pool);
    {
        SLStrategicQuestManager quests(story, "Alvenia", "", 7);
        SLBonusEventsManager bonus(story, "Alvenia");
        SLEventManager events(story);
        // What the campaign does with the story's values: its days, then a save of them read back.
        for (int day = 0; day < 12; ++day, world.nextDay()) {
            quests.dailyUpdate();
            bonus.update();
            events.update(world.level.getCurrentDate());
        }
        const AttrHolder save = AttrHolder::createObject("save");
        quests.store(save);
        bonus.store(save);
        events.store(save);
        SLStrategicQuestManager questsBack(story, "Alvenia", "", 7);
        SLBonusEventsManager bonusBack(story, "Alvenia");
        SLEventManager eventsBack(story);
        if (!questsBack.load(save) || !bonusBack.load(save) || !eventsBack.load(save)) __builtin_trap();
    }
    if (story) story->~CompoundAttribute();
    return 0;
}
