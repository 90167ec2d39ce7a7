/** @file StrategicSession.cpp Starting a campaign in order, its steps and days, its saves. */
#include "StrategicLevel/session/StrategicSession.h"

#include "StrategicLevel/ai/SLPlayerAIManager.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/SLLiveBattleWorld.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/SLLeftPanel.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/MapObjectFiles.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/map/objects/SLMovableGameObject.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/passability/SLPassabilityView.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/map/zones/SLZoneMapEditor.h"
#include "app/AppCVars.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/session/CampaignSaves.h"
#include "StrategicLevel/session/SLMapScreen.h"
#include "StrategicLevel/session/SLMapView.h"
#include "StrategicLevel/session/SLSessionDiplomacy.h"
#include "StrategicLevel/session/SLSessionHud.h"
#include "StrategicLevel/session/SLSessionQuests.h"
#include "StrategicLevel/session/SLSessionWindows.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "platform/Text.h"
#include "core/text/ArgStringTable.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/maths/Colour.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "render/device/D3DApplication.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/TgaImage.h"
#include "world/camera/SLCamera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool readText(const std::string& path, std::string& text)
{
    std::vector<uint8_t> bytes;
    if (!slfiles::readGameFile(path, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Every folder on the way to `folder`, each made when missing.
void makeFolders(const std::string& folder)
{
    for (size_t cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        plat::createDirectory(folder.substr(0, cut));
        if (cut == std::string::npos) break;
    }
}

// FNV-1a over what the sea routes depend on: a table kept for other cities or other waters is not read.
uint64_t seaRoutesKey(const SLCityFace& cities, const CStrategicPassabilityMap& passability)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const int n = cities.getCityCount();
    mix(&n, sizeof n);
    for (int i = 0; i < n; ++i) {
        const Vector3 p = cities.getCityPos(i);
        const float xyz[3] = {p.x, p.y, p.z};
        mix(xyz, sizeof xyz);
    }
    const std::vector<uint8_t>& sea = passability.layer(CStrategicPassabilityMap::Sea).cells();
    mix(sea.data(), sea.size());
    return h;
}

uint32_t colourOfRow(const OIP::IAttribute* row)
{
    float c[4] = {1, 1, 1, 1};
    const std::string text = slparams::getString(row, "Color", "1 1 1");
    std::sscanf(text.c_str(), "%f %f %f %f", &c[0], &c[1], &c[2], &c[3]);
    auto byte = [](float v) { return uint32_t((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); };
    return 0xFF000000u | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// The diplomacy's questions and notices in the game's own message boxes, its news in the game messages;
// the rest is recorded until the diplomacy page exists.
class FrontEndDiplomacyGui : public SLNullDiplomacyGui {
public:
    explicit FrontEndDiplomacyGui(const SLControlWorld& world) : m_world(world) {}
    void playSound(const std::string& name) override
    {
        SLNullDiplomacyGui::playSound(name);
        SLShellFace::get().playGuiSound(name);
    }
    // The war message's OK button plays the war video that is due, as the order questions do.
    std::string getWarStartVideoCommand() const override { return GetWarStartVideoCommand(m_world); }
    void showMessageBox(const std::wstring& text, int kind, const std::string& script) override
    {
        SLNullDiplomacyGui::showMessageBox(text, kind, script);
        // While the computer plays the local player too, nobody is there to close an OK box.
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        if (kind == 0 && players && players->isMyPlayerAIEnabled()) return;
        ShowFrontEndMsgBox(text, kind, script);
    }
    void showBlockingBox(const std::string& key, const std::wstring& country, const std::wstring& ally, const std::wstring& date) override
    {
        SLNullDiplomacyGui::showBlockingBox(key, country, ally, date);
        gui_elements::HyperTextGuiElement* text = ShowFrontEndMsgBoxHT(L"", L"", 1, 0, L"", "", "");
        if (!text) return;
        if (const ArgStringTable* records = ArgStringTable::getInstance()) {
            const ArgStringRecord& record = records->findRecord(key);
            FillHyperTextFromRecord(*text, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
        }
        text->setWidgetText("country", country, "", false);
        text->setWidgetText("ally", ally, "", false);
        text->setWidgetText("date", date, "", false);
        text->updateLayout(true);
    }
    void addGameMessage(int type, const std::string& key, const std::wstring& nation1, const std::wstring& nation2) override
    {
        SLNullDiplomacyGui::addGameMessage(type, key, nation1, nation2);
        PostGameMessage(type, key, {{"nation1", nation1, ""}, {"nation2", nation2, ""}});
    }

private:
    const SLControlWorld& m_world;
};

// The cities' boxes (a city that opens its gates, a rising, an epidemic, a capital's move) in the game's own message
// boxes: a box whose buttons run scripts asks Yes or No, a plain one tells with OK. Without it they were only recorded.
class FrontEndCityBoxes : public SLNullCityParts {
public:
    void showCityBox(const std::wstring& text, const std::string& scripts) override
    {
        SLNullCityParts::showCityBox(text, scripts);
        ShowFrontEndMsgBox(text, scripts.empty() ? 0 : 1, scripts);
    }
};

// The politics told in the game, and the left panel's political button, which follows the local player's system.
class SessionPoliticsGui : public SLPoliticsGameGui {
public:
    using SLPoliticsGameGui::SLPoliticsGameGui;
    void updateLeftPanel() override
    {
        SLPoliticsGameGui::updateLeftPanel();
        if (SLLeftPanel* left = SLLeftPanel::getInstance()) left->updatePoliticalButton();
    }
};

}  // namespace

StrategicSession::StrategicSession(CStrategicLevel& level, CSceneManager* scene) : m_level(level), m_scene(scene) {}

StrategicSession::~StrategicSession() { teardown(); }

void StrategicSession::teardown()
{
    // The map screen's state and selection name persons and cities: they go before them.
    m_screen.reset();
    m_quests.reset();
    SLFishInfoPanel::setProjection(nullptr);
    teardownEventsAndAI();
    m_hud.reset();
    if (m_routes) m_routes->setRouteDrawer(nullptr);
    m_routeLines.reset();
    if (m_ground && m_scene) m_scene->removeRenderObject(m_ground, true);
    m_ground = nullptr;
    if (m_passabilityView) {
        if (m_map && m_map->getPassabilityMap()) m_map->getPassabilityMap()->setView(nullptr);
        if (m_scene) m_scene->removeRenderObject(m_passabilityView, true);
        m_passabilityView = nullptr;
    }
    m_battles.reset();
    m_battleWorld.reset();
    m_armies.reset();
    m_persons.reset();
    m_panels.reset();
    m_tokenAnimations.reset();
    m_tokens.reset();
    m_cityTokens.clear();
    if (SLMovableGameObject::getScene() == m_scene) SLMovableGameObject::setScene(nullptr);
    m_routes.reset();
    m_diplomacyWindows.reset();
    m_diplomacyPrompts.reset();
    m_diplomacy.reset();
    m_politics.reset();
    m_windows.reset();
    m_sciences.reset();
    m_players.reset();
    m_worldPolicy.reset();
    m_relations.reset();
    if (m_diplomacyGui && &SLDiplomacyGuiFace::get() == m_diplomacyGui.get()) SLDiplomacyGuiFace::install(nullptr);
    m_diplomacyGui.reset();
    if (m_politicsGui && &SLPoliticsGuiFace::get() == m_politicsGui.get()) SLPoliticsGuiFace::install(nullptr);
    m_politicsGui.reset();
    m_borders.reset();
    m_zoneEditor.reset();
    m_map.reset();
    m_forts.reset();
    m_cityParts.reset();
    if (m_cityBoxes && &SLCityPartsFace::get() == m_cityBoxes.get()) SLCityPartsFace::install(nullptr);
    m_cityBoxes.reset();
    m_cities.reset();
    removeScripts();
    if (&StrategicRandom::current() == &m_random) StrategicRandom::setCurrent(nullptr);
}

bool StrategicSession::fail(const std::string& text, std::string& why)
{
    why = text;
    OCC::LogStream::writeLine("ERROR", "StrategicSession::start: " + text + "; the campaign does not start");
    teardown();
    return false;
}

bool StrategicSession::checkLayerFile(const std::string& file, std::string& why) const
{
    if (!plat::fileExists(file)) return true;  // a missing layer is derived from the heights
    std::vector<uint8_t> bytes;
    slfiles::ByteGrid grid;
    std::string reason;
    if (!slfiles::readGameFile(file, bytes) || !slfiles::readByteGrid(bytes.data(), bytes.size(), grid, reason)) {
        why = "the passability layer \"" + file + "\" " + (reason.empty() ? "cannot be read" : reason);
        return false;
    }
    const CStrategicHeightMap& heights = m_map->getHeightMap();
    if (grid.width != heights.getColumns() || grid.height != heights.getRows()) {
        why = "the passability layer \"" + file + "\" is " + std::to_string(grid.width) + " x " + std::to_string(grid.height) +
              " cells, the height map " + std::to_string(heights.getColumns()) + " x " + std::to_string(heights.getRows());
        return false;
    }
    return true;
}

bool StrategicSession::loadBorders(std::string& why)
{
    std::string text, reason;
    std::vector<slfiles::BorderRecord> records;
    if (!readText(m_campaign.borders, text)) {
        why = "the zone borders \"" + m_campaign.borders + "\" cannot be read";
        return false;
    }
    if (!slfiles::readBorders(text, records, reason)) {
        why = "the zone borders \"" + m_campaign.borders + "\" " + reason;
        return false;
    }
    for (slfiles::BorderRecord& r : records)
        m_borders->addBorder(SLZoneBorders::Kind(r.kind), r.zoneA, r.zoneB,
                             std::make_unique<SLBorderLine>(m_scene, r.points, &m_borderLooks));
    return true;
}

bool StrategicSession::start(const OIP::IAttribute* gameParams, const std::string& campaignName,
                             const std::string& cacheFolder, std::string& why, const std::string& nation)
{
    StrategicCVars_Register();
    std::string reason;
    if (!m_campaign.read(gameParams, campaignName, reason)) return fail(reason, why);
    if (!nation.empty() && !m_campaign.isPlayable(nation))
        return fail("the campaign \"" + campaignName + "\" does not let the player lead \"" + nation + "\"", why);
    // From here on the chosen nation is the campaign's own: the players, the story and the saves take it.
    if (!nation.empty()) m_campaign.localNation = nation;
    m_random.setState(m_campaign.seed);
    StrategicRandom::setCurrent(&m_random);
    // The campaign's first day from the start: what the managers post or log while they start carries its date.
    m_level.setDate(m_campaign.startDate);
    installScripts(gameParams);
    buildMessages();

    const OIP::IAttribute* startParams = slparams::child(gameParams, "StrategicCitiesStartParams");
    std::string objectsText;
    std::vector<slfiles::MapObject> objects;
    if (!readText(m_campaign.mapObjects, objectsText))
        return fail("the map objects \"" + m_campaign.mapObjects + "\" cannot be read", why);
    if (!slfiles::readMapObjects(objectsText, objects, reason))
        return fail("the map objects \"" + m_campaign.mapObjects + "\" " + reason, why);
    m_cities = std::make_unique<SLCityManager>(m_cityWorld);
    if (!m_cities->build(startParams, objects, reason)) return fail(reason, why);
    makeCityParts(gameParams);
    m_forts = std::make_unique<SLFortificationManager>(startParams, objects, gameParams);

    // The nations' colours, for the ground and the borders.
    if (const OIP::IAttribute* table = slparams::child(gameParams, "Players" + m_campaign.tableSuffix))
        for (uint32_t i = 0; i < table->childCount(); ++i) m_nationColours[table->childAt(i)->name().c_str()] = colourOfRow(table->childAt(i));
    m_borderLooks = BorderLooks(m_nationColours);

    slcvars::ai_slZoneMap->setString(m_campaign.zoneGrid);
    slcvars::ai_slZoneMapTex->setString(m_campaign.zonePicture);
    m_map = std::make_unique<CStrategicMap>(0, startParams);
    SLZoneMap& zones = m_map->getZoneMap();
    if (zones.getWidth() <= 0)
        return fail("neither the zone grid \"" + m_campaign.zoneGrid + "\" nor the zone picture \"" + m_campaign.zonePicture +
                        "\" gives the zones",
                    why);
    TgaImage picture;
    if (plat::fileExists(m_campaign.zonePicture) && picture.Load(m_campaign.zonePicture) &&
        (picture.width() != zones.getWidth() || picture.height() != zones.getHeight()))
        return fail("the zone picture \"" + m_campaign.zonePicture + "\" is " + std::to_string(picture.width()) + " x " +
                        std::to_string(picture.height()) + " pixels, the zone grid " + std::to_string(zones.getWidth()) + " x " +
                        std::to_string(zones.getHeight()) + " cells",
                    why);
    if (!m_map->loadHeightMap(m_campaign.heightMap, m_campaign.heightScale))
        return fail("the height map \"" + m_campaign.heightMap + "\" does not load", why);
    // The developer start brings the map maker's tools onto the campaign map, as it does on the tactical one: the
    // zone grid's painter over the map's rectangle, which the height map gives; hidden until switched on, reached
    // from Lua.
    if (cvars::d_existHackHotKey && cvars::d_existHackHotKey->getBool()) {
        m_zoneEditor = std::make_unique<SLZoneMapEditor>(m_scene);
        m_zoneEditor->attach(&zones, Vector3(0.0f, 0.0f, -m_map->getDepth()), Vector3(m_map->getWidth(), 0.0f, 0.0f));
    }
    if (!checkLayerFile(m_campaign.landLayer, reason) || !checkLayerFile(m_campaign.seaLayer, reason)) return fail(reason, why);
    const CStrategicHeightMap& heights = m_map->getHeightMap();
    auto passability = std::make_unique<CStrategicPassabilityMap>();
    if (!passability->init(&heights, m_campaign.landLayer, m_campaign.seaLayer, heights.getMinCorner(), heights.getMaxCorner(), 0.0f))
        return fail("the height map \"" + m_campaign.heightMap + "\" does not put the map's north-west corner at the origin", why);
    m_map->setPassabilityMap(std::move(passability));

    m_borders = std::make_unique<SLZoneBorders>();
    if (!loadBorders(reason)) return fail(reason, why);

    char key[20];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(seaRoutesKey(*m_cities, *m_map->getPassabilityMap())));
    const std::string folder = cacheFolder + "/StrategicMap/" + m_campaign.name;
    makeFolders(folder);
    m_seaCache = folder + "/SeaPathTable_" + key + ".spt";
    m_map->initSeaPathTable(m_seaCache);

    // The relations take the players as the players manager makes them; each player's diplomacy follows.
    m_relations = std::make_unique<CRelationsManager>();
    m_worldPolicy = std::make_unique<SLWorldPolicy>();
    m_diplomacyGui = std::make_unique<FrontEndDiplomacyGui>(m_controlWorld);
    SLDiplomacyGuiFace::install(m_diplomacyGui.get());
    m_players = std::make_unique<SLPlayersManager>(m_campaign.tableSuffix, gameParams);
    if (m_players->getPlayerCount() == 0)
        return fail("the campaign's players table \"Players" + m_campaign.tableSuffix + "\" holds no player", why);
    // Each player's political system, before the players start and take its bonus; told in the game's messages and boxes.
    m_politicsGui = std::make_unique<SessionPoliticsGui>(m_cityWorld);
    SLPoliticsGuiFace::install(m_politicsGui.get());
    m_politics = std::make_unique<SLPoliticsManager>(m_cityWorld, gameParams);
    m_politics->createSystems();
    // The price coefficients of science and of the persons follow the game's difficulty.
    if (CBrenmoor* app = CBrenmoor::getInstance()) SLPersonManager::setDifficulty(app->DifficultyText());
    m_difficulty = SLPersonManager::getDifficulty();
    std::vector<SLPlayer*> players;
    for (int id = 0; id < m_players->getPlayerCount(); ++id) players.push_back(m_players->getPlayer(id));
    m_sciences = std::make_unique<SLSciences>(players, gameParams);
    m_windows = std::make_unique<SLSessionWindows>(m_controlWorld);
    m_diplomacy = std::make_unique<SLDiplomacyManager>();
    // The page's checks and prompts stand before the boxes, which they use.
    m_diplomacyPrompts = std::make_unique<SLDiplomacyPrompts>();
    // A new game: each city takes its start owner (whose list it joins, in city order) and buildings.
    m_cities->initCities();
    m_tokens = std::make_unique<SLFishManager>();
    m_tokenAnimations = std::make_unique<SLTokenAnimations>();
    m_panels = std::make_unique<SLFishInfoPanelManager>();
    makeCityTokens();
    m_forts->makeTokens(*m_tokens);
    m_borders->init(startParams);
    for (int city = 0; city < m_cities->getCityCount(); ++city) m_borders->updateZoneBorders(city);
    m_borders->requestHighlight();

    m_routes = std::make_unique<SLFastPathFinder>();
    m_routes->ensureBuilt();

    m_players->preparePlayers(false);
    m_worldPolicy->rebuildBorders();
    m_worldPolicy->recalculate();
    if (!m_players->setMyPlayerId(m_players->getPlayerIdByName(m_campaign.localNation)))
        return fail("the local nation \"" + m_campaign.localNation + "\" is none of the campaign's players", why);
    startDiplomacyWindows();
    // The persons' path dots and rings are drawn in the session's scene.
    SLMovableGameObject::setScene(m_scene);
    m_persons = std::make_unique<SLPersonManager>(gameParams);
    m_armies = std::make_unique<SLArmiesManager>(gameParams);
    // A person's army and a city's garrison are saved in the person's and the city's own nodes.
    m_armies->setHoldersKeepArmies(true);
    m_battleWorld = std::make_unique<SLLiveBattleWorld>(&m_level);
    m_battles = std::make_unique<CBattleManager>(*m_battleWorld, gameParams);
    SLBattlesFace::install(m_battles.get());
    startPersons();
    startMapScreen();
    buildPlayerAIs();
    m_level.setDayNumber(1);
    if (m_scene) buildView();
    buildHud();
    // The story after the HUD, whose small box its events open.
    m_quests = std::make_unique<SLSessionQuests>(gameParams, m_campaign.name, m_campaign.localNation);
    OCC::LogStream::writeLine("MESSAGE", "StrategicSession::start: the campaign \"" + m_campaign.name + "\" runs with " +
                              std::to_string(m_cities->getCityCount()) + " cities and " +
                              std::to_string(m_players->getPlayerCount()) + " players, the player leading \"" +
                              m_campaign.localNation + "\"");
    return true;
}

void StrategicSession::makeCityParts(const OIP::IAttribute* gameParams)
{
    // Before the fortifications, which wrap the parts face this installs; the parts pass their boxes on to the
    // face found installed, which shows them.
    m_cityBoxes = std::make_unique<FrontEndCityBoxes>();
    SLCityPartsFace::install(m_cityBoxes.get());
    m_cityParts = std::make_unique<SLCityParts>(m_cityWorld, gameParams);
}

void StrategicSession::startDiplomacyWindows() { m_diplomacyWindows = std::make_unique<SLSessionDiplomacy>(); }

void StrategicSession::makeCityTokens()
{
    for (int city = 0; city < m_cities->getCityCount(); ++city) {
        SLFish* token = m_tokens->createFish(SLFish::KindCity);
        token->setPosition(m_cities->getCityPos(city));
        m_cityTokens.push_back(token->getSlot());
        m_cities->getCityById(city)->setTokenSlot(token->getSlot());
    }
}

void StrategicSession::startPersons()
{
    for (SLPerson* person : m_persons->getPersons()) {
        if (!slparams::getBool(person->getParams(), "StartInPlay", false)) continue;
        SLPlayer* nation = m_players->getPlayerByName(person->getNation());
        const std::vector<int> cities = nation ? nation->getCities() : std::vector<int>();
        if (cities.empty()) continue;
        nation->persons().push_back(person->getId());
        if (nation->getMainPerson() < 0 && person->isLeader()) nation->setMainPerson(person->getId());
        person->setPlayer(nation);
        person->createFish();
        person->addToScene();
        person->placeAt(m_cities->getCityPos(cities.front()));
        startArmy(*person);
    }
}

void StrategicSession::startArmy(SLPerson& person)
{
    // The army a start person takes the field with, written as a garrison's list is ("template|count ...").
    const std::string squads = slparams::getString(person.getParams(), "Squads");
    if (squads.empty()) return;
    SLArmy* army = person.wantsArmy() ? m_armies->findArmy(SLArmyRef::person(person.getId()), true) : nullptr;
    if (!army) {
        OCC::LogStream::writeLine("WARNING", "StrategicSession::startPersons: " + person.getKey() +
                                                 " leads no army (no profession of theirs has \"IsArmy\"); their \"Squads\" are left out");
        return;
    }
    army->addSquads(squads, "StrategicSession::startPersons: " + person.getKey() + ":", false);
}

void StrategicSession::startMapScreen()
{
    m_screen = std::make_unique<SLMapScreen>(m_level, m_scene, m_controlWorld);
    m_screen->startControls(m_players->getPlayer(m_players->getMyPlayerId()));
}

void StrategicSession::frameUpdate(float)
{
    // Before the frame's game steps, which run after this: not one of them passes before the pause.
    if (m_pauseOnceShown && CampaignSaves::campaignOnScreen() == this) {
        m_pauseOnceShown = false;
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->setPause(true);
        // The main bar shows the days standing, as when the player stops them there.
        if (CSLMainBar* bar = CSLMainBar::getInstance()) bar->selectSpeedButton("sl_mb/stop");
    }
    // Hired while the days stand: the token shows before the days run again.
    dressPersonTokens();
    // The marks' blinks run on the wall clock, the days standing or not: a blink begun as a load's portraits flash
    // held its gold until the first day ran.
    if (m_tokenAnimations) m_tokenAnimations->update(plat::processMs());
    if (m_windows) m_windows->frame();
    if (m_screen) m_screen->frame();
    showTheDaysAsTheyRun();
    // While the days stand no game step runs, yet the panels must slide open, scroll and close for a player
    // who stopped the days to read: their update runs here then, and in the steps while the days run.
    if (CampaignSaves::campaignOnScreen() == this)
        if (const CBrenmoor* app = CBrenmoor::getInstance(); app && (app->isPaused() || app->GetGameSpeed() == 0)) {
            if (m_panels) m_panels->update();
            if (m_hud) m_hud->update();
        }
    // Every frame, paused or not: the camera moves while the days stand, and the plates go with it.
    if (m_panels) {
        handPlatesTheCamera();
        m_panels->updatePosition();
    }
}

void StrategicSession::showTheDaysAsTheyRun()
{
    // The speed buttons are one group that presses whichever was clicked, and "||" toggles the pause: its second
    // click resumes the days under a pressed "||", and a click refused under an open box leaves them to run when
    // the box closes. The bar shows what the days do; under a box (which holds them anyway) it waits for its close.
    const CBrenmoor* app = CBrenmoor::getInstance();
    CSLMainBar* bar = CSLMainBar::getInstance();
    if (!app || !bar || CampaignSaves::campaignOnScreen() != this || app->IsMainMenuVisible() || app->IsModalOverlayActive()) return;
    const int speed = app->GetGameSpeed();
    const bool standing = app->isPaused() || speed == 0;
    if (standing == bar->isStopSelected()) return;
    if (standing) {
        bar->selectSpeedButton("sl_mb/stop");
        return;
    }
    // The fastest step the speed reaches; a speed below the first step's shows as the first.
    const char* const steps[] = {"sl_mb/play", "sl_mb/ffwd", "sl_mb/fffwd"};
    int step = 1;
    for (int s = 2; s <= 3; ++s)
        if (m_level.getGameSpeed(s) <= speed) step = s;
    bar->selectSpeedButton(steps[step - 1]);
}

void StrategicSession::paintCityTokens()
{
    for (size_t city = 0; city < m_cityTokens.size(); ++city) {
        const SLFish* token = m_tokens->getFish(m_cityTokens[city]);
        auto* disc = token ? dynamic_cast<CPolyLineRenderObject*>(token->getModel()) : nullptr;
        if (!disc) continue;
        const auto colour = m_nationColours.find(m_cities->getCityNationKey(int(city)));
        disc->setFillColour(colour != m_nationColours.end() ? colour->second : 0xFFB0B0B0u);
    }
}

namespace {
constexpr float kSessionCityDiscLift = 6.0f;
/// The picking radius the city figures are made for: a figure is scaled to its own town's disc.
constexpr float kCityFigureDisc = 60.0f;

/// The way from a port to its water: towards the lowest ground of sixteen points round it at `reach` (+x without heights).
Vector3 waterward(const CStrategicMap& map, const Vector3& at, float reach)
{
    Vector3 best(1, 0, 0);
    float lowest = 0.0f;
    bool found = false;
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16.0f;
        const Vector3 d(std::cos(a), 0, std::sin(a));
        float h = 0.0f;
        if (!map.getHeightAt(at + d * reach, h) || (found && h >= lowest)) continue;
        lowest = h, best = d, found = true;
    }
    return best;
}
}  // namespace

void StrategicSession::faceFigure(CRenderObject& figure, const Vector3& direction)
{
    figure.setOrientationFromMatrix(Matrix3::rotationY(std::atan2(-direction.z, direction.x)));
}

CPolyLineRenderObject* StrategicSession::makeCityDisc(CSceneManager* scene, float radius)
{
    return makeCityToken(scene, radius, CityLook::Town, 1.0f);
}

CPolyLineRenderObject* StrategicSession::makePersonDiamond(CSceneManager* scene, float radius, uint32_t fill)
{
    const std::vector<Vector3> outline = {{0, 14, -radius}, {radius, 14, 0}, {0, 14, radius}, {-radius, 14, 0}};
    auto* diamond = new CPolyLineRenderObject(scene, &outline);
    diamond->setFill(true);
    diamond->setPlainFill(true);
    diamond->setOutlineLoop(true);
    diamond->setFillColour(fill);
    diamond->setOutlineColour(0xFFFFFFFFu);
    return diamond;
}

CPolyLineRenderObject* StrategicSession::makeCityToken(CSceneManager* scene, float radius, CityLook look, float size)
{
    // The town's walls grow with its people, within its picking disc; the fill is the owner's colour, set later.
    const float r = radius * std::clamp(size, 0.55f, 1.0f);
    std::vector<Vector3> outline;
    uint32_t rim = 0xFF101010u;
    switch (look) {
    case CityLook::Capital:
        // Crenellated walls: the great city reads as a crown at any zoom.
        for (int i = 0; i < 32; ++i) {
            const float a = float(i / 2) * 6.2831853f / 16.0f + (i % 2 ? 6.2831853f / 32.0f : 0.0f);
            const float reach = (i / 2) % 2 ? radius * 0.86f : radius;
            outline.emplace_back(reach * std::cos(a), kSessionCityDiscLift, reach * std::sin(a));
        }
        rim = 0xFFFFD040u;
        break;
    case CityLook::Port:
        // An octagon with a sea-blue rim: the harbour town.
        for (int i = 0; i < 8; ++i) {
            const float a = 0.3927f + float(i) * 6.2831853f / 8.0f;
            outline.emplace_back(r * std::cos(a), kSessionCityDiscLift, r * std::sin(a));
        }
        rim = 0xFF60B8FFu;
        break;
    case CityLook::Town:
        for (int i = 0; i < 24; ++i) {
            const float a = float(i) * 6.2831853f / 24.0f;
            outline.emplace_back(r * std::cos(a), kSessionCityDiscLift, r * std::sin(a));
        }
        break;
    }
    auto* token = new CPolyLineRenderObject(scene, &outline);
    token->setFill(true);
    token->setPlainFill(true);
    token->setOutlineLoop(true);
    token->setOutlineColour(rim);
    return token;
}

CPolyLineRenderObject* StrategicSession::makePersonToken(CSceneManager* scene, float radius, PersonLook look, uint32_t fill)
{
    if (look == PersonLook::Civilian) return makePersonDiamond(scene, radius, fill);
    std::vector<Vector3> outline;
    uint32_t rim = 0xFFFFFFFFu;
    if (look == PersonLook::General) {
        // A shield, larger than the others, rimmed in gold: the general at the head of his army.
        const float r = radius * 1.25f;
        outline = {{-r, 15, -r * 0.8f}, {r, 15, -r * 0.8f}, {r, 15, r * 0.25f}, {0, 15, r * 1.1f}, {-r, 15, r * 0.25f}};
        rim = 0xFFFFD040u;
    } else {
        // A slim dark-rimmed blade: the spy, small beside the others.
        const float r = radius * 0.85f;
        outline = {{0, 14, -r}, {r * 0.4f, 14, 0}, {0, 14, r}, {-r * 0.4f, 14, 0}};
        rim = 0xFF000000u;
    }
    auto* token = new CPolyLineRenderObject(scene, &outline);
    token->setFill(true);
    token->setPlainFill(true);
    token->setOutlineLoop(true);
    token->setFillColour(fill);
    token->setOutlineColour(rim);
    return token;
}

const char* StrategicSession::cityFigureFile(CityLook look)
{
    switch (look) {
    case CityLook::Capital: return "Data\\Objects\\Tokens\\token_capital.bin";
    case CityLook::Port: return "Data\\Objects\\Tokens\\token_port.bin";
    case CityLook::Town: break;
    }
    return "Data\\Objects\\Tokens\\token_town.bin";
}

const char* StrategicSession::personFigureFile(PersonLook look)
{
    switch (look) {
    case PersonLook::General: return "Data\\Objects\\Tokens\\token_general.bin";
    case PersonLook::Spy: return "Data\\Objects\\Tokens\\token_spy.bin";
    case PersonLook::Civilian: break;
    }
    return "Data\\Objects\\Tokens\\token_civilian.bin";
}

void StrategicSession::buildView()
{
    // A city's token: a capital's walls, a port's octagon or a town's disc within its picking radius, lying
    // just above the ground, in its owner's colour; a town's disc as large as its people.
    // Its bounds reach from the ground to the disc: the city's name stands that much higher.
    for (size_t city = 0; city < m_cityTokens.size(); ++city) {
        SLFish* token = m_tokens->getFish(m_cityTokens[city]);
        const float radius = token->getRadius() > 0.0f ? token->getRadius() : 40.0f;
        const SLCity* made = m_cities->getCityById(int(city));
        const OIP::IAttribute* params = made ? made->getParams() : nullptr;
        const bool capital = slparams::getString(params, "Buildings", "").find("Residence") != std::string::npos;
        const CityLook look = capital ? CityLook::Capital : made && made->isPort() ? CityLook::Port : CityLook::Town;
        const float people = made ? made->getFactors().Population : 1000.0f;
        const float size = 0.45f + people / 4000.0f;
        CPolyLineRenderObject* disc = makeCityToken(m_scene, radius, look, size);
        m_scene->addRenderObject(SLFish::kRenderList, disc);
        token->attachModel(disc, m_scene, Vector3(2 * radius, kSessionCityDiscLift, 2 * radius));
        // The houses stand on the disc and grow with it; a capital's walls keep the whole picking disc.
        const float reach = look == CityLook::Capital ? 1.0f : std::clamp(size, 0.55f, 1.0f);
        CObjFileRenderObject* figure = SLFish::makeFigure(m_scene, cityFigureFile(look), reach * radius / kCityFigureDisc);
        // A port's pier and ship go out over its water.
        if (figure && look == CityLook::Port) faceFigure(*figure, waterward(*m_map, token->getPosition(), radius * 1.3f));
        token->attachFigure(figure, m_scene);
    }
    paintCityTokens();
    m_forts->buildTokenModels(m_scene);
    for (SLPerson* person : m_persons->getPersons()) dressPersonToken(*person);
    auto* ground = new SLGroundRenderObject(m_scene, *m_map, m_nationColours);
    m_scene->addRenderObject(SLGroundRenderObject::kList, ground);
    m_ground = ground;
    if (CStrategicPassabilityMap* passability = m_map->getPassabilityMap()) {
        m_passabilityView = new SLPassabilityView(m_scene, *passability);
        m_scene->addRenderObject(SLPassabilityView::kList, m_passabilityView);
        passability->setView(m_passabilityView);
    }
    m_routeLines = std::make_unique<SLRouteLines>(m_scene);
    m_routes->setRouteDrawer(m_routeLines.get());
    if (m_screen) m_screen->buildView(*m_map, m_nationColours, m_campaign.decorations);
    if (auto* camera = dynamic_cast<SLCamera*>(m_scene->getCamera())) {
        camera->resetLimits();
        const CStrategicHeightMap& heights = m_map->getHeightMap();
        camera->minX = heights.getMinCorner().x;
        camera->maxX = heights.getMaxCorner().x;
        camera->minZ = heights.getMinCorner().z;
        camera->maxZ = heights.getMaxCorner().z;
        // The campaign opens over the player's own nation, at its capital (or its first city while it has none);
        // a nation without cities leaves the camera over the middle of the map.
        Vector3 home = (heights.getMinCorner() + heights.getMaxCorner()) * 0.5f;
        const int me = m_players->getMyPlayerId();
        if (!m_cities->getCapitalPos(me, home))
            if (const SLPlayer* player = m_players->getPlayer(me); player && !player->getCities().empty())
                home = m_cities->getCityPos(player->getCities().front());
        m_level.moveCameraTo(home);
    }
}

void StrategicSession::dressPersonToken(SLPerson& person)
{
    // A person's token in its nation's colour, above the city discs: a general's shield, a spy's blade or
    // a civilian's diamond.
    SLFish* token = person.getFish();
    if (!token) return;
    const float r = token->getRadius() > 0.0f ? token->getRadius() * 0.6f : 24.0f;
    PersonLook look = PersonLook::Civilian;
    if (person.getMaxArmyRadius() >= 0) look = PersonLook::General;
    else
        for (const SLProfession& profession : person.getAbilities().getProfessions())
            if (profession.name == "Spy") look = PersonLook::Spy;
    CPolyLineRenderObject* diamond = makePersonToken(m_scene, r, look, personColour(person));
    m_scene->addRenderObject(SLFish::kRenderList, diamond);
    token->attachModel(diamond, m_scene);
    // The figure stands on the shape, which keeps the nation's colour under it.
    token->attachFigure(SLFish::makeFigure(m_scene, personFigureFile(look)), m_scene);
}

uint32_t StrategicSession::personColour(const SLPerson& person) const
{
    // The mark tells whom the person serves, which is not always the nation he was born to (a foreigner hired,
    // a captive taken into service); one who serves nobody keeps his own nation's.
    const SLPlayer* owner = person.getPlayer();
    const auto colour = m_nationColours.find(owner ? owner->getNationKey() : person.getNation());
    return colour != m_nationColours.end() ? colour->second : 0xFFFFFFFFu;
}

void StrategicSession::dressPersonTokens()
{
    // The ground is the build's last part: without it the map has no view to dress a token for.
    if (!m_scene || !m_ground || !m_persons) return;
    for (SLPerson* person : m_persons->getPersons()) {
        const SLFish* token = person->getFish();
        if (!token) continue;
        if (!token->getModel()) {
            dressPersonToken(*person);
            continue;
        }
        // A person may change masters and stay on the map; his mark follows at once. A blink running on it
        // gives the new colour back at its end instead of the old one.
        auto* shape = dynamic_cast<CPolyLineRenderObject*>(token->getModel());
        const uint32_t colour = personColour(*person);
        if (!shape || (m_tokenAnimations && m_tokenAnimations->setOwnColour(token->getSlot(), colour))) continue;
        if (shape->getFillColour() != colour) shape->setFillColour(colour);
    }
}

void StrategicSession::updateStep(float)
{
    if (!m_players) return;
    m_players->update();
    m_cities->update(plat::processMs());  // the cities' tokens flash on the wall clock, not the game's
    m_players->dailyUpdate(m_level.getDayNumber());
    m_persons->update();
    dressPersonTokens();
    m_tokens->update();
    if (m_tokenAnimations) m_tokenAnimations->update(plat::processMs());
    m_panels->update();
    if (m_hud) m_hud->update();
}

void StrategicSession::handPlatesTheCamera()
{
    // The plates follow the camera as it stands this frame; without a camera or a window they keep their places.
    const CGameCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    int width = 0, height = 0;
    if (camera && getScreenSize(width, height))
        SLFishInfoPanel::setProjection(SLFishInfoPanel::cameraProjection(*camera, float(width), float(height)));
    else
        SLFishInfoPanel::setProjection(nullptr);
}

// The HUD frame: built only when the interface holds its scripts.
void StrategicSession::buildHud()
{
    if (SLSessionHud::interfaceReady())
        m_hud = std::make_unique<SLSessionHud>(m_cities.get(), m_armies.get(), m_forts.get(), m_panels.get(), &m_level,
                                               m_screen ? m_screen->getMiniMap() : nullptr);
}

void StrategicSession::updateMainBar()
{
    SLLevelHost::updateMainBar();
    if (m_hud) m_hud->updateMainBar();
}

void StrategicSession::autoSave(const std::wstring& name)
{
    // The save before a battle goes among the commander's saves, as one he makes would, so he can load it. Without a
    // front end there are no commanders and nowhere to keep it.
    const auto& save = CurrentFrontEndHooks().saveGameAs;
    if (save && !save(name))
        OCC::LogStream::writeLine("WARNING", "StrategicSession::autoSave: no save \"" + plat::wideToUtf8(name) + "\" was written");
}

void StrategicSession::dayPassed(int day)
{
    if (m_cities) m_cities->dailyUpdate(day);
    if (m_map) m_map->dailyUpdate(day);
    if (m_relations) m_relations->dailyUpdate();
    if (m_worldPolicy) m_worldPolicy->dailyUpdate();
    if (m_borders) m_borders->updateHighlight();
    if (m_tokens) paintCityTokens();
    if (m_persons) m_persons->checkPersonsDeath(m_level.getCurrentDate());
    if (m_screen) m_screen->dayPassed();
    if (m_quests) m_quests->dayPassed();
}

bool StrategicSession::getScreenSize(int& width, int& height) const
{
    if (m_screenWidth > 0 && m_screenHeight > 0) {
        width = m_screenWidth;
        height = m_screenHeight;
        return true;
    }
    const CMyD3DApplication* application = Engine::getApplication();
    if (!application || application->clientWidth <= 0 || application->clientHeight <= 0) return false;
    width = application->clientWidth;
    height = application->clientHeight;
    return true;
}

bool StrategicSession::isGameplayOptionChecked(const std::string& name) const
{
    // The story's options mean something only while the campaign has its story.
    const bool story = SLSessionQuests::isStoryOption(name);
    if (story && !m_quests) return false;
    // Without a front end (a headless run) the options keep the dialog's defaults: the story on, the notices off.
    const auto& ask = CurrentFrontEndHooks().isGameplayOptionChecked;
    return ask ? ask(name) : story;
}

bool StrategicSession::saveGame(const AttrHolder& root)
{
    if (!root || !m_players) return false;
    store(root);
    return true;
}

void StrategicSession::store(const AttrHolder& root) const
{
    const AttrHolder node = root.getObjectAttribute("StrategicSession", true);
    node.getStringAttribute("Campaign", true)->setValue(m_campaign.name);
    // Next to the campaign's name, where a list of saves reads it without the whole file.
    node.getStringAttribute("LocalNation", true)->setValue(m_campaign.localNation);
    // The prices were set by it as the campaign started: a load from the main menu starts the campaign at it again.
    node.getStringAttribute("Difficulty", true)->setValue(m_difficulty);
    m_level.store(node);
    // Where the player was looking: a load, from the main menu too, takes him back there, not to the campaign's start.
    if (const auto* camera = dynamic_cast<const SLCamera*>(m_scene ? m_scene->getCamera() : nullptr)) {
        AttrHolder parent = node;
        camera->saveState(parent);
    }
    // The pre-battle dialog's question is the level's: a save made while it waits brings it back.
    if (m_battles) m_battles->storeQuestion(node.getObjectAttribute("StrategicLevel", false));
    m_random.store(node);
    if (m_relations) m_relations->save(node);
    if (m_players) m_players->store(node);
    if (m_cities) m_cities->store(node);
    if (m_persons) m_persons->store(node);
    if (m_armies) m_armies->store(node);
    if (m_map) m_map->getZoneMap().store(node);
    storeEventsAndAI(node);
    if (m_quests) m_quests->store(node);
}

bool StrategicSession::load(const AttrHolder& root)
{
    const AttrHolder node = root.getObjectAttribute("StrategicSession", false);
    const Attr::StringPtr campaign = node ? node.getStringAttribute("Campaign", false) : Attr::StringPtr();
    if (!campaign || campaign->getValue() != m_campaign.name || !m_players) {
        OCC::LogStream::writeLine("ERROR", "StrategicSession::load: the save holds no game of the campaign \"" + m_campaign.name + "\"");
        return false;
    }
    const Attr::StringPtr nation = node.getStringAttribute("LocalNation", false);
    if (nation && nation->getValue() != m_campaign.localNation) {
        OCC::LogStream::writeLine("ERROR", "StrategicSession::load: the save is \"" + nation->getValue() + "\"'s game, this campaign \"" +
                                               m_campaign.localNation + "\"'s");
        return false;
    }
    if (m_battles && m_battles->getState() == CBattleManager::TacticalPrepared) {
        OCC::LogStream::writeLine("ERROR", "StrategicSession::load: a battle is fought on the tactical level; the campaign is not loaded under it");
        return false;
    }
    // The waiting battle holds the armies the load is about to make anew: its question goes, and with it the battle.
    if (m_battles && m_battles->isAwaitingAnswer()) {
        if (m_battles->getDialog()) m_battles->getDialog()->hide();
        m_battles->reset();
    }
    // Every part is loaded, so the log names each that fails; one that fails fails the load, and the caller puts
    // the campaign back (loadImage loads the image it made before).
    bool whole = true;
    const auto part = [&whole](bool loaded, const char* level, const char* text) {
        if (loaded) return;
        OCC::LogStream::writeLine(level, std::string("StrategicSession::load: ") + text);
        whole = false;
    };
    part(m_level.load(node), "ERROR", "the save has no \"StrategicLevel\"");
    part(m_random.load(node), "ERROR", "the save has no random numbers");
    part(!m_relations || m_relations->load(node), "WARNING", "the save has no \"CRelationsManager\"");
    part(m_players->load(node), "ERROR", "the players do not load");
    // The armies go, and the squads' prices come back, before the cities and the persons bring their armies.
    if (m_armies) m_armies->beginLoad(node);
    part(m_cities->load(node), "WARNING", "the cities do not load");
    part(!m_persons || m_persons->load(node), "WARNING", "the persons do not load");
    part(!m_armies || m_armies->load(node), "WARNING", "the armies do not load");
    part(m_map->getZoneMap().load(node), "WARNING", "the save has no zone history");
    part(loadEventsAndAI(node), "ERROR", "the messages do not load");
    part(!m_quests || m_quests->load(node), "WARNING", "the quests do not load");
    // A save without the camera's record (an older one) leaves the camera where it stands.
    if (auto* camera = dynamic_cast<SLCamera*>(m_scene ? m_scene->getCamera() : nullptr)) camera->loadState(node);
    if (m_worldPolicy) {
        m_worldPolicy->rebuildBorders();
        m_worldPolicy->recalculate();
    }
    // A load that failed is put back by its caller, which loads the campaign's own image again and asks then.
    if (whole && m_battles) m_battles->askAgain(node.getObjectAttribute("StrategicLevel", false));
    showLoadedGame();
    return whole;
}

void StrategicSession::showLoadedGame()
{
    // What the screen shows of the game is otherwise redrawn as the days pass; a load made while they stand must
    // not leave the game it replaced on the screen (its date, money, owners' colours and empty plates).
    if (m_borders) m_borders->updateHighlight();
    if (m_tokens) paintCityTokens();
    dressPersonTokens();
    if (m_ground) m_ground->refreshColours();
    // The loaded owners came with the save, not by captures, which alone ask the mini-map for new zones and relations.
    if (m_map) m_map->setFlag(CStrategicMap::FLAG_ZONE_PICTURE | CStrategicMap::FLAG_RELATIONS_PICTURE, true);
    if (m_screen) m_screen->dayPassed();
    if (m_panels) m_panels->update();
    updateMainBar();
}

void StrategicSession::holdAfterStartedLoad()
{
    m_pauseOnceShown = true;
    // A new campaign greets the player with its panel open on its first messages; a loaded one is taken up where
    // it was left, and the start's greeting is not part of it.
    if (SLMiddlePanel* middle = m_hud ? SLMiddlePanel::getInstance() : nullptr) middle->hidePanel(true);
}

std::unique_ptr<CStrategicLevel> StartStrategicCampaign(const OIP::IAttribute* gameParams, const std::string& campaignName,
                                                        CSceneManager* scene, const std::string& cacheFolder, std::string& why,
                                                        const std::string& nation)
{
    auto level = std::make_unique<CStrategicLevel>(nullptr, scene);
    auto session = std::make_unique<StrategicSession>(*level, scene);
    if (!session->start(gameParams, campaignName, cacheFolder, why, nation)) return nullptr;
    level->adoptHost(std::move(session));
    return level;
}
