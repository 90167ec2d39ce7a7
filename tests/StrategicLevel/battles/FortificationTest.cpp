// A city's fortification: building by a general, losing the builder, reloading strikes, and its saved record.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/ShapePicture.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "core/attr/OIPAttribute.h"
#include "core/io/DataChunk.h"
#include "core/io/Storeable.h"
#include "render/objects/PolylineRenderObject.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "world/decals/GroundRings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The reload time refuses values of 0 and below from files and the console; a configuration that
// never names it leaves its default of 0, which the test sets and puts back directly.
struct ReloadDays {
    explicit ReloadDays(float days) : old(slcvars::ai_slFortArtStrikeReloadDays->value.f[0])
    {
        slcvars::ai_slFortArtStrikeReloadDays->value.f[0] = days;
    }
    ~ReloadDays() { slcvars::ai_slFortArtStrikeReloadDays->value.f[0] = old; }
    float old;
};

const char* const kCities =
    "<object name=\"StrategicCitiesStartParams\">"
    "<object name=\"Alby\"><string name=\"ZoneId\" value=\"ZoneAlby\"/><boolean name=\"Fortification\" value=\"true\"/></object>"
    "<object name=\"Brim\"><string name=\"ZoneId\" value=\"ZoneBrim\"/></object></object>";

const OIP::IAttribute* cities(const ParamsTree& t) { return t.root()->findChild("StrategicCitiesStartParams"); }

}  // namespace

TEST(Fortification, BuildingDaysAndTheBuilder)
{
    StrategicCVars_Register();
    CVarOverride max("ai_slFortStrikeMax", "3");
    const struct {
        const char* name;
        int level;
        int days;  // days the building takes
    } table[] = {{"a young general", 0, 35}, {"a seasoned general", 5, 25}, {"a general beyond level 17 still needs a day", 20, 1}};
    ParamsTree params(kCities);
    for (const auto& row : table) {
        SLFortification fort(1, cities(params)->findChild("Brim"), Vector3(5, 0, 5));
        EXPECT_EQ(fort.BuildingTimer, -1) << row.name << ": none at the start";
        EXPECT_FALSE(fort.isVisible());
        fort.beginBuilding(7, row.level);
        EXPECT_EQ(fort.BuildingTimer, row.days) << row.name;
        for (int day = 1; day < row.days; ++day) ASSERT_FALSE(fort.dailyUpdate(0, true, 0)) << row.name << " day " << day;
        EXPECT_TRUE(fort.dailyUpdate(0, true, 0)) << row.name << ": built on the last day";
        EXPECT_EQ(fort.BuildingTimer, 0);
        EXPECT_TRUE(fort.isVisible());
        EXPECT_FLOAT_EQ(fort.getBuildProgress(), 100.0f);
    }

    const struct {
        const char* name;
        bool present;
        int builderOwner;
    } losses[] = {{"the builder is gone", false, 0}, {"the builder changed sides", true, 1}};
    for (const auto& row : losses) {
        SLFortification fort(1, cities(params)->findChild("Brim"), Vector3(5, 0, 5));
        fort.beginBuilding(7, 0);
        fort.dailyUpdate(0, true, 0);
        EXPECT_FALSE(fort.dailyUpdate(0, row.present, row.builderOwner)) << row.name;
        EXPECT_EQ(fort.BuildingTimer, -1) << row.name;
        EXPECT_EQ(fort.BuilderId, -1) << row.name;
        EXPECT_FLOAT_EQ(fort.getBuildProgress(), 0.0f) << row.name;
    }
}

