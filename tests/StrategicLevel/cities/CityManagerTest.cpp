// The city manager: cities from the start entries and map objects, their start, lookups and the Lua globals.
#include "CitiesFixture.h"

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "engine/script/ScriptManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Makes a map object with just a type and a name, the two things the lookup goes by; its other
// members keep their defaults.
slfiles::MapObject object(int type, const std::string& name)
{
    slfiles::MapObject o;
    o.type = type;
    o.name = name;
    return o;
}

}  // namespace

// The name is cut at "_" at most as many times as the caller says, and the last piece must equal
// the wanted name in full. The limit is what lets a city name contain "_" itself.
TEST(SLCityManager, FindsMapObjectsByTheLastPieceOfTheirNames)
{
    const std::vector<slfiles::MapObject> objects = {
        object(slfiles::MapObject::Fortification, "CITY_Alpha"),  // wrong type
        object(slfiles::MapObject::City, "Alpha"),                // no "_": one piece only
        object(slfiles::MapObject::City, "CITY_Old_Town"),        // one split: "Old_Town" is the last piece
        object(slfiles::MapObject::City, "_CITY_Alpha"),          // the empty piece is dropped
        object(slfiles::MapObject::Fortification, "FORT_OF_ZONE_North_Bay"),
    };
    // One split turns "CITY_Old_Town" into "CITY" and "Old_Town", so "Town" finds nothing. Three
    // splits take "FORT", "OF" and "ZONE" off the front and leave "North_Bay". "Alpha" as a city
    // skips object 0, which has the wrong type, and object 1, which was never split, and ends at
    // object 3.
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
        // The result points into the given vector, so subtracting its start gives the index; null
        // stands for no match.
        const slfiles::MapObject* found = SLCityManager::findMapObject(objects, c.type, c.name, c.splits);
        EXPECT_EQ(found ? int(found - objects.data()) : -1, c.found) << c.name;
    }
}

