// Cities handed a world of the test's own: what they ask of the campaign goes to that world, and no manager is needed.
#include "TestCityWorld.h"

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

namespace {

/// One city "Alpha" of the nation "A" with the start buildings "Mill Forge", built and started on the world.
class OwnWorldCity {
public:
    explicit OwnWorldCity(TestCityWorld& world)
        : m_params("<object name=\"StrategicCitiesStartParams\"><object name=\"Alpha\"><string name=\"Nation\" value=\"A\"/>"
                   "<integer name=\"Population\" value=\"900\"/><integer name=\"ProductionSpeed\" value=\"100\"/>"
                   "<string name=\"Buildings\" value=\"Mill Forge\"/></object></object>"),
          cities(world)
    {
        slfiles::MapObject place;
        place.name = "CITY_Alpha";
        world.cityManager = &cities;
        built = cities.build(slparams::child(m_params.root(), "StrategicCitiesStartParams"), {place}, why);
        if (built) cities.initCities();
    }

    SLCity& alpha() const { return *cities.getCity("Alpha"); }

private:
    ParamsTree m_params;

public:
    SLCityManager cities;
    bool built = false;
    std::string why;
};

size_t globalPartsCalls()
{
    const auto* null = dynamic_cast<const SLNullCityParts*>(&SLCityPartsFace::get());
    return null ? null->record.total() : 0;
}

}  // namespace

TEST(SLCityWorld, ANewGameCityAsksItsOwnWorldForItsOwnerAndItsStartBuildings)
{
    TestCityWorld world;
    LogCapture log;
    const size_t before = globalPartsCalls();
    OwnWorldCity w(world);
    ASSERT_TRUE(w.built) << w.why;
    // The world knows no player "A": the city starts without owner and says so.
    EXPECT_EQ(w.alpha().PlayerId, -1);
    EXPECT_TRUE(world.nullPlayers.record.has("getPlayerIdByName A"));
    EXPECT_TRUE(log.contains("names the nation \"A\", which is no player", "WARNING"));
    const std::deque<std::string>& parts = world.nullParts.record.lines();
    EXPECT_NE(std::find(parts.begin(), parts.end(), "addBuilding 0 Mill"), parts.end());
    EXPECT_NE(std::find(parts.begin(), parts.end(), "addBuilding 0 Forge"), parts.end());
    EXPECT_EQ(globalPartsCalls(), before);  // the installed parts heard nothing of it
}

TEST(SLCityWorld, AnEpidemicOfACityWithoutOwnerShowsItsBoxOnlyInDebugModeWithTheOptionOn)
{
    const struct {
        bool debug;
        bool option;
        bool box;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.debug) + " " + std::to_string(c.option));
        TestCityWorld world;
        world.debugMode = c.debug;
        if (c.option) world.options.insert("OptionsGameplay_Epidemies_Check");
        OwnWorldCity w(world);
        ASSERT_TRUE(w.built) << w.why;
        world.nullParts.record.clear();
        w.alpha().startEpidemic(3);
        EXPECT_TRUE(world.nullParts.record.has("postCityMessage -1 8 IDS_MSG_StartEpidemic 0"));
        EXPECT_EQ(world.nullParts.record.has("showCityBox MsgBox/Yes|"), c.box);
        w.alpha().stopEpidemic();
        EXPECT_TRUE(world.nullParts.record.has("postCityMessage -1 8 IDS_MSG_StopEpidemic 0"));
    }
}
