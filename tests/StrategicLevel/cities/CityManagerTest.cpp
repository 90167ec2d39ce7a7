// The city manager: cities from the start entries and map objects, their start, lookups and the Lua globals.
#include "CitiesFixture.h"

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

slfiles::MapObject object(int type, const std::string& name)
{
    slfiles::MapObject o;
    o.type = type;
    o.name = name;
    return o;
}

}  // namespace

TEST(SLCityManager, FindsMapObjectsByTheLastPieceOfTheirNames)
{
    const std::vector<slfiles::MapObject> objects = {
        object(slfiles::MapObject::Fortification, "CITY_Alpha"),  // wrong type
        object(slfiles::MapObject::City, "Alpha"),                // no "_": one piece only
        object(slfiles::MapObject::City, "CITY_Old_Town"),        // one split: "Old_Town" is the last piece
        object(slfiles::MapObject::City, "_CITY_Alpha"),          // the empty piece is dropped
        object(slfiles::MapObject::Fortification, "FORT_OF_ZONE_North_Bay"),
    };
    const struct {
        int type;
        const char* name;
        int splits;
        int found;  // index into objects, −1 for none
    } cases[] = {
        {slfiles::MapObject::City, "Alpha", 1, 3},
        {slfiles::MapObject::City, "Old_Town", 1, 2},
        {slfiles::MapObject::City, "Town", 1, -1},
        {slfiles::MapObject::Fortification, "North_Bay", 3, 4},
        {slfiles::MapObject::Fortification, "Bay", 3, -1},
        {slfiles::MapObject::Fortification, "Alpha", 1, 0},
    };
    for (const auto& c : cases) {
        const slfiles::MapObject* found = SLCityManager::findMapObject(objects, c.type, c.name, c.splits);
        EXPECT_EQ(found ? int(found - objects.data()) : -1, c.found) << c.name;
    }
}