TEST(SLCityManager, BuildsTheCitiesInNameOrderAndStartsThemFromTheirEntries)
{
    // The log is opened before the world is built, because the warnings checked below come from
    // the start of the cities.
    LogCapture log;
    // The entries are out of name order on purpose. A city's id is its place in the sorted list,
    // so Alpha is 0, Mid 1 and Zed 2 in all the checks below.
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
    // The population of -40 is raised to 0 with a warning, and the separatism of 150 above is cut
    // to 100. The production speed of 250 is kept as it is.
    EXPECT_EQ(world.city("Mid").getFactors().Population, 0);
    EXPECT_EQ(world.city("Mid").getFactors().ProductionSpeed, 250);
    EXPECT_TRUE(log.contains("\"Mid\" starts with the population -40", "WARNING"));
    EXPECT_TRUE(log.contains("\"Mid\" names the nation \"Nobody\"", "WARNING"));
    EXPECT_EQ(face.getCityOwner(0), 0);
    // A nation that no player has leaves the city without an owner: the id is -1, its nation key
    // is empty and neither player lists it.
    EXPECT_EQ(face.getCityOwner(1), -1);
    EXPECT_EQ(face.getCityOwner(2), 1);
    EXPECT_EQ(face.getCityNationKey(2), "B");
    EXPECT_EQ(face.getCityNationKey(1), "");
    EXPECT_EQ(world.player(0).getCityNames(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(world.player(1).getCityNames(), std::vector<std::string>{"Zed"});
    // Player 0 is the local player here, so Alpha waits for orders while Zed, which belongs to
    // player 1, builds by itself.
    EXPECT_FALSE(world.city("Alpha").IsAutoBuilding);
    EXPECT_TRUE(world.city("Zed").IsAutoBuilding);
    // The start buildings go to the buildings, word by word.
    auto& parts = static_cast<SLNullCityParts&>(SLCityPartsFace::get());
    // The 2 is Zed's id. The leading space and the double space in the start value make no empty
    // building names.
    EXPECT_TRUE(parts.record.has("addBuilding 2 Residence"));
    EXPECT_TRUE(parts.record.has("addBuilding 2 Hospital"));
    EXPECT_EQ(log.count("ERROR"), 0u);

    // Lookups.
    std::vector<SLCity*> list{&world.city("Zed")};
    world.cities->getCitiesOfPlayer(0, list);  // appended, not cleared
    EXPECT_EQ(list, (std::vector<SLCity*>{&world.city("Zed"), &world.city("Alpha")}));
    list.clear();
    // As a filter, -1 means every city and not the ones without an owner: all three come back,
    // though only Mid has none.
    world.cities->getCitiesOfPlayer(-1, list);
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    // Mid lies 400 away on both axes, at a distance of 400 * 1.41421 = 565.69, just inside the
    // radius of 565.72. Zed, 800 away on both axes, is outside. The last argument again takes
    // cities of every owner.
    world.cities->getCitiesInRadius(Vector3(100, 0, -100), 400.0f * 1.4143f, list, -1);
    EXPECT_EQ(list, (std::vector<SLCity*>{&world.city("Alpha"), &world.city("Mid")}));
    // The map is ordered by distance, so the first entry is the nearest city, here Zed, 100 away
    // on each axis. As a multimap it keeps cities that are equally far away.
    const std::multimap<float, SLCity*> near = world.cities->getCitiesByDistance(-1, Vector3(800, 0, -800));
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near.begin()->second, &world.city("Zed"));
    // Ids run from 0 to the count less one; 3 is the first past the end, and both it and -1 give
    // null.
    EXPECT_EQ(world.cities->getCityById(3), nullptr);
    EXPECT_EQ(world.cities->getCityById(-1), nullptr);
    EXPECT_EQ(face.getResidenceCity(1), -1);  // no buildings part yet: nobody has a residence
    // Both totals start at 1 to show that the call replaces them: industry must come out as 18.75,
    // not 19.75.
    float industry = 1, education = 1;
    face.getCitiesWeekTotals(1, industry, education);
    // Player 1 owns only Zed, so the totals are that city's alone: 25 * 3000 * 0.0002 * 1.25 =
    // 18.75 for industry and a quarter of that, 4.6875, for education.
    EXPECT_NEAR(industry, 25 * 3000 * 0.0002f * 1.25f, 1e-3f);
    EXPECT_NEAR(education, 25 * 3000 * 0.00005f * 1.25f, 1e-3f);

    // Clearing forgets the names with the cities.
    world.cities->clear();
    EXPECT_EQ(world.cities->getCity("Alpha"), nullptr);
    EXPECT_EQ(face.getCityIdByName("Alpha"), -1);
}

// A failed build returns false, puts the reason into the caller's string and leaves the manager
// without cities.
TEST(SLCityManager, RefusesATableWithoutCitiesOrACityWithoutItsMapObject)
{
    ParamsTree params("<object name=\"StrategicCitiesStartParams\"><object name=\"Lost\"/></object>");
    SLLiveCityWorld live;
    // The manager is made directly and not through the fixture's world, because the refusal of
    // build is itself what is tested.
    SLCityManager cities(live);
    std::string why;
    // A null table is an allowed input and is treated like a table with no entries.
    EXPECT_FALSE(cities.build(nullptr, {}, why));
    EXPECT_EQ(why, "\"StrategicCitiesStartParams\" holds no city");
    // The entry exists this time, but the list of map objects is empty, so the message names both
    // the city and the object it looked for.
    EXPECT_FALSE(cities.build(slparams::child(params.root(), "StrategicCitiesStartParams"), {}, why));
    EXPECT_EQ(why, "the city \"Lost\" has no map object \"CITY_Lost\"");
    EXPECT_EQ(cities.getCityCount(), 0);
    cities.dailyUpdate(1);  // no cities: nothing to do, nothing to divide by
}

// Missing start values are no reason to refuse a city, unlike a missing map object: build succeeds
// and the gaps are only logged.
TEST(SLCityManager, ACityEntryWithoutItsNumbersStartsEmptyAndSaysSo)
{
    ParamsTree params("<object name=\"StrategicCitiesStartParams\"><object name=\"Bare\"/></object>");
    slfiles::MapObject place = object(slfiles::MapObject::City, "CITY_Bare");
    LogCapture log;
    SLLiveCityWorld live;
    SLCityManager cities(live);
    std::string why;
    ASSERT_TRUE(cities.build(slparams::child(params.root(), "StrategicCitiesStartParams"), {place}, why)) << why;
    // build makes the cities from the table and initCities then starts them, so it has to run
    // before their factors are read.
    cities.initCities();
    const SLCity& bare = *cities.getCity("Bare");
    EXPECT_EQ(bare.getFactors().Population, 0);  // not the record's default
    EXPECT_EQ(bare.getFactors().ProductionSpeed, 0);
    EXPECT_EQ(bare.PlayerId, -1);
    // One warning for each missing key and no more: the absent nation is not reported a second
    // time as an unknown one.
    EXPECT_EQ(log.count("WARNING"), 3u);
    for (const char* key : {"Nation", "Population", "ProductionSpeed"})
        EXPECT_TRUE(log.contains("\"Bare\" has no start \"" + std::string(key) + "\"", "WARNING")) << key;
    cities.dailyUpdate(1);  // a city without owner: no income, no growth, nothing to break
    EXPECT_EQ(bare.getFactors().Population, 0);
}

TEST(SLCityManager, AnswersTheLuaGlobalsAndHandsOutEachCitysOwnObject)
{
    // The Lua state is declared outside the block so that it outlives the world; only then can the
    // last check see that the globals were taken away with the manager.
    ScriptMgr::ScriptManager scripts;
    {
        CityWorld world({{"Beta", "B", 1000, 0, 0}, {"Alpha", "A", 1000, 300, 0}});
        // rawequal compares the tables themselves, so a script that keeps a city's object gets the
        // same one from every later call. An unknown name and a missing selection both give nil
        // rather than an error.
        ASSERT_EQ(scripts.doString("count = sl_get_city_count()\n"
                                   "names = sl_get_city_names()\n"
                                   "none = sl_get_city('Gamma')\n"
                                   "alpha = sl_get_city('Alpha')\n"
                                   "same = rawequal(alpha, sl_get_city('Alpha'))\n"
                                   "before = sl_get_selected_city()\n"),
                  0);
        EXPECT_EQ(scripts.getGlobal("count").getNumber(), 2);
        // The names come in the same order as the ids, sorted, although Beta was entered first.
        EXPECT_EQ(scripts.getGlobal("names").getByIndex(0).getString(), "Alpha");
        EXPECT_EQ(scripts.getGlobal("names").getByIndex(1).getString(), "Beta");
        EXPECT_TRUE(scripts.getGlobal("none").isNil());
        EXPECT_TRUE(scripts.getGlobal("alpha").isTable());
        EXPECT_TRUE(scripts.getGlobal("same").getBoolean());
        EXPECT_TRUE(scripts.getGlobal("before").isNil());
        // Selecting also turns the hilite on, without a call to setHilite.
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

namespace {

/// Garrisons with a limit and a number of squads per city.
class Garrisons : public SLNullForces {
public:
    // The object makes itself the installed forces for as long as it lives and takes itself out
    // again at its end, so no pointer to it is left for the next test.
    Garrisons() { install(this); }
    ~Garrisons() override { install(nullptr); }
    // Only garrisons are answered; any other kind of army has 0 squads. The id is used directly as
    // the index, so the ids must stay within the three places of the arrays, one for each city of
    // the test.
    int getSquadCount(const SLArmyRef& army) const override { return army.kind == SLArmyRef::Garrison ? squads[army.id] : 0; }
    int getSquadLimit(const SLArmyRef& army) const override { return army.kind == SLArmyRef::Garrison ? limits[army.id] : 0; }
    int squads[3] = {}, limits[3] = {};
};

}  // namespace

TEST(SLCityManager, FindsACityByItsTokenShowsAndHidesTheTokensAndLabelsTheCities)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 100, 0}, {"Gamma", "A", 1000, 300, 0}});
    SLFishManager tokens;
    // Each token is created, placed on its city and then tied to it by its slot. The city keeps
    // only the slot number, through which the lookups reach the token.
    for (int id : {0, 1}) {  // Gamma has no token
        SLFish* token = tokens.createFish(SLFish::KindCity);
        token->setRadius(60.0f);
        token->setPosition(world.cities->getCityPos(id));
        world.cities->getCityById(id)->setTokenSlot(token->getSlot());
    }
    const struct {
        // The tokens reach 60 around x = 0 and x = 100, edge included, so 60 still hits Alpha and
        // 160 still hits Beta. At 60 Beta is nearer, 40 against 60, yet Alpha wins: the lower id
        // that reaches the point is taken, not the nearest. Gamma's own place at 300 finds
        // nothing, as it has no token to hit.
        float x;
        const char* city;  ///< null: none
    } picks[] = {{10, "Alpha"}, {60, "Alpha"}, {61, "Beta"}, {160, "Beta"}, {161, nullptr}, {300, nullptr}};
    for (const auto& p : picks) {
        const SLCity* found = world.cities->getCityAt(Vector3(p.x, 0, 0));
        EXPECT_EQ(found ? found->getKeyName() : std::string("none"), p.city ? p.city : "none") << p.x;
    }
    // Gamma, without a token, takes part in both calls and must simply be passed over.
    world.cities->setCitiesVisible(false);
    EXPECT_FALSE(tokens.getFish(0)->isVisible());
    EXPECT_FALSE(tokens.getFish(1)->isVisible());
    world.cities->setCitiesVisible(true);
    EXPECT_TRUE(tokens.getFish(1)->isVisible());

    // Five labels go in and three come out: the list is fitted to the number of cities, and the
    // label at an index belongs to the city with that id.
    std::vector<SLCityManager::CityLabel> labels(5);
    world.cities->fillCityLabels(labels);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1].name, world.city("Beta").getName());
    EXPECT_EQ(labels[1].colour, world.player(1).getColour().getAsARGB());
    // A label floats 50 above its city's position, with or without a token.
    EXPECT_EQ(labels[2].position, Vector3(300, 50, 0)) << "no token";
    EXPECT_EQ(labels[1].position, Vector3(100, 50, 0)) << "a token without a model";
    // A token with a model lifts the name by the height of the model's bounds as well.
    const std::vector<Vector3> outline = {{-10, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    // The outline is flat at height 0, so the added 6 comes from the middle number of the size
    // passed here: 50 + 6 = 56.
    tokens.getFish(world.city("Beta").getTokenSlot())->attachModel(new CPolyLineRenderObject(nullptr, &outline), nullptr, Vector3(120, 6, 120));
    world.cities->fillCityLabels(labels);
    EXPECT_EQ(labels[1].position, Vector3(100, 56, 0));
    EXPECT_EQ(labels[0].position.y, 50) << "the others keep theirs";
}

TEST(SLCityManager, AGarrisonsFreePlacesAreItsCappedLimitLessItsSquads)
{
    Garrisons garrisons;
    CityWorld world({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 100, 0}, {"Gamma", "A", 1000, 300, 0}});
    const struct {
        // The limit is capped at 50 before the squads are taken off: 80 with 20 squads leaves 50 -
        // 20 = 30, not 60. The result may go below zero, as 5 - 8 = -3 shows, so a caller must not
        // take it for a count.
        int limit, squads, free;
    } cases[] = {{10, 3, 7}, {80, 20, 30}, {5, 8, -3}};
    for (int i = 0; i < 3; ++i) {
        garrisons.limits[i] = cases[i].limit;
        garrisons.squads[i] = cases[i].squads;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world.cities->getCityById(i)->getFreeGarrisonPlaces(), cases[i].free) << i;
    // No persons, no armies, no borders or routes in this world: nothing in reach, no neighbour, no sea.
    std::vector<SLSquad*> reach;
    // The list is passed in empty and must stay so: a world with nothing in reach adds no null
    // entries.
    world.city("Alpha").collectSquadsInReach(reach);
    EXPECT_TRUE(reach.empty());
    EXPECT_TRUE(world.city("Alpha").getPersonsInZone(-1).empty());
    EXPECT_FALSE(world.city("Alpha").hasBordersOn(1));
    EXPECT_FALSE(world.city("Alpha").isSeaCity());
}

