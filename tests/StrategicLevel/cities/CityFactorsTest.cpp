// A city's factors: the share clamps, the base incomes, the save form with its keyed fallback and gaps, and the
// record's script objects, also once the record is gone.
#include "CitiesFixture.h"
#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/cities/SCCityFactors.h"
#include "engine/script/ScriptManager.h"
#include "core/io/DataChunk.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

TEST(CCityFactors, SharesAreClampedAndTheBaseIncomesFollowThePopulation)
{
    // The three shares use one table because they clamp alike: 150 is stored as 100 and -5 as 0,
    // while 42.5 stays as given. The NaN row fixes which end a value that compares with nothing
    // falls to: it is stored as 100, so no NaN gets into the incomes through a setter.
    const struct {
        float given, stored;
    } shares[] = {{150, 100}, {100, 100}, {-5, 0}, {0, 0}, {42.5f, 42.5f}, {NAN, 100}};
    for (const auto& s : shares) {
        CCityFactors f;
        f.setLifeQuality(s.given);
        f.setIndustry(s.given);
        f.setEducation(s.given);
        EXPECT_EQ(f.LifeQuality, s.stored) << s.given;
        EXPECT_EQ(f.Industry, s.stored) << s.given;
        EXPECT_EQ(f.Education, s.stored) << s.given;
    }
    CCityFactors f;
    // A default record holds 1000 people and an industry share of 25, so the week's industry is 25
    // * 1000 * 0.0002 = 5. Education uses the smaller rate: 25 * 1000 * 0.00005 = 1.25.
    EXPECT_NEAR(f.getWeekIndustry(), 5.0f, 1e-5f);
    EXPECT_NEAR(f.getWeekEducation(), 1.25f, 1e-5f);
    // The bonus is written straight to its field as a value no default has, so the 100 below can
    // only come from setDefaults.
    f.BonusIndustry = -40;  // only the shares clamp
    f.setDefaults();
    EXPECT_EQ(f.BonusIndustry, 100);
}

// The packed form is one binary attribute: three header bytes, then the saved fields as raw floats
// in the order of their index. Changing that order or the count of fields changes what existing
// bytes mean.
TEST(CCityFactors, StoresFifteenFloatsIn63BytesAndLoadsThemBitForBit)
{
    CCityFactors f;
    // Each slot gets a different value, so two swapped fields would show. Slot 0 holds 0.333 and
    // slot 1 holds -999.75. From slot 1 on they are negative, which also shows that load puts the
    // shares back without the setters' clamp.
    for (int i = 0; i < CCityFactors::kSaved; ++i) f.saved(i) = 1.0f / float(i + 3) - float(i) * 1000.0f;
    f.MinimalDissent = 12;
    const AttrHolder node = AttrHolder::createObject("0");
    f.store(node);
    const Attr::DataChunkPtr bytes = node.getBinaryAttribute("CityFactors", false)->getValue();
    // 3 header bytes and 15 floats of 4 bytes make 63. The middle header byte checked below is
    // 0x3C = 60, the size of the floats alone.
    ASSERT_EQ(bytes->size(), 63);
    EXPECT_EQ(bytes->data()[0], 0x00);
    EXPECT_EQ(bytes->data()[1], 0x3C);
    EXPECT_EQ(bytes->data()[2], 0x00);

    CCityFactors back;
    // This differs from the 12 in the stored record, so a load that copied or reset the field
    // would be noticed.
    back.MinimalDissent = 3;
    LogCapture log;
    ASSERT_TRUE(back.load(node, "Alpha"));
    // The bytes are compared rather than the floats, so the slightest rounding on the way through
    // the node fails the test.
    for (int i = 0; i < CCityFactors::kSaved; ++i) EXPECT_EQ(std::memcmp(&back.saved(i), &f.saved(i), 4), 0) << CCityFactors::savedKey(i);
    EXPECT_EQ(back.MinimalDissent, 3);  // never saved, never loaded
    EXPECT_EQ(log.count("WARNING"), 0u);
}

