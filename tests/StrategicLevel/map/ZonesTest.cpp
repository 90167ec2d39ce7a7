// The height map, the zone map and the zone borders of a small made map.
#include "SmallWorld.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

Vector3 cityPos(const SmallWorld& w, const char* name)
{
    return w.cities.getCityPos(w.cities.getCityIdByName(name));
}

}  // namespace

TEST(CStrategicHeightMap, LooksUpCellsByTruncationAndKnowsCellsWithoutData)
{
    slfiles::HeightMapData data;
    data.width = 2;
    data.height = 2;
    // The two samples across lie 100 apart, so x = 150 falls in column 1 and z = -150 in row 1.
    // The heights are stored row by row: (10, -150) reads index 2, which is 7 * 2 = 14 after
    // scaling.
    data.x0 = 0, data.y0 = 0, data.z0 = -100, data.x1 = 100, data.y1 = 10, data.z1 = 0;
    data.heights = {5, -20000, 7, -25000};
    CStrategicHeightMap h;
    float out = -1;
    // Without data the lookup reports failure instead of reading an empty grid.
    EXPECT_FALSE(h.getHeightAt({10, 0, -10}, out));  // nothing loaded
    ASSERT_TRUE(h.setData(data, 2.0f));
    const struct {
        Vector3 p;
        bool found;
        float height;
    } cases[] = {
        {{10, 0, -10}, true, 10},        // scaled
        {{-50, 0, -10}, true, 10},       // less than a cell west still reads column 0
        {{-101, 0, -10}, false, 0},      // a full cell outside reads nothing
        {{150, 0, -10}, false, -20000},  // exactly −20000: no data
        {{150, 0, -150}, false, -25000}, // below it: no data too
        {{10, 0, -150}, true, 14},
        {{10, 0, 1}, true, 10},          // north of the edge by less than a cell
        {{10, 0, -201}, false, 0},
    };
    // The output is written even when the lookup fails: 0 outside the grid, and the raw stored
    // value for a cell without data, so -20000 is not doubled by the scale. Truncation goes
    // towards zero: -50 / 100 gives column 0, while -101 / 100 gives -1 and is outside.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        EXPECT_EQ(h.getHeightAt(c.p, out), c.found);
        EXPECT_EQ(out, c.height);
    }
    LogCapture log;
    EXPECT_FALSE(h.load("no_such_map.shm", 1.0f));
    EXPECT_TRUE(log.contains("no_such_map.shm Can not load strategic height map!", "ERROR"));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load opens the file. Three bytes are too few for a height map.
    std::ofstream("short.shm", std::ios::binary) << "abc";
    EXPECT_FALSE(h.load("short.shm", 1.0f));
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_TRUE(h.getHeightAt({10, 0, -10}, out));  // the previous heights stay
}

TEST(SLZoneMap, FindsTheCityOfEveryPointAndKeepsTheHistoryInOrder)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    const SLZoneMap& zones = map->getZoneMap();
    ASSERT_EQ(zones.getWidth(), 64);
    for (int id = 0; id < world.cities.getCityCount(); ++id)
        EXPECT_EQ(zones.getCityId(world.cities.getCityPos(id)), id) << world.cities.getCityName(id);
    EXPECT_EQ(zones.getCityId({1000, 0, -1000}), -1);  // the sea
    // A side of 2000 over 64 cells makes a cell 31.25 wide. -1 / 31.25 truncates to column 0, but
    // -40 / 31.25 is -1.28 and truncates to -1, which is outside.
    EXPECT_EQ(zones.getCityId({-1, 0, -300}), 0);      // less than a cell west: the edge cell
    EXPECT_EQ(zones.getCityId({-40, 0, -300}), -1);
    EXPECT_EQ(zones.getCityName(cityPos(world, "Porta")), "Porta");
    EXPECT_EQ(zones.getZoneIdAt(cityPos(world, "Porta")), "ZonePorta");
    // The tactical map is looked up by city name, and an empty name gives an empty text.
    EXPECT_EQ(zones.getTacticMap("Isle"), "Ashford");
    EXPECT_EQ(zones.getTacticMap(""), "");

    // Twelve records: saved names "0" .. "11" come back in their own order, not in name order.
    SLZoneMap& history = map->getZoneMap();
    // The winner doubles as the record's number, which is what the order is checked by after
    // loading. Twelve are needed because by name "10" would sort before "2".
    for (int i = 0; i < 12; ++i) history.addBattleHistory("ZonePorta", {GameDate(1910, 1, 1 + i), SLBattleRecord::Battle, i, 11 - i});
    history.addBattleHistory("", {GameDate(1910, 1, 1), SLBattleRecord::Capture, 0, 1});
    const AttrHolder save = AttrHolder::createObject("save");
    history.store(save);
    // Added after the save was written, so it would survive if loading merged the histories.
    history.addBattleHistory("ZoneIsle", {GameDate(1911, 1, 1), SLBattleRecord::Capture, 0, 1});
    ASSERT_TRUE(history.load(save));
    EXPECT_EQ(history.getBattleHistory("ZoneIsle"), nullptr);  // replaced whole
    const std::vector<SLBattleRecord>* records = history.getBattleHistory("ZonePorta");
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ((*records)[size_t(i)].winner, i);
    // An object that holds no history is reported as a failed load.
    EXPECT_FALSE(history.load(AttrHolder::createObject("none")));
}