namespace {

/// Fortifications by a table: shown or not, each with the token slot the test gives it.
struct TokenForts : SLNullFortifications {
    // The token slot is kept even when a fortification is not shown, so a lookup has to ask for
    // its visibility as well as for its token.
    std::map<int, std::pair<bool, int>> forts;  ///< city id → shown, token slot
    TokenForts() { install(this); }
    ~TokenForts() override { install(nullptr); }
    bool hasFortification(int city) const override { return forts.count(city) != 0; }
    // The count is checked first, because at throws for a city that is not in the table.
    bool isVisible(int city) const override { return forts.count(city) && forts.at(city).first; }
    // -1 is the answer for a city without a fortification, a value that is no slot.
    int getTokenSlot(int city) const override { return forts.count(city) ? forts.at(city).second : -1; }
};

}  // namespace

TEST(SLCityManager, FindsTheFortificationWhoseShownTokenReachesThePoint)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}, {"Beta", "B", 1000, 500, 0}, {"Gamma", "A", 1000, 900, 0}});
    SLFishManager tokens;
    TokenForts forts;
    // Alpha's fortification stands at 100, Beta's at 140 (both reaching 30); Gamma's is not built; a city without one has none.
    const struct {
        int city;
        float x;
        bool shown;
    } placed[] = {{0, 100, true}, {1, 140, true}, {2, 200, false}};
    for (const auto& p : placed) {
        SLFish* token = tokens.createFish(SLFish::KindCity);
        token->setRadius(30.0f);
        token->setPosition(Vector3(p.x, 0, 0));
        forts.forts[p.city] = {p.shown, token->getSlot()};
    }
    // Reaching 30 with the edge included, Alpha's token covers 70 to 130 and Beta's 110 to 170. At
    // 130 both reach and the lower id wins, although Beta is nearer. 200 lies right on the hidden
    // fortification, and 0 and 500 are the cities' own places; none of these is an answer.
    const struct {
        float x;
        int city;
    } picks[] = {{100, 0}, {130, 0}, {131, 1}, {170, 1}, {171, -1}, {200, -1}, {0, -1}, {500, -1}};
    for (const auto& p : picks) EXPECT_EQ(world.cities->getFortificationAt(Vector3(p.x, 0, 0)), p.city) << p.x;
    // A fortification pulled down is no answer; one whose token went neither.
    forts.forts[0].first = false;
    // The point 120 is 20 from both tokens, so it would be Alpha's while that one is shown; with
    // Alpha's hidden the search goes on to Beta instead of stopping.
    EXPECT_EQ(world.cities->getFortificationAt(Vector3(120, 0, 0)), 1);
    // The table still calls Beta's fortification shown and still gives its old slot, so the lookup
    // must cope with a slot that no longer holds a token.
    tokens.removeFish(forts.forts[1].second);
    EXPECT_EQ(world.cities->getFortificationAt(Vector3(140, 0, 0)), -1);
}

