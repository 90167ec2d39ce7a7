// A strategic campaign started headless: the shipped campaign, a made one, and every damaged or missing file refused.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "StrategicMapMaker.h"
#include "app/GameParams.h"
#include "core/config/CVar.h"
#include "support/CVarOverride.h"
#include "platform/Files.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

/// Steps the level through whole days (two steps a day).
void runDays(CStrategicLevel& level, int days)
{
    // The short day holds only inside this function; the previous length returns when it ends.
    CVarOverride dayLength("sl_secondsPerDay", "1");
    // At one second a day, runDays(level, 10) makes 20 updates of 0.5.
    for (int i = 0; i < days * 2; ++i) level.update(0.5f);
}

/// Nothing of a session is left installed.
void expectNothingLeft()
{
    // The managers are asked for a null instance. The two faces return references, which cannot be
    // null, so they are checked for answering with zero cities and players once the session is
    // gone.
    EXPECT_EQ(CStrategicMap::getInstance(), nullptr);
    EXPECT_EQ(SLPlayersManager::getInstance(), nullptr);
    EXPECT_EQ(SLFastPathFinder::getInstance(), nullptr);
    EXPECT_EQ(SLFishManager::getInstance(), nullptr);
    EXPECT_EQ(SLCityFace::get().getCityCount(), 0);
    EXPECT_EQ(SLPlayersFace::get().getPlayerCount(), 0);
}

}  // namespace

TEST(StrategicSession, TheLocalPlayersWarDeclarationSoundsItsHornAndTheWarMessagePlaysTheFirstWarVideoOnce)
{
    CheckoutGameRoot root("strategic_war");
    LoadGameParams("data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    LogCapture log;
    std::string why;
    StrategicCVars_Register();
    CVarOverride videos("d_playVideoOnWar", "true");
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(level, nullptr) << why;
    // With no real shell installed, the face in place is a null shell that records its calls; the
    // horn is looked for in that record.
    auto* shell = dynamic_cast<SLNullShell*>(&SLShellFace::get());
    ASSERT_NE(shell, nullptr);
    const SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int me = players.getMyPlayerId();
    // Some player other than the local one: 1 when the local player is 0, otherwise 0.
    const int other = me == 0 ? 1 : 0;
    CRelationsManager& relations = *CRelationsManager::getInstance();
    // Both directions start neutral, so each declaration below is a real change of relation.
    relations.setMutualRelationType(me, other, SLRelationsFace::Neutral, 0);
    // Drops what the start of the campaign and the reset to neutral recorded, so the counts cover
    // the declarations alone.
    shell->record.clear();
    relations.setRelationType(other, me, SLRelationsFace::Opponents, 0);  // declared on the local player: silence
    EXPECT_FALSE(shell->record.has("playGuiSound DeclareWar"));
    // The other side is already hostile, but the local player's own direction is still neutral.
    // The horn must follow that direction's change.
    relations.setRelationType(me, other, SLRelationsFace::Opponents, 0);
    const auto& lines = shell->record.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "playGuiSound DeclareWar"), 1);
    relations.setRelationType(me, other, SLRelationsFace::Opponents, 0);  // at war already: no second horn
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "playGuiSound DeclareWar"), 1);

    // The flag allows the video once. The first request returns the play command and uses the
    // permission up; the second gets an empty command.
    level->addFlag(CStrategicLevel::FLAG_FIRST_WAR_VIDEO);
    EXPECT_EQ(SLDiplomacyGuiFace::get().getWarStartVideoCommand(), "SL:play_video('InGameVideo.FirstWarStart')");
    EXPECT_EQ(SLDiplomacyGuiFace::get().getWarStartVideoCommand(), "");
}

