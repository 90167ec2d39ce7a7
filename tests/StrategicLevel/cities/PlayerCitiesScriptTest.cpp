// The player script methods that hand out and give away the player's cities, with real cities behind them.
#include "CitiesFixture.h"

#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

/// The parts of the cities, with a "Residence" in the cities the test names.
class ResidenceParts : public SLNullCityParts {
public:
    ResidenceParts() { install(this); }
    // Uninstalls this object, so nothing can reach it through the face once it is gone.
    ~ResidenceParts() override { install(nullptr); }
    // Only "Residence" can answer true; another building is denied even in a listed city.
    bool hasBuilding(int cityId, const std::string& building) const override { return building == "Residence" && residences.count(cityId); }
    std::set<int> residences;
};

class PlayerCities : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.built);
        // The globals a (player 0) and b (player 1) stay in the script state, and the expressions
        // given to text() rely on them.
        ASSERT_EQ(scripts.doString("a = sl_get_player(0); b = sl_get_player(1)"), 0);
        // Drops calls recorded while the world was built, since the tests compare the whole
        // record.
        parts.record.clear();
    }
    // Wrapping in tostring lets nil and numbers be compared as plain strings; a script that fails
    // gives "error" instead of stopping the test.
    std::string text(const std::string& expression)
    {
        if (scripts.doString("result = tostring(" + expression + ")") != 0) return "error";
        return scripts.getGlobal("result").getString();
    }

    ScriptMgr::ScriptManager scripts;
    // Declared before the world: members are built in order and destroyed in reverse, so the parts
    // are installed for the world's whole life.
    ResidenceParts parts;
    CityWorld world{{{"Alpha", "A", 1000, 0, 0}, {"Beta", "A", 1000, 100, 0}, {"Gamma", "A", 1000, 300, 0}, {"Nest", "Neutral", 500, 900, 0}}};
};

}  // namespace

TEST_F(PlayerCities, CitiesComeAsTheirScriptObjectsKeyedFromZero)
{
    const std::vector<std::string>& names = world.player(0).getCityNames();
    ASSERT_EQ(names.size(), 3u);
    // With x = 290 the distances are 290, 190 and 10, so Gamma wins. No residence is set yet,
    // hence no capital and a position of 0.
    const struct {
        std::string expression;
        std::string expected;
    } cases[] = {
        {"a:get_cities_count()", "3"},
        {"b:get_cities_count()", "0"},
        {"a:get_all_cities()[0]:get_name()", names[0]},
        {"a:get_all_cities()[2]:get_name()", names[2]},
        {"a:get_all_cities()[3]", "nil"},
        {"next(b:get_all_cities())", "nil"},
        {"a:get_nearest_city({x = 290}):get_name()", "Gamma"},
        {"a:get_nearest_city({}):get_name()", "Alpha"},  // missing fields are 0
        {"b:get_nearest_city({x = 1})", "nil"},
        {"a:get_capital()", "nil"},
        {"a:get_capital_pos().x", "0"},
        {"b:get_random_city()", "nil"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.expression), c.expected) << c.expression;
    // Two cities as near: the earlier of the list.
    const bool alphaFirst = std::find(names.begin(), names.end(), "Alpha") < std::find(names.begin(), names.end(), "Beta");
    // x = 50 lies 50 from Alpha (0) and from Beta (100).
    const std::string nearer = alphaFirst ? "Alpha" : "Beta";
    EXPECT_EQ(text("a:get_nearest_city({x = 50}):get_name()"), nearer);

    // The capital is found by its "Residence", so naming Beta here is enough to move it.
    parts.residences = {world.city("Beta").getId()};
    EXPECT_EQ(text("a:get_capital():get_name()"), "Beta");
    EXPECT_EQ(text("a:get_capital_pos().x"), "100");

    std::set<std::string> drawn;
    // If the three cities are equally likely, 40 draws miss one of them less than once in a
    // million runs.
    for (int i = 0; i < 40; ++i) drawn.insert(text("a:get_random_city():get_name()"));
    EXPECT_EQ(drawn, (std::set<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(PlayerCities, CitiesGoToAnotherPlayerAsAScriptsCapture)
{
    const std::vector<std::string> names = world.player(0).getCityNames();
    // An unknown receiver is no script error; the calls simply capture nothing.
    ASSERT_EQ(scripts.doString("a:give_next_city_to_player('Nobody'); a:give_all_cities_to_player('Nobody')"), 0);
    EXPECT_TRUE(parts.record.lines().empty());
    ASSERT_EQ(scripts.doString("a:give_next_city_to_player('B')"), 0);
    std::vector<std::string> expected = {"captureCity " + std::to_string(world.city(names[0]).getId()) + " 1 6"};
    EXPECT_EQ(std::vector<std::string>(parts.record.lines().begin(), parts.record.lines().end()), expected);
    parts.record.clear();
    ASSERT_EQ(scripts.doString("a:give_all_cities_to_player('B')"), 0);
    expected.clear();
    // The first city is expected again, and the captures must come in the order of the player's
    // list.
    for (const std::string& name : names) expected.push_back("captureCity " + std::to_string(world.city(name).getId()) + " 1 6");
    EXPECT_EQ(std::vector<std::string>(parts.record.lines().begin(), parts.record.lines().end()), expected);
    // The capture is recorded only here, so the giver keeps its cities and lives.
    EXPECT_TRUE(world.player(0).isAlive());
    EXPECT_EQ(text("a:give_all_cities_to_player({})"), "error");
}