TEST(Fortification, StrikesReloadOnlyWithAReloadTime)
{
    StrategicCVars_Register();
    CVarOverride max("ai_slFortStrikeMax", "3");
    ParamsTree params(kCities);
    const struct {
        float days;
        float after4;
    } table[] = {{2.0f, 2.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const auto& row : table) {
        ReloadDays reload(row.days);
        SLFortification fort(0, cities(params)->findChild("Alby"), Vector3(0, 0, 0));
        EXPECT_FLOAT_EQ(fort.getStrength(), 3.0f) << "a fortification of the start is full";
        fort.setStrength(0.0f);
        for (int day = 0; day < 4; ++day) fort.dailyUpdate(0, false, -1);
        EXPECT_FLOAT_EQ(fort.getStrength(), row.after4) << "reload days " << row.days;
        fort.setStrength(99.0f);
        EXPECT_FLOAT_EQ(fort.getStrength(), 3.0f);
    }
}

TEST(Fortification, TheSavedRecord)
{
    StrategicCVars_Register();
    ParamsTree params(kCities);
    SLFortification fort(1, cities(params)->findChild("Brim"), Vector3(0, 0, 0));
    fort.beginBuilding(9, 2);
    fort.IsGuardModeOn = false;
    fort.PictNum = 7;
    fort.Flags = 4;
    const AttrHolder city = AttrHolder::createObject("City");
    fort.store(city);
    const AttrHolder node = city.getObjectAttribute("SLFortification", false);
    ASSERT_TRUE(node);
    const Attr::DataChunkPtr bytes = node.getBinaryAttribute("SLFortification", false)->getValue();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 24) << "three bytes of head and 21 of data";

    SLFortification back(1, cities(params)->findChild("Brim"), Vector3(0, 0, 0));
    ASSERT_TRUE(back.load(city));
    EXPECT_EQ(back.BuilderId, 9);
    EXPECT_EQ(back.BuildingTimer, 31);
    EXPECT_EQ(back.BuildingTimeMax, 31);
    EXPECT_EQ(back.PictNum, 7);
    EXPECT_FALSE(back.IsGuardModeOn);
    EXPECT_EQ(back.Flags, 4u);

    // The named form of older saves.
    const AttrHolder named = AttrHolder::createObject("City");
    const AttrHolder f = named.getObjectAttribute("SLFortification", true);
    f.getIntAttribute("BuildingTimer", true)->setValue(0);
    f.getFloatAttribute("ArtStrikesCount", true)->setValue(2.5f);
    f.getBoolAttribute("IsVisible", true)->setValue(true);
    SLFortification old(1, cities(params)->findChild("Brim"), Vector3(0, 0, 0));
    ASSERT_TRUE(old.load(named));
    EXPECT_EQ(old.BuildingTimer, 0);
    EXPECT_FLOAT_EQ(old.getStrength(), 2.5f);
    EXPECT_TRUE(old.isVisible());

    // A record cut short: what it holds is read, the rest stays and the damage is named.
    NetDataChunk chunk;
    const int builder = 4, timer = 12;
    uint8_t* at = chunk.write(chunk.begin(), &builder, 4);
    at = chunk.write(at, &timer, 4);
    chunk.length = uint16_t(at - chunk.begin());
    auto* shortBytes = new OCC::DataChunk(int(chunk.getStoredSize()));
    chunk.store(shortBytes->data());
    const AttrHolder cut = AttrHolder::createObject("City");
    cut.getObjectAttribute("SLFortification", true).getBinaryAttribute("SLFortification", true)->setValue(Attr::DataChunkPtr(shortBytes));
    SLFortification partial(1, cities(params)->findChild("Brim"), Vector3(0, 0, 0));
    const int picture = partial.PictNum;
    LogCapture log;
    ASSERT_TRUE(partial.load(cut));
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_EQ(partial.BuilderId, 4);
    EXPECT_EQ(partial.BuildingTimer, 12);
    EXPECT_EQ(partial.BuildingTimeMax, -1);
    EXPECT_EQ(partial.PictNum, picture);
    EXPECT_FALSE(SLFortification(1, nullptr, Vector3(0, 0, 0)).load(AttrHolder::createObject("Empty")));
}

TEST(Fortification, TheManagerPlacesFortificationsAndAnswersThePersons)
{
    StrategicCVars_Register();
    ParamsTree params(kCities);
    std::vector<slfiles::MapObject> objects(1);
    objects[0].type = slfiles::MapObject::Fortification;
    objects[0].name = "FORT_OF_ZONE_Brim";
    objects[0].position = Vector3(40, 0, 2);
    SLFortificationManager forts(cities(params), objects);
    EXPECT_EQ(&SLFortificationsFace::get(), &forts);
    EXPECT_TRUE(forts.isBuilt(0));
    EXPECT_FALSE(forts.isBuilt(1));
    EXPECT_EQ(forts.getDaysLeft(1), -1);
    EXPECT_FLOAT_EQ(forts.getPos(1).x, 40.0f);
    EXPECT_FALSE(forts.hasFortification(2));
    forts.startBuilding(1, 3);  // nobody of that id is a general
    EXPECT_EQ(forts.getDaysLeft(1), -1);
}

TEST(Fortification, AFortifiedCityWhoseSaveLacksItsFortificationLogsAnErrorAndKeepsItsStart)
{
    StrategicCVars_Register();
    ParamsTree params(kCities);
    SLFortificationManager forts(cities(params), {});
    const AttrHolder saved = AttrHolder::createObject("City");
    LogCapture log;
    forts.load(0, saved);
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    EXPECT_TRUE(log.contains("SLCity::load() : SLFortification loading failed!!!", "ERROR")) << log.text();
    EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
    EXPECT_TRUE(forts.isBuilt(0));
    // A city without a fortification loads none and has nothing to report.
    log.clear();
    ASSERT_FALSE(forts.hasFortification(2));
    forts.load(2, saved);
    EXPECT_EQ(log.total(), 0u) << log.text();
}