// Gaps do not fail a load: it returns true, leaves the missing fields alone and logs one warning
// for each. Only the empty holder at the end is refused.
TEST(CCityFactors, AKeyedNodeOrAShortValueLoadsWhatItHoldsAndNamesEachGap)
{
    {
        // The keyed form: the keys present set their fields, the others keep theirs.
        const AttrHolder node = AttrHolder::createObject("3");
        node.getFloatAttribute("Population", true)->setValue(2500.0);
        node.getFloatAttribute("HumanistAgitation", true)->setValue(0.5);
        // An attribute under the right key but of another type counts as missing, so Industry
        // keeps its default 25 and gets a warning of its own.
        node.getStringAttribute("Industry", true)->setValue("lots");  // not a float: a gap
        CCityFactors f;
        LogCapture log;
        ASSERT_TRUE(f.load(node, "Veshka"));
        EXPECT_EQ(f.Population, 2500);
        EXPECT_EQ(f.HumanistAgitation, 0.5f);
        EXPECT_EQ(f.Industry, 25);
        // Of the 15 saved fields only Population and HumanistAgitation were readable, which leaves
        // 15 - 2 = 13 warnings.
        EXPECT_EQ(log.count("WARNING"), 13u);
        EXPECT_TRUE(log.contains("\"Veshka\" has no saved \"Industry\"", "WARNING"));
    }
    {
        // A value holding two fields: those two are read, the thirteen others keep their values.
        const uint8_t head[3] = {0, 8, 0};
        const float two[2] = {777, 5};
        // 11 bytes are the 3 of the header and two floats of 4. The middle header byte is 8 to
        // match, as it is 60 for a full record.
        auto* chunk = new OCC::DataChunk(11);
        std::memcpy(chunk->data(), head, 3);
        std::memcpy(chunk->data() + 3, two, 8);
        const AttrHolder node = AttrHolder::createObject("4");
        node.getBinaryAttribute("CityFactors", true)->setValue(Attr::DataChunkPtr(chunk));
        CCityFactors f;
        LogCapture log;
        ASSERT_TRUE(f.load(node, "Zarin"));
        // The floats carry no keys, so their position alone decides the field: the first is
        // Population, the second DPopulation. LifeQuality, past the end of the value, keeps its
        // default 50.
        EXPECT_EQ(f.Population, 777);
        EXPECT_EQ(f.DPopulation, 5);
        EXPECT_EQ(f.LifeQuality, 50);
        EXPECT_EQ(log.count("WARNING"), 13u);
        EXPECT_TRUE(log.contains("\"Zarin\" has no saved \"LifeQuality\"", "WARNING"));
    }
    CCityFactors f;
    EXPECT_FALSE(f.load(AttrHolder(), "none"));
}

TEST(SCCityFactors, ScriptsReadAndSetTheRecordWithTheSetterClampsAndAnEmptyObjectDoesNothing)
{
    // The script manager is declared first and so destroyed last; the binding and the record go
    // while the Lua state still exists.
    ScriptMgr::ScriptManager scripts;
    SLLiveCityWorld live;
    SCCityFactors binding(live);
    CCityFactors f;
    scripts.getGlobals().setObject("f", binding.createObject(&f));
    // The calls with {} pass a table that belongs to no record and must get a neutral answer
    // instead of an error. The wrong argument type does raise an error, so it runs under pcall to
    // let the chunk finish and return 0.
    ASSERT_EQ(scripts.doString("f:set_epidemic_bonus(250)\n"
                               "f:set_industry_bonus(500)\n"
                               "f:set_population(12000)\n"
                               "f:set_minimal_dissent(7)\n"
                               "t = f:get_table()\n"
                               "low = f.get_population({})\n"
                               "empty = f.get_table({})\n"
                               "ok, message = pcall(f.set_population, f, true)\n"),
              0);
    // Scripts go through clamps where the record has them: 250 becomes 100 and 12000 becomes
    // 10000, while the industry bonus of 500 is kept. Population still being 10000 also shows that
    // the refused set_population(true) changed nothing.
    EXPECT_EQ(f.BonusEpidemic, 100);
    EXPECT_EQ(f.BonusIndustry, 500);
    EXPECT_EQ(f.Population, 10000);
    EXPECT_EQ(f.MinimalDissent, 7);
    const LuaPlus::LuaObject t = scripts.getGlobal("t");
    EXPECT_EQ(t["population"].getNumber(), 10000);
    EXPECT_EQ(t["bonus_industry"].getNumber(), 500);
    EXPECT_EQ(t["humanist_agitation"].getNumber(), 1);
    EXPECT_TRUE(t["bonus_epidemic"].isNil());  // never in the table
    EXPECT_EQ(scripts.getGlobal("low").getNumber(), 0);
    EXPECT_TRUE(scripts.getGlobal("empty").isTable());
    EXPECT_TRUE(scripts.getGlobal("empty")["population"].isNil());
    EXPECT_FALSE(scripts.getGlobal("ok").getBoolean());
    EXPECT_NE(scripts.getGlobal("message").getString().find("bad argument"), std::string::npos);
    ASSERT_EQ(scripts.doString("f:set_defaults()"), 0);
    EXPECT_EQ(f.Population, 1000);
}