TEST(SLZoneMap, WritesTheHistoryHintWithPseudoPlayersAndKinds)
{
    SmallWorld world;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    SLZoneMap& zones = map->getZoneMap();
    std::wstring hint;
    // A zone without history adds nothing, not even the leading blank lines.
    zones.appendZoneInfoHint("ZonePorta", hint);
    EXPECT_TRUE(hint.empty());
    // Without a players face the keys are empty, which is what the texts then hold.
    zones.addBattleHistory("ZonePorta", {GameDate(1910, 6, 15), SLBattleRecord::Battle, 0, 1});
    // The -1 stands for no real player on either side, and the record must still get its line.
    zones.addBattleHistory("ZonePorta", {GameDate(1910, 6, 16), SLBattleRecord::Annexation, -1, -1});
    zones.appendZoneInfoHint("ZonePorta", hint);
    EXPECT_EQ(hint.rfind(L"\n \n", 0), 0u);
    // The lead holds two line breaks and each of the two records adds one, so 2 + 2 = 4.
    EXPECT_EQ(std::count(hint.begin(), hint.end(), L'\n'), 4);  // the lead and one line per record
}

TEST(SLZoneMap, WithoutCitiesEveryPointIsOutsideAndTheGameGoesOn)
{
    SmallWorld world;
    // The zone map looks for the cities while it is being constructed, so the null cities must be
    // in place before that.
    SLCityFace::install(nullptr);  // the null cities
    LogCapture log;
    SLZoneMap zones(world.startParams());
    EXPECT_TRUE(log.contains("donn't exist SLCityManager in SLZoneMap::SLZoneMap", "ERROR"));
    // With a map size set, the -1 below can only come from the missing cities, not from a missing
    // size.
    zones.setMapSize(2000, 2000);
    EXPECT_EQ(zones.getCityId({300, 0, -300}), -1);
    // The installed face is shared by the process, so the world's cities are put back before the
    // test ends.
    SLCityFace::install(&world.cities);
}

TEST(SLZoneMap, ReadsThePictureWhenTheGridIsMissingAndRefusesPointsWithoutAMapSize)
{
    SmallWorld world;
    // The file names are read from the variables at construction, so each is changed before the
    // zone map that should meet it.
    slcvars::ai_slZoneMap->setString(world.file("missing.zmp"));
    LogCapture log;
    SLZoneMap zones(world.startParams());
    EXPECT_EQ(log.count("ERROR"), 0u);  // the picture gives the same zones
    EXPECT_EQ(zones.cells(), world.made.zones.cells);
    EXPECT_EQ(zones.getCityId(cityPos(world, "Isle")), -1);  // no map size yet: outside
    zones.setMapSize(2000, 2000);
    EXPECT_EQ(zones.getCityId(cityPos(world, "Isle")), world.cities.getCityIdByName("Isle"));
    // The grid's name still points at a missing file, so now neither source can be read and the
    // grid stays empty with width 0.
    slcvars::ai_slZoneMapTex->setString(world.file("missing.tga"));
    SLZoneMap none(world.startParams());
    EXPECT_TRUE(log.contains("Can't load ZoneMap.tga!", "ERROR"));
    EXPECT_EQ(none.getWidth(), 0);
}