TEST(Fortification, EachFortificationHasAMapTokenShownWhileItStands)
{
    StrategicCVars_Register();
    CVarOverride radius{"ai_slCityFishRad", "25"};
    ParamsTree params(kCities);
    std::vector<slfiles::MapObject> objects(1);
    objects[0].type = slfiles::MapObject::Fortification;
    objects[0].name = "FORT_OF_ZONE_Brim";
    objects[0].position = Vector3(40, 0, 2);
    SLFishManager tokens;
    int slots[2] = {-1, -1};
    {
        SLFortificationManager forts(cities(params), objects);
        EXPECT_EQ(forts.getTokenSlot(0), -1);  // none before the token table is there
        forts.makeTokens(tokens);
        forts.makeTokens(tokens);  // a second call makes no second token
        EXPECT_EQ(tokens.getTokens().size(), 2u);
        for (int city : {0, 1}) slots[city] = forts.getTokenSlot(city);
        ASSERT_NE(tokens.getFish(slots[0]), nullptr);
        ASSERT_NE(tokens.getFish(slots[1]), nullptr);
        EXPECT_NE(slots[0], slots[1]);
        const SLFish& built = *tokens.getFish(slots[0]);
        const SLFish& site = *tokens.getFish(slots[1]);
        EXPECT_FLOAT_EQ(site.getRadius(), 25.0f);
        EXPECT_EQ(site.getPosition(), Vector3(40, 0, 2));
        // Alby starts fortified, Brim's site is empty: only the first is shown, until Brim's is built.
        EXPECT_TRUE(built.isVisible());
        EXPECT_FALSE(site.isVisible());
        forts.completeFortification(1);
        EXPECT_TRUE(site.isVisible());
        forts.setFortificationVisible(1, false);
        EXPECT_FALSE(site.isVisible());
        EXPECT_FALSE(forts.isVisible(1));

        // A load gives the token the saved state.
        const AttrHolder node = AttrHolder::createObject("City");
        forts.get(0)->setVisible(false);
        forts.get(0)->store(node);
        forts.get(0)->setVisible(true);
        ASSERT_TRUE(forts.get(0)->load(node));
        EXPECT_FALSE(built.isVisible());
    }
    // The manager takes its tokens with it.
    EXPECT_EQ(tokens.getFish(slots[0]), nullptr);
    EXPECT_EQ(tokens.getFish(slots[1]), nullptr);
}

TEST(Fortification, ATokenWithoutAConfiguredRadiusReachesAsFarAsTheSelectionDoes)
{
    StrategicCVars_Register();
    CVarOverride radius{"ai_slCityFishRad", "0"};
    ParamsTree params(kCities);
    LogCapture log;  // the token table tells once that a city token of radius 0 could not be picked
    SLFishManager tokens;
    SLFortificationManager forts(cities(params), {});
    forts.makeTokens(tokens);
    EXPECT_FLOAT_EQ(tokens.getFish(forts.getTokenSlot(1))->getRadius(), 40.0f);
}

TEST(Fortification, TheTokenUnderTheMouseIsLitAndPutOutAgain)
{
    StrategicCVars_Register();
    ParamsTree params(kCities);
    SLFishManager tokens;
    SLFortificationManager forts(cities(params), {});
    forts.makeTokens(tokens);
    // The square the running map gives the token, in the works' colour.
    const std::vector<Vector3> outline = {{-10, 8, -10}, {10, 8, -10}, {10, 8, 10}, {-10, 8, 10}};
    auto* square = new CPolyLineRenderObject(nullptr, &outline);
    const uint32_t plain = 0xFFE0D0A0u;
    square->setOutlineColour(plain);
    tokens.getFish(forts.getTokenSlot(0))->attachModel(square, nullptr);
    forts.setHighlighted(0, true);
    EXPECT_NE(square->getOutlineColour(), plain);
    forts.setHighlighted(0, false);
    EXPECT_EQ(square->getOutlineColour(), plain);
    // A city without a fortification or a token without a model lights nothing.
    forts.setHighlighted(1, true);
    forts.setHighlighted(7, true);
}