TEST(SCCityFactors, AnObjectKeptPastItsCityGetsTheNeutralAnswerFromEveryMethod)
{
    ScriptMgr::ScriptManager scripts;
    SLLiveCityWorld live;
    SCCityFactors binding(live);  // the session's class, which outlives the cities
    CityWorld world({{"Alpha", "A", 1200, 0, 0}});
    ASSERT_EQ(scripts.doString("f = sl_get_city('Alpha'):get_factors()"), 0);
    // Reading 1200 first proves that the object was bound to a living record; otherwise the zeros
    // below would prove nothing.
    ASSERT_EQ(scripts.doString("before = f:get_population()"), 0);
    ASSERT_EQ(scripts.getGlobal("before").getNumber(), 1200);
    // Only the cities go here. The Lua state and the binding stay, so f is still a callable object
    // whose record no longer exists.
    world.cities.reset();

    const struct {
        const char* call;
        const char* answer;
    } cases[] = {
        {"f:set_defaults()", "nil"},
        {"next(f:get_table()) == nil", "true"},
        {"f:set_life_quality_bonus(5)", "nil"},
        {"f:get_life_quality_bonus()", "0"},
        {"f:set_industry_bonus(5)", "nil"},
        {"f:get_industry_bonus()", "0"},
        {"f:set_education_bonus(5)", "nil"},
        {"f:get_education_bonus()", "0"},
        {"f:set_production_speed(5)", "nil"},
        {"f:get_production_speed()", "0"},
        {"f:set_epidemic_bonus(5)", "nil"},
        {"f:get_epidemic_bonus()", "0"},
        {"f:set_population(5)", "nil"},
        {"f:get_population()", "0"},
        {"f:set_dpopulation(5)", "nil"},
        {"f:get_dpopulation()", "0"},
        {"f:get_production_dissent()", "0"},
        {"f:set_production_dissent(5)", "nil"},
        {"f:get_humanist_agitation()", "0"},
        {"f:set_humanist_agitation(5)", "nil"},
        {"f:get_main_person_defence()", "0"},
        {"f:set_main_person_defence(5)", "nil"},
        {"f:set_minimal_dissent(5)", "nil"},
        // The arguments are still checked first.
        {"f:set_population(true)", "bad argument"},
    };
    // One row for each bound method, plus the extra row with the bad argument. A method added to
    // the binding without a row here fails this count.
    ASSERT_EQ(std::size(cases), binding.getMethodNames().size() + 1);
    for (const auto& c : cases) {
        // The call is wrapped in a function so that a setter returning nothing leaves result as
        // nil, which tostring turns into "nil". A raised error becomes "error ..." and so matches
        // none of the neutral answers.
        ASSERT_EQ(scripts.doString((std::string("ok, result = pcall(function() return ") + c.call + " end)\n"
                                    "answer = ok and tostring(result) or ('error ' .. tostring(result))")
                                       .c_str()),
                  0);
        const std::string answer = scripts.getGlobal("answer").getString();
        if (std::string(c.answer) == "bad argument")
            EXPECT_NE(answer.find("bad argument"), std::string::npos) << c.call << " gave " << answer;
        else
            EXPECT_EQ(answer, c.answer) << c.call;
    }
}

TEST(SCCityFactors, AnObjectKeptPastItsRecordNeverReachesARecordLaterMadeInItsPlace)
{
    ScriptMgr::ScriptManager scripts;
    SLLiveCityWorld live;
    SCCityFactors binding(live);
    // The optional keeps its value inside itself, so a reset followed by an emplace builds the
    // second record at the address of the first.
    std::optional<CCityFactors> record;
    record.emplace();
    scripts.getGlobals().setObject("old", binding.createObject(&*record));
    // The binding is told before the record is destroyed, while the address still means this
    // record. Without this step the old object could be taken for the new record, as both have the
    // same address.
    binding.forget(&*record);
    record.reset();
    record.emplace();  // the same storage, so the same address
    record->Population = 4321;
    scripts.getGlobals().setObject("new", binding.createObject(&*record));
    // The write through the old object comes first: if it reached the new record, fresh would read
    // 5 instead of 4321.
    ASSERT_EQ(scripts.doString("old:set_population(5)\n"
                               "stale = old:get_population()\n"
                               "fresh = new:get_population()\n"),
              0);
    EXPECT_EQ(scripts.getGlobal("stale").getNumber(), 0);
    EXPECT_EQ(scripts.getGlobal("fresh").getNumber(), 4321);
    EXPECT_EQ(record->Population, 4321);
}

// A saved factor that is no finite number fails the record (its city, and so the save, is refused), in either form.
TEST(CCityFactors, AFactorThatIsNoNumberFailsTheLoad)
{
    // NaN and both infinities, since a check for NaN alone would let the infinite values through.
    const float bad[] = {std::nanf(""), HUGE_VALF, -HUGE_VALF};
    // The first and the last saved field, so a check that misses either end of the range is
    // caught.
    for (int field : {0, CCityFactors::kSaved - 1})
        for (const float value : bad) {
            SCOPED_TRACE(std::string(CCityFactors::savedKey(field)) + " " + std::to_string(value));
            CCityFactors f;
            // The value is written through saved, past the setters, because a share's setter would
            // turn the NaN into 100 before it could be stored.
            f.saved(field) = value;
            const AttrHolder packed = AttrHolder::createObject("0");
            f.store(packed);
            LogCapture log;
            CCityFactors back;
            EXPECT_FALSE(back.load(packed, "Alpha"));
            const AttrHolder keyed = AttrHolder::createObject("1");
            // Widening to double keeps a NaN a NaN and an infinity infinite, so the keyed form
            // carries the same bad value as the packed one.
            keyed.getFloatAttribute(CCityFactors::savedKey(field), true)->setValue(double(value));
            EXPECT_FALSE(back.load(keyed, "Alpha"));
            EXPECT_TRUE(log.contains("is no number", "WARNING")) << log.text();
        }
}