namespace {

/// A border object that keeps what it was told.
class RecordingBorder : public SLBorderObject {
public:
    // The trace is optional and not owned. The string must outlive the borders, which is why the
    // test declares it before them.
    explicit RecordingBorder(std::string* trace, std::string name) : m_trace(trace), m_name(std::move(name)) {}
    void setTexture(const std::string& name, int, int) override { texture = name; }
    void setVisible(bool on) override
    {
        visible = on;
        // Each call adds the name with + or -, for example "ZoneNortha>ZoneNorthb+ ", so the trace
        // shows calls even when the visibility did not change.
        if (m_trace) *m_trace += m_name + (on ? "+" : "-") + " ";
    }
    void setRenderEffect(const std::string& e) override { effect = e; }
    std::string texture, effect;
    bool visible = false;

private:
    std::string* m_trace;
    std::string m_name;
};

/// The small map's border file loaded into borders of recording objects.
std::unique_ptr<SLZoneBorders> loadBorders(const SmallWorld& world, std::string* trace = nullptr)
{
    auto borders = std::make_unique<SLZoneBorders>();
    // Every record of the file becomes one border, and its object is named after the two zones in
    // the order in which they are stored.
    for (const slfiles::BorderRecord& r : world.made.borders)
        borders->addBorder(SLZoneBorders::Kind(r.kind), r.zoneA, r.zoneB,
                           std::make_unique<RecordingBorder>(trace, r.zoneA + ">" + r.zoneB));
    return borders;
}

RecordingBorder* border(SLZoneBorders& b, const char* a, const char* c, SLZoneBorders::Kind kind)
{
    // The cast holds because loadBorders adds nothing but RecordingBorder objects. A border that
    // is not found gives null, so the tests check for it before the first use of a pair.
    return static_cast<RecordingBorder*>(b.findBorder(a, c, kind));
}

/// Players by key for the highlight: the local player and the relations towards it.
class TwoSides : public SLPlayersFace, public SLRelationsFace {
public:
    // One object serves both faces, and the destructor uninstalls both so that no pointer to it
    // remains after the test.
    TwoSides()
    {
        SLPlayersFace::install(this);
        SLRelationsFace::install(this);
    }
    ~TwoSides() override
    {
        SLPlayersFace::install(nullptr);
        SLRelationsFace::install(nullptr);
    }
    int getPlayerCount() const override { return 3; }
    SLPlayer* getPlayer(int) const override { return nullptr; }
    std::string getPlayerKey(int id) const override { return id == 0 ? "Red" : id == 1 ? "Blue" : "Neutral"; }
    int getPlayerIdByName(const std::string& name) const override { return name == "Red" ? 0 : name == "Blue" ? 1 : name == "Neutral" ? 2 : -1; }
    int getMyPlayerId() const override { return me; }
    void registerPlayer(int) override {}
    void readInitialRelations(const OIP::IAttribute*, const OIP::IAttribute*) override {}
    void addRelationValueWithAll(int, float) override {}
    // The relation is symmetric: Red and Blue oppose each other, and any other pair is neutral.
    int getRelationType(int a, int b) const override { return (a == 1 && b == 0) || (a == 0 && b == 1) ? Opponents : Neutral; }
    std::vector<int> getPlayersWithRelation(int player, int type) const override
    {
        std::vector<int> out;
        // Only Red and Blue are looked at, so player 2 is never listed. For player 0 and Opponents
        // the result is {1}.
        for (int other = 0; other < 2; ++other)
            if (other != player && getRelationType(player, other) == type) out.push_back(other);
        return out;
    }
    // -1 means there is no local player yet; the highlight test sets it later.
    int me = -1;
};

}  // namespace