TEST(StrategicSession, TheShippedCampaignStartsRunsItsDaysSavesAndStopsWithoutAnError)
{
    CheckoutGameRoot root("strategic_game");
    LoadGameParams("data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    LogCapture log;
    std::string why;
    StrategicCVars_Register();
    CVarOverride cityRadius("ai_slCityFishRad", "60");  // as the shipped configuration has it
    CVarOverride scienceSlots("ai_slScienceAgeTechAmount", "6");
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(level, nullptr) << why;
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    EXPECT_EQ(players.getPlayerCount(), 6);
    ASSERT_NE(level->getMyPlayer(), nullptr);  // named before the first frame
    EXPECT_EQ(level->getMyPlayerNation(), "Alvenia");
    EXPECT_EQ(level->getCurrentDate().toSaveText(), "1910 5 1 0 0 0 0 0");

    // The map: every city stands in its own zone, every port can be sailed to from another.
    const SLCityFace& cities = SLCityFace::get();
    // Fatal, because the loops below take the city ids to be 0 to 19.
    ASSERT_EQ(cities.getCityCount(), 20);
    const CStrategicMap& map = *CStrategicMap::getInstance();
    int ports = 0, sailed = 0;
    for (int id = 0; id < cities.getCityCount(); ++id) {
        // Looks the city's position up in the zone map and expects its own id back, which ties the
        // city list, the map objects and the zones together.
        EXPECT_EQ(map.getZoneMap().getCityId(cities.getCityPos(id)), id) << cities.getCityName(id);
        EXPECT_GE(cities.getCityOwner(id), 0) << cities.getCityName(id);
        if (!cities.isCityPort(id)) continue;
        ++ports;
        // Looks for one reachable partner per port. Setting `other` to the city count ends the
        // loop at the first path found, so `sailed` rises at most once per port and can be
        // compared with `ports`.
        for (int other = 0; other < cities.getCityCount(); ++other)
            if (map.getSeaPath(id, other)) ++sailed, other = cities.getCityCount();
    }
    EXPECT_GE(ports, 4);
    EXPECT_EQ(sailed, ports);
    // Four nations, each reachable from the local player's first city over land and sea.
    SLFastPathFinder& routes = *SLFastPathFinder::getInstance();
    for (int id = 0; id < cities.getCityCount(); ++id)
        EXPECT_TRUE(routes.findCityPath(cities.getCityIdByName("Alvmark"), id, nullptr, SLFastPathFinder::All)) << cities.getCityName(id);
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    // Each player holds the cities it owns; each city has its token where it stands, found by a ray from above.
    ASSERT_EQ(session->getCityTokens().size(), 20u);
    for (int id = 0; id < cities.getCityCount(); ++id) {
        // Ownership is held on two sides, as the city's owner and in the player's list of names;
        // both must agree.
        const std::vector<std::string>& owned = players.getPlayer(cities.getCityOwner(id))->getCityNames();
        EXPECT_NE(std::find(owned.begin(), owned.end(), cities.getCityName(id)), owned.end()) << cities.getCityName(id);
        // The token list is indexed by city id.
        const SLFish* token = session->getTokens()->getFish(session->getCityTokens()[size_t(id)]);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->getPosition(), cities.getCityPos(id));
        // The ray starts 5000 up and half a radius off the centre, so the pick has to respect the
        // token's extent. It must also return this very token and not a neighbour's that overlaps
        // it.
        const Vector3 above = cities.getCityPos(id) + Vector3(token->getRadius() * 0.5f, 5000, 0);
        EXPECT_EQ(session->getTokens()->pick(CRay(above, Vector3(0, -1, 0))), token) << cities.getCityName(id);
    }
    // The persons marked to start serve their nations from their first cities, on their own land.
    int serving = 0;
    for (const SLPerson* person : session->getPersons()->getPersons()) {
        // Persons not marked to start are in the list too, but have no place on the map to check.
        if (!person->isInGame()) continue;
        ++serving;
        EXPECT_EQ(person->getPlayer()->getNationKey(), person->getNation()) << person->getKey();
        EXPECT_EQ(map.getPlayerOfTerritory(person->getPos()), person->getPlayer()) << person->getKey();
        EXPECT_NE(person->getFish(), nullptr);
    }
    // The exact number also keeps the loop from passing with nobody in the game.
    EXPECT_EQ(serving, 8);
    // The first start must leave the sea routes on disk, since the second start below is meant to
    // read them.
    EXPECT_TRUE(fs::exists(session->getSeaPathCacheFile()));
    // rfind with position 0 tests only the beginning of the name; what follows the underscore is
    // left open.
    EXPECT_EQ(session->getSeaPathCacheFile().rfind("cache/StrategicMap/Northmark/SeaPathTable_", 0), 0u);
    // The nations start in the relations of the campaign's tables, measured by the world policy.
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    const int carsland = players.getPlayerIdByName("Carsland"), dravenna = players.getPlayerIdByName("Dravenna");
    CRelationsManager& relations = *session->getRelations();
    // Relations are kept per direction, so the alliance is read from both sides.
    EXPECT_EQ(relations.getRelationType(alvenia, carsland), SLRelationsFace::Allies);
    EXPECT_EQ(relations.getRelationType(carsland, alvenia), SLRelationsFace::Allies);
    EXPECT_EQ(relations.getRelationType(alvenia, borovia), SLRelationsFace::Neutral);
    EXPECT_FLOAT_EQ(relations.getRelation(borovia, alvenia)->Value, -25);
    ASSERT_NE(session->getWorldPolicy()->getPlayerInfo(alvenia), nullptr);
    EXPECT_GT(session->getWorldPolicy()->getPlayerInfo(alvenia)->rating, 0);
    // Borovia goes to war with Dravenna, Carsland trades with Dravenna: the save keeps both.
    session->getDiplomacy()->getDiplomacy(borovia)->signPact(dravenna, SLRelationsFace::Opponents, {}, {});
    // The trade agreement is read back from Carsland's side after the load, the war from
    // Dravenna's, opposite to the side that signed it.
    session->getDiplomacy()->getDiplomacy(carsland)->signTradeAgreement(dravenna, true);
    // Every nation knows the shipped technologies; the local one researches the first, which the save keeps.
    SLScience& science = *session->getSciences()->getScience(alvenia);
    EXPECT_EQ(science.getTechCount(), 24);
    EXPECT_EQ(session->getSciences()->getScience(dravenna)->getTechCount(), 24);
    EXPECT_EQ(science.getKeyTech()->name, "Tech_SteamEngine");
    ASSERT_EQ(science.addToResearch("Tech_Metallurgy", 0, true, false), SLScience::kStarted);

    // Ten days: each player had each day once, and the cities grew and paid day by day.
    const SLCity& alvmark = *SLCityManager::getInstance()->getCity("Alvmark");
    // Ten days are 20 updates and take the day number from 1 to 11.
    runDays(*level, 10);
    EXPECT_EQ(level->getDayNumber(), 11);
    // 4200 + 10 * 0.12 gives 4201.2. A day left out or counted twice would shift the result by
    // 0.12, well outside the tolerance of 0.01.
    EXPECT_NEAR(alvmark.getFactors().Population, 4200.0f + 10 * 0.12f, 0.01f);
    EXPECT_EQ(alvmark.getFactors().StateSeparatism, 4);
    // An update of 0.0f passes no time, so the date stays put while each player still gets a turn
    // to finish its daily work.
    for (int id = 0; id < players.getPlayerCount(); ++id) level->update(0.0f);  // the last day's rotation ends
    // Round brackets make six entries of 11, one for each player; curly ones would make the two
    // entries 6 and 11.
    EXPECT_EQ(players.getLastDailyUpdates(), std::vector<int>(6, 11));
    // Set after the days have run, so its 30 days are untouched when the game is saved.
    players.getPlayer(1)->addTimer("truce", 30, "", LuaPlus::LuaObject());

    // Researched on each of its player's days since, and not done.
    const float researchedDays = science.getTech("Tech_Metallurgy")->CurrentTime;
    // The exact value depends on when the player's turns fell, so only its range is checked here.
    // The number is kept as a copy to compare with the loaded game.
    EXPECT_GT(researchedDays, 0.0f);
    EXPECT_LT(researchedDays, 21.0f);

    // The second save below uses the same root name, because the texts of both trees are compared
    // whole.
    const AttrHolder save = AttrHolder::createObject("BrenmoorSave");
    ASSERT_TRUE(level->saveGame(save));
    // From here on the references into the first session (players, relations, science, alvmark)
    // are dead. Only copies are used further down: the player ids, researchedDays and the save
    // tree.
    level.reset();
    expectNothingLeft();

    // A fresh session of the same campaign (its sea routes read from the cache) takes the save and
    // writes the same tree again.
    std::unique_ptr<CStrategicLevel> again = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(again, nullptr) << why;
    auto* loaded = dynamic_cast<StrategicSession*>(again->getHost());
    ASSERT_NE(loaded, nullptr);
    // The fresh session stands at day 1, so the 11 after the load can only come from the save.
    EXPECT_EQ(again->getDayNumber(), 1);
    ASSERT_TRUE(loaded->load(save));
    EXPECT_EQ(again->getDayNumber(), 11);
    ASSERT_NE(SLPlayersManager::getInstance()->getPlayer(1)->getTimer("truce"), nullptr);
    EXPECT_EQ(loaded->getRelations()->getRelationType(dravenna, borovia), SLRelationsFace::Opponents);
    EXPECT_TRUE(loaded->getDiplomacy()->getDiplomacy(carsland)->isTradeAgreementActive(dravenna));
    const SLTech& researched = *loaded->getSciences()->getScience(alvenia)->getTech("Tech_Metallurgy");
    EXPECT_EQ(researched.Status, SLTech::kInResearch);
    EXPECT_FLOAT_EQ(researched.CurrentTime, researchedDays);
    const AttrHolder reread = AttrHolder::createObject("BrenmoorSave");
    ASSERT_TRUE(again->saveGame(reread));
    // Saving what was loaded must give the same text. A value that is lost, defaulted or reordered
    // on the way shows up here without a check of its own.
    EXPECT_EQ(reread.asAttribute()->getText(), save.asAttribute()->getText());
    // The game goes on from the save as it would have.
    runDays(*again, 1);
    EXPECT_EQ(again->getDayNumber(), 12);
    again.reset();
    expectNothingLeft();
    // Lists the text of each error from both sessions, which the bare count below would not show.
    for (const auto& e : log.entries()) {
        if (e.level == "ERROR") ADD_FAILURE() << e.text;
    }
    EXPECT_EQ(log.count("ERROR"), 0u);
    UnloadGameParams();
}