TEST(SLCityManager, BuildsTheCitiesInNameOrderAndStartsThemFromTheirEntries)
{
    LogCapture log;
    CityWorld world({{"Zed", "B", 3000, 900, -900, "<string name=\"Buildings\" value=\" Residence  Hospital\"/>"},
                     {"Alpha", "A", 1000, 100, -100, "<integer name=\"Separatism\" value=\"150\"/>"},
                     {"Mid", "Nobody", -40, 500, -500, "<integer name=\"ProductionSpeed\" value=\"250\"/>"}});
    ASSERT_TRUE(world.built);
    const SLCityFace& face = SLCityFace::get();
    EXPECT_EQ(&face, world.cities.get());
    ASSERT_EQ(face.getCityCount(), 3);
    EXPECT_EQ(face.getCityName(0), "Alpha");
    EXPECT_EQ(face.getCityName(1), "Mid");
    EXPECT_EQ(face.getCityName(2), "Zed");
    EXPECT_EQ(face.getCityPos(2), Vector3(900, 0, -900));
    EXPECT_EQ(face.getCityZoneId(2), "ZoneZed");

    // Start entries: clamps, the owner from the nation, the local player's cities build by its orders.
    EXPECT_EQ(world.city("Alpha").getFactors().Separatism, 100);
    EXPECT_EQ(world.city("Mid").getFactors().Population, 0);
    EXPECT_EQ(world.city("Mid").getFactors().ProductionSpeed, 250);
    EXPECT_TRUE(log.contains("\"Mid\" starts with the population -40", "WARNING"));
    EXPECT_TRUE(log.contains("\"Mid\" names the nation \"Nobody\"", "WARNING"));
    EXPECT_EQ(face.getCityOwner(0), 0);
    EXPECT_EQ(face.getCityOwner(1), -1);
    EXPECT_EQ(face.getCityOwner(2), 1);
    EXPECT_EQ(face.getCityNationKey(2), "B");
    EXPECT_EQ(face.getCityNationKey(1), "");
    EXPECT_EQ(world.player(0).getCityNames(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(world.player(1).getCityNames(), std::vector<std::string>{"Zed"});
    EXPECT_FALSE(world.city("Alpha").IsAutoBuilding);
    EXPECT_TRUE(world.city("Zed").IsAutoBuilding);
    // The start buildings go to the buildings, word by word.
    auto& parts = static_cast<SLNullCityParts&>(SLCityPartsFace::get());
    EXPECT_TRUE(parts.record.has("addBuilding 2 Residence"));
    EXPECT_TRUE(parts.record.has("addBuilding 2 Hospital"));
    EXPECT_EQ(log.count("ERROR"), 0u);

    // Lookups.
    std::vector<SLCity*> list{&world.city("Zed")};
    world.cities->getCitiesOfPlayer(0, list);  // appended, not cleared
    EXPECT_EQ(list, (std::vector<SLCity*>{&world.city("Zed"), &world.city("Alpha")}));
    list.clear();
    world.cities->getCitiesOfPlayer(-1, list);
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    world.cities->getCitiesInRadius(Vector3(100, 0, -100), 400.0f * 1.4143f, list, -1);
    EXPECT_EQ(list, (std::vector<SLCity*>{&world.city("Alpha"), &world.city("Mid")}));
    const std::multimap<float, SLCity*> near = world.cities->getCitiesByDistance(-1, Vector3(800, 0, -800));
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near.begin()->second, &world.city("Zed"));
    EXPECT_EQ(world.cities->getCityById(3), nullptr);
    EXPECT_EQ(world.cities->getCityById(-1), nullptr);
    EXPECT_EQ(face.getResidenceCity(1), -1);  // no buildings part yet: nobody has a residence
    float industry = 1, education = 1;
    face.getCitiesWeekTotals(1, industry, education);
    EXPECT_NEAR(industry, 25 * 3000 * 0.0002f * 1.25f, 1e-3f);
    EXPECT_NEAR(education, 25 * 3000 * 0.00005f * 1.25f, 1e-3f);

    // Clearing forgets the names with the cities.
    world.cities->clear();
    EXPECT_EQ(world.cities->getCity("Alpha"), nullptr);
    EXPECT_EQ(face.getCityIdByName("Alpha"), -1);
}

TEST(SLCityManager, RefusesATableWithoutCitiesOrACityWithoutItsMapObject)
{
    ParamsTree params("<object name=\"StrategicCitiesStartParams\"><object name=\"Lost\"/></object>");
    SLCityManager cities;
    std::string why;
    EXPECT_FALSE(cities.build(nullptr, {}, why));
    EXPECT_EQ(why, "\"StrategicCitiesStartParams\" holds no city");
    EXPECT_FALSE(cities.build(slparams::child(params.root(), "StrategicCitiesStartParams"), {}, why));
    EXPECT_EQ(why, "the city \"Lost\" has no map object \"CITY_Lost\"");
    EXPECT_EQ(cities.getCityCount(), 0);
    cities.dailyUpdate(1);  // no cities: nothing to do, nothing to divide by
}

TEST(SLCityManager, ACityEntryWithoutItsNumbersStartsEmptyAndSaysSo)
{
    ParamsTree params("<object name=\"StrategicCitiesStartParams\"><object name=\"Bare\"/></object>");
    slfiles::MapObject place = object(slfiles::MapObject::City, "CITY_Bare");
    LogCapture log;
    SLCityManager cities;
    std::string why;
    ASSERT_TRUE(cities.build(slparams::child(params.root(), "StrategicCitiesStartParams"), {place}, why)) << why;
    cities.initCities();
    const SLCity& bare = *cities.getCity("Bare");
    EXPECT_EQ(bare.getFactors().Population, 0);  // not the record's default
    EXPECT_EQ(bare.getFactors().ProductionSpeed, 0);
    EXPECT_EQ(bare.PlayerId, -1);
    EXPECT_EQ(log.count("WARNING"), 3u);
    for (const char* key : {"Nation", "Population", "ProductionSpeed"})
        EXPECT_TRUE(log.contains("\"Bare\" has no start \"" + std::string(key) + "\"", "WARNING")) << key;
    cities.dailyUpdate(1);  // a city without owner: no income, no growth, nothing to break
    EXPECT_EQ(bare.getFactors().Population, 0);
}

TEST(SLCityManager, AnswersTheLuaGlobalsAndHandsOutEachCitysOwnObject)
{
    ScriptMgr::ScriptManager scripts;
    {
        CityWorld world({{"Beta", "B", 1000, 0, 0}, {"Alpha", "A", 1000, 300, 0}});
        ASSERT_EQ(scripts.doString("count = sl_get_city_count()\n"
                                   "names = sl_get_city_names()\n"
                                   "none = sl_get_city('Gamma')\n"
                                   "alpha = sl_get_city('Alpha')\n"
                                   "same = rawequal(alpha, sl_get_city('Alpha'))\n"
                                   "before = sl_get_selected_city()\n"),
                  0);
        EXPECT_EQ(scripts.getGlobal("count").getNumber(), 2);
        EXPECT_EQ(scripts.getGlobal("names").getByIndex(0).getString(), "Alpha");
        EXPECT_EQ(scripts.getGlobal("names").getByIndex(1).getString(), "Beta");
        EXPECT_TRUE(scripts.getGlobal("none").isNil());
        EXPECT_TRUE(scripts.getGlobal("alpha").isTable());
        EXPECT_TRUE(scripts.getGlobal("same").getBoolean());
        EXPECT_TRUE(scripts.getGlobal("before").isNil());
        world.city("Beta").select();
        ASSERT_EQ(scripts.doString("selected = sl_get_selected_city()"), 0);
        EXPECT_TRUE(scripts.getGlobal("selected").isTable());
        EXPECT_TRUE(world.city("Beta").isHilited());
        world.city("Beta").setHilite(false);  // a selected city stays hilited
        EXPECT_TRUE(world.city("Beta").isHilited());
    }
    // The manager is gone: so are its globals.
    EXPECT_TRUE(scripts.getGlobal("sl_get_city").isNil());
}