TEST(SLZoneBorders, ColoursEachSideByItsOwnerAndMergesSameOwners)
{
    SmallWorld world;
    std::string trace;
    std::unique_ptr<SLZoneBorders> borders = loadBorders(world, &trace);
    const int northa = world.cities.getCityIdByName("Northa"), northb = world.cities.getCityIdByName("Northb");
    // Set before the borders are updated, since whether two zones merge depends on the owners of
    // both cities.
    world.cities.owners[northb] = 0;  // both northern cities Red's, the port Blue's
    borders->updateZoneBorders(northa);
    // The trace records every change of visibility, so an empty one shows that the early call
    // touched no border.
    EXPECT_TRUE(trace.empty());  // before init nothing happens
    borders->init(world.startParams());
    ASSERT_NE(border(*borders, "ZoneNortha", "ZoneNorthb", SLZoneBorders::Shared), nullptr);
    // The zone's owner is passed as a player key, and that key becomes part of the texture name:
    // "Red" gives BorderRed.dds, or BorderRed_Single.dds for the merged look.
    borders->updateCityBorders("ZoneNortha", "Red");
    // Same owner: the shared lines go, the merged one shows in the single look.
    EXPECT_FALSE(border(*borders, "ZoneNortha", "ZoneNorthb", SLZoneBorders::Shared)->visible);
    EXPECT_TRUE(border(*borders, "ZoneNortha", "ZoneNorthb", SLZoneBorders::Merged)->visible);
    EXPECT_EQ(border(*borders, "ZoneNortha", "ZoneNorthb", SLZoneBorders::Merged)->texture, "BorderRed_Single.dds");
    // Another owner beyond: each side in its own owner's look.
    ASSERT_NE(border(*borders, "ZoneNortha", "ZonePorta", SLZoneBorders::Shared), nullptr);
    // The order of the zones matters: this is ZoneNortha's side of the line, so it takes Red's
    // look although Blue owns the land beyond.
    EXPECT_EQ(border(*borders, "ZoneNortha", "ZonePorta", SLZoneBorders::Shared)->texture, "BorderRed.dds");
    EXPECT_TRUE(border(*borders, "ZoneNortha", "ZonePorta", SLZoneBorders::Shared)->visible);
    // A coast has a one-sided border.
    borders->updateCityBorders("ZonePorta", "Blue");
    EXPECT_EQ(border(*borders, "ZonePorta", "Sea", SLZoneBorders::OneSided)->texture, "BorderBlue.dds");

    std::vector<int> neighbours;
    // Neighbours come from the border records between zones, so a city with nothing but coast
    // around it, like Isle, gets an empty list.
    borders->getNeighbourCities(northa, neighbours);
    EXPECT_NE(std::find(neighbours.begin(), neighbours.end(), northb), neighbours.end());
    EXPECT_TRUE(borders->bordersPlayer(northb, 1));
    EXPECT_FALSE(borders->bordersPlayer(world.cities.getCityIdByName("Isle"), 0));  // across the sea
    EXPECT_TRUE(borders->playerBordersPlayer(0, 1));
    std::vector<int> none;
    borders->getNeighbourCities(world.cities.getCityIdByName("Isle"), none);
    EXPECT_TRUE(none.empty());
}

TEST(SLZoneBorders, HighlightsTheEnemiesOfTheLocalPlayerOnceThereIsOne)
{
    SmallWorld world;
    TwoSides sides;
    std::unique_ptr<SLZoneBorders> borders = loadBorders(world);
    borders->init(world.startParams());
    borders->requestHighlight();
    borders->updateHighlight();  // no local player: the request waits
    EXPECT_EQ(border(*borders, "ZonePorta", "Sea", SLZoneBorders::OneSided)->effect, "");
    sides.me = 0;
    // There is no second request: the one made before the local player existed is still pending
    // and is carried out now.
    borders->updateHighlight();
    // The port is Blue's, and Blue opposes the local player Red. The northern border below is not
    // an enemy's and gets the ordinary effect instead of being left without one.
    EXPECT_EQ(border(*borders, "ZonePorta", "Sea", SLZoneBorders::OneSided)->effect, "SLObjectRenderHL");
    EXPECT_EQ(border(*borders, "ZoneNortha", "ZoneNorthb", SLZoneBorders::Shared)->effect, "SLObjectsRender");
    // Hiding applies to the borders as a whole, whatever look or highlight they were given before.
    borders->setVisible(false);
    EXPECT_FALSE(border(*borders, "ZoneNortha", "ZonePorta", SLZoneBorders::Shared)->visible);
}
