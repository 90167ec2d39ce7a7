// The developer start on the campaign map: the map maker's zone painter comes with it, and with it only.
#include "../ai/NorthmarkCampaign.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/map/zones/SLZoneMapEditor.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"

#include <gtest/gtest.h>

// The zone grid's painter stands over the campaign's zones and the whole map's rectangle, hidden until a map maker
// switches it on; its Lua reaches it. A player's game has none.
TEST(CampaignDeveloperStart, TheZonePainterComesOnTheCampaignMapWithTheDeveloperStartOnly)
{
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "the developer start" : "a player's start");
        ScriptMgr::ScriptManager scripts;
        CVarOverride start("d_existHackHotKey", developer ? "true" : "false");
        aitest::NorthmarkCampaign campaign(developer ? "zone_painter_developer" : "zone_painter_player");
        ASSERT_NE(campaign.level, nullptr) << campaign.why;
        SLZoneMapEditor* editor = campaign.session->getZoneMapEditor();
        if (!developer) {
            EXPECT_EQ(editor, nullptr);
            EXPECT_EQ(SLZoneMapEditor::getInstance(), nullptr);
            EXPECT_TRUE(scripts.getGlobal("sl_zone_map_editor_set_brush_size").isNil());
            continue;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(SLZoneMapEditor::getInstance(), editor);
        EXPECT_FALSE(editor->isActive()) << "switched on, it would write the campaign's zone grid";
        const CStrategicMap& map = *campaign.session->getMap();
        const SLZoneMap& zones = map.getZoneMap();
        EXPECT_EQ(editor->getGridLines().size(), size_t(2 * (zones.getWidth() + zones.getHeight())));
        EXPECT_FLOAT_EQ(editor->getMaxCorner().x - editor->getMinCorner().x, map.getWidth());
        EXPECT_FLOAT_EQ(editor->getMaxCorner().z - editor->getMinCorner().z, map.getDepth());
        // Picking at a city gives its zone's value.
        const SLCity& capital = *SLCityManager::getInstance()->getCity("Alvmark");
        uint8_t value = 0;
        ASSERT_TRUE(zones.getZoneValue(capital.getPos(), value));
        ASSERT_TRUE(editor->pick(capital.getPos()));
        EXPECT_EQ(editor->getPicked(), value);
        ASSERT_EQ(scripts.doString("sl_zone_map_editor_set_brush_size(5)"), 0);
        EXPECT_EQ(editor->getBrushSize(), 5);
    }
}