namespace {

// A small made map with two cities each for Red and Blue. The x values are positive and the second
// coordinates negative, all within the plan's size of 2000.
slmaker::MapPlan testPlan()
{
    slmaker::MapPlan plan;
    plan.size = 2000.0f;
    plan.heightCells = 32;
    plan.zoneCells = 64;
    plan.waters = {{1000, -1000, 1400, 260, 0.0f}};
    // The order of the cities matters: a case below removes the last map object and expects the
    // error to name Southa.
    plan.cities = {{"Northa", "Red", 300, -300, false, false, "Ashford"},
                   {"Porta", "Red", 600, -700, true, false, "Ashford"},
                   {"Portb", "Blue", 1300, -1300, true, false, "Ashford"},
                   {"Southa", "Blue", 500, -1700, false, false, "Ashford"}};
    return plan;
}

/// The parameters of a campaign "Test" on the made map in `folder`.
std::string testParams(const std::string& folder, const slmaker::MadeMap& made, const std::string& localNation = "Red")
{
    const slmaker::MapFileNames names;
    // Makes one file entry of the campaign, with a single backslash between folder and name, as in
    // made_0\HeightMap.shm. The damage functions reach the same file with a forward slash.
    auto file = [&](const char* key, const std::string& name) {
        return std::string("<string name=\"") + key + "\" value=\"" + folder + "\\" + name + "\"/>";
    };
    // The TableSuffix "_Test" ties the campaign to the table "Players_Test" written below; the two
    // must be changed together.
    std::string text = "<object name=\"StrategicCampaign\"><object name=\"Test\">"
                       "<string name=\"TableSuffix\" value=\"_Test\"/><string name=\"StartDate\" value=\"1.6.1912\"/>"
                       "<string name=\"LocalNation\" value=\"" + localNation + "\"/><integer name=\"Seed\" value=\"3\"/>" +
                       file("HeightMap", names.heights) + file("ZoneGrid", names.zones) + file("ZonePicture", names.picture) +
                       file("LandLayer", names.land) + file("SeaLayer", names.sea) + file("Borders", names.borders) +
                       file("MapObjects", names.objects) + "</object></object>";
    text += "<object name=\"Players_Test\">";
    // Green is left out of the table, which is what the case of a local nation without a player
    // relies on.
    for (const char* nation : {"Blue", "Neutral", "Red"})
        text += std::string("<object name=\"") + nation + "\"><string name=\"Color\" value=\"0.5 0.5 0.5\"/></object>";
    text += "</object><object name=\"StrategicCitiesStartParams\">" + slmaker::startParamsXml(made) + "</object>";
    return text;
}

// Keeps the first `keep` bytes of the file. The min leaves a shorter file as it is, since resize
// alone would pad it with zeros. A failed ASSERT leaves only this helper: the test is marked as
// failed but its caller goes on.
void cutFile(const std::string& path, size_t keep)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(path, bytes));
    bytes.resize(std::min(keep, bytes.size()));
    ASSERT_TRUE(plat::writeFile(path, bytes.data(), bytes.size()));
}