TEST(Fortification, ATokensSquareIsFilledInsideARimOnAllFourSides)
{
    rendertest::RendererOnDevice r(32, 32);
    ASSERT_TRUE(r);
    ASSERT_NE(rend::ImmediateDevice::current(), nullptr);
    std::unique_ptr<CPolyLineRenderObject> square(SLFortificationManager::makeTokenSquare(nullptr, 10.0f));
    // Half side 12.8 px: the fill covers about 650 px, the rim is about 100 px long.
    const shapetest::ShapePicture picture = shapetest::drawnFromAbove(r, *square);
    EXPECT_EQ(picture.centre, square->getFillColour());
    EXPECT_GE(picture.fill, 500);
    // Drawn in pairs the corners give two opposite sides only, about half that length.
    EXPECT_GE(picture.rim, 80);
}

// The works draw the owner's persons into their battles as far as their battle ring reaches: the configured
// radius, kept within the smallest and largest radius of the ring's look; without a look no ring is drawn and the
// configured radius holds alone. The ring shows while the fortification is selected.
TEST(Fortification, TheBattleRingReachesAsFarAsTheConfigurationAndItsLookAllowAndShowsWhileSelected)
{
    StrategicCVars_Register();
    struct Case {
        const char* configured;
        const char* largest;  ///< the look's largest radius; null: no look
        float reach;
    };
    const Case cases[] = {{"500", nullptr, 500.0f}, {"500", "1000", 500.0f}, {"300", "1000", 300.0f}, {"500", "250", 250.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " / " + (c.largest ? c.largest : "no look"));
        CVarOverride radius{"ai_slFortBattleRad", c.configured};
        const std::string look = c.largest ? std::string("<object name=\"Radiuses\"><object name=\"Fortification\"><string name=\"TextureName\" "
                                                         "value=\"st_radius_fortification.tga\"/><integer name=\"MinRadius\" value=\"40\"/>"
                                                         "<integer name=\"MaxRadius\" value=\"") +
                                                 c.largest + "\"/></object></object>"
                                           : std::string();
        ParamsTree params(std::string(kCities) + look);
        LogCapture log;  // no texture container here for the ring's picture
        SLFortificationManager forts(cities(params), {}, params.root());
        SLFortification& fort = *forts.get(0);
        const OIP::IAttribute* radiuses = params.root()->findChild("Radiuses");
        fort.makeRings(nullptr, radiuses ? radiuses->findChild("Fortification") : nullptr);
        EXPECT_FLOAT_EQ(fort.getBattleRadius(), c.reach);
        ASSERT_EQ(fort.getRings() != nullptr, c.largest != nullptr);
        forts.setSelected(0, true);
        EXPECT_TRUE(fort.Flags & 4u);
        if (c.largest) {
            ASSERT_EQ(fort.getRings()->ringCount(), 1u);
            EXPECT_TRUE(fort.getRings()->getRing(0)->isVisible());
        }
        forts.setSelected(0, false);
        EXPECT_FALSE(fort.Flags & 4u);
        if (c.largest) EXPECT_FALSE(fort.getRings()->getRing(0)->isVisible());
    }
}

// The battles that hold the works count their uses; the removal ends every use whatever holds them, takes the map
// token and lets the holder go, while the works and their place stay readable (and a battle ending later lets go of
// nothing more).
TEST(Fortification, TheUsesOfTheWorksAreCountedAndTheRemovalEndsThemAndTakesTheToken)
{
    StrategicCVars_Register();
    ParamsTree params(kCities);
    SLFishManager tokens;
    std::vector<slfiles::MapObject> objects(1);
    objects[0].type = slfiles::MapObject::Fortification;
    objects[0].name = "FORT_OF_ZONE_Alby";
    objects[0].position = Vector3(120, 0, 80);
    SLFortificationManager forts(cities(params), objects);
    forts.makeTokens(tokens);
    SLFortification& fort = *forts.get(0);
    const int slot = fort.getTokenSlot();
    ASSERT_NE(tokens.getFish(slot), nullptr);
    EXPECT_FALSE(fort.isInUse());
    fort.use(7);
    fort.use(9);
    fort.release();
    EXPECT_TRUE(fort.isInUse());
    EXPECT_EQ(fort.UseCount, 1);
    EXPECT_EQ(fort.HolderId, 9);
    fort.remove();
    EXPECT_FALSE(fort.isInUse());
    EXPECT_EQ(fort.HolderId, -1);
    EXPECT_EQ(tokens.getFish(slot), nullptr) << "the map token stayed";
    EXPECT_EQ(fort.getTokenSlot(), -1);
    EXPECT_TRUE(fort.getPos() == Vector3(120, 0, 80));
    EXPECT_EQ(fort.BuildingTimer, 0) << "the works themselves went";
    fort.release();
    EXPECT_EQ(fort.UseCount, 0);
    fort.use(3);
    fort.release();
    EXPECT_FALSE(fort.isInUse());
    EXPECT_EQ(fort.HolderId, -1);
}