TEST(SLCity, AHilitedCitysTokenDiscShowsALightRimUntilItIsLetGo)
{
    CityWorld world({{"Alpha", "A", 1000, 0, 0}});
    SLFishManager tokens;
    SLFish* token = tokens.createFish(SLFish::KindCity);
    const std::vector<Vector3> outline = {{-10, 6, 0}, {10, 6, 0}, {0, 6, 10}};
    // The pointer is kept beside the token's own, so that the colour can be read back from the
    // very object the city changes through its token.
    auto* disc = new CPolyLineRenderObject(nullptr, &outline);
    token->attachModel(disc, nullptr);
    SLCity& alpha = world.city("Alpha");
    // The slot must be set before the first hilite: it is the city's only way to the disc.
    alpha.setTokenSlot(token->getSlot());
    alpha.setHilite(true);
    EXPECT_EQ(disc->getOutlineColour(), SLCity::kHiliteRim);
    alpha.setHilite(false);
    EXPECT_EQ(disc->getOutlineColour(), SLCity::kPlainRim);
    // A selected city stays hilited whatever the hover says.
    alpha.select();
    alpha.setHilite(false);
    EXPECT_EQ(disc->getOutlineColour(), SLCity::kHiliteRim);
    // Letting go of the selection is enough to bring the plain rim back, with no further call to
    // setHilite, since the hover was already off.
    alpha.deselect();
    EXPECT_EQ(disc->getOutlineColour(), SLCity::kPlainRim);
}