// Writes the file with exactly these bytes. It returns void because ASSERT macros need that.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(plat::writeFile(path, bytes.data(), bytes.size())); }

}  // namespace

TEST(StrategicSession, AMadeCampaignStartsAndEveryDamagedOrMissingFileStopsIt)
{
    CheckoutGameRoot root("strategic_game");  // the game's own data (the political relations) beside the made map
    // Made once and written anew into a folder for each case, so damage never carries over from
    // one case to the next.
    const slmaker::MadeMap made = slmaker::makeMap(testPlan());
    const slmaker::MapFileNames n;
    const struct {
        const char* what;
        const char* named;  ///< a text the ERROR must hold; null: the start succeeds
        // Runs after the map is written and before the campaign starts. The lambdas capture `made`
        // and `n` by reference, so both must outlive the table.
        std::function<void(const std::string& folder)> damage;
        std::string localNation = "Red";
    } cases[] = {
        {"the map as made", nullptr, [](const std::string&) {}},
        {"height map cut short", "HeightMap.shm", [&](const std::string& f) { cutFile(f + "/" + n.heights, 40); }},
        {"height map missing", "HeightMap.shm", [&](const std::string& f) { fs::remove(f + "/" + n.heights); }},
        {"height map of size 0", "HeightMap.shm",
         [&](const std::string& f) {
             // Works on a copy, as `made` serves the later cases too. The file is written by the
             // regular writer, so only the zero width is wrong with it.
             slfiles::HeightMapData h = made.heights;
             h.width = 0;
             writeBytes(f + "/" + n.heights, slfiles::writeHeightMap(h));
         }},
        {"zone grid cut short and no picture", "ZoneGrid.zmp",
         [&](const std::string& f) {
             // The picture has to go as well, because it can supply the zones by itself, as the
             // next case shows.
             cutFile(f + "/" + n.zones, 100);
             fs::remove(f + "/" + n.picture);
         }},
        {"zone grid missing: the picture gives the zones", nullptr, [&](const std::string& f) { fs::remove(f + "/" + n.zones); }},
        {"zone picture of another size", "ZoneMap.tga",
         [&](const std::string& f) {
             // Only the picture comes from the second map, with 16 zone cells in place of 64. All
             // other files stay those of the first map, so the picture no longer fits them.
             const slmaker::MadeMap remade = slmaker::makeMap([] {
                 slmaker::MapPlan p = testPlan();
                 p.zoneCells = 16;
                 return p;
             }());
             writeBytes(f + "/" + n.picture, remade.zonePicture);
         }},
        {"land layer cut short", "Land.pas", [&](const std::string& f) { cutFile(f + "/" + n.land, 500); }},
        {"sea layer of another size", "Sea.pas",
         [&](const std::string& f) { writeBytes(f + "/" + n.sea, slfiles::writeByteGrid({8, 8, std::vector<uint8_t>(64, 0)})); }},
        {"land layer missing: derived from the heights", nullptr, [&](const std::string& f) { fs::remove(f + "/" + n.land); }},
        {"borders cut short", "ZoneBorders.xml", [&](const std::string& f) { cutFile(f + "/" + n.borders, 300); }},
        {"borders missing", "ZoneBorders.xml", [&](const std::string& f) { fs::remove(f + "/" + n.borders); }},
        {"map objects missing", "StrategicCities.xml", [&](const std::string& f) { fs::remove(f + "/" + n.objects); }},
        {"a city without its map object", "CITY_Southa",
         [&](const std::string& f) {
             std::vector<slfiles::MapObject> objects = made.objects;
             // The last object is that of Southa, the last city of the plan.
             objects.pop_back();
             const std::string text = slfiles::writeMapObjects(objects);
             writeBytes(f + "/" + n.objects, std::vector<uint8_t>(text.begin(), text.end()));
         }},
        {"a local nation of no player", "Green", [](const std::string&) {}, "Green"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders run from made_0 upwards in table order. made_0 belongs to the undamaged case
        // and is used again after the loop.
        const std::string folder = "made_" + std::to_string(index++);
        ASSERT_TRUE(slmaker::writeMap(made, folder));
        c.damage(folder);
        const ParamsTree params(testParams(folder, made, c.localNation));
        // A log for each case, so its errors cannot be mistaken for those of the case before.
        LogCapture log;
        std::string why;
        std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(params.root(), "Test", nullptr, "cache", why);
        // No expected text means the start has to succeed without a single error, also where a
        // missing file is made up for from another one.
        if (!c.named) {
            ASSERT_NE(level, nullptr) << why;
            EXPECT_EQ(log.count("ERROR"), 0u);
            EXPECT_EQ(SLCityFace::get().getCityCount(), 4);
            // Two days of play show that the started campaign also runs.
            runDays(*level, 2);
            level.reset();
        } else {
            EXPECT_EQ(level, nullptr);
            // The same text must reach both the log and `why`, so the caller learns which file or
            // name stopped the start.
            EXPECT_TRUE(log.contains(c.named, "ERROR")) << why;
            EXPECT_TRUE(log.contains("the campaign does not start", "ERROR"));
            EXPECT_NE(why.find(c.named), std::string::npos) << why;
        }
        // Holds for both branches: after a success the reset has cleared the session, after a
        // refusal the failed start must have cleared up what it had installed so far.
        expectNothingLeft();
    }
    // No such campaign, or no players table.
    const ParamsTree params(testParams("made_0", made));
    // The files in made_0 are whole, so the campaign's name is the only reason to refuse, and
    // exactly one error is expected.
    for (const char* name : {"Elsewhere", ""}) {
        LogCapture log;
        std::string why;
        EXPECT_EQ(StartStrategicCampaign(params.root(), name, nullptr, "cache", why), nullptr);
        EXPECT_NE(why.find("no campaign"), std::string::npos);
        EXPECT_EQ(log.count("ERROR"), 1u);
    }
    std::string text = testParams("made_0", made);
    // "Players_Test" is 12 characters long and first appears as the name of the table. The
    // campaign holds only the suffix "_Test", which stays, so it looks for a table that is no
    // longer there.
    text.replace(text.find("Players_Test"), 12, "Players_Else");
    const ParamsTree noPlayers(text);
    LogCapture log;
    std::string why;
    EXPECT_EQ(StartStrategicCampaign(noPlayers.root(), "Test", nullptr, "cache", why), nullptr);
    EXPECT_TRUE(log.contains("Invalid name of players params table: Players_Test", "ERROR"));
    // Also covers the starts refused for their campaign name, which made no check of their own.
    expectNothingLeft();
}
