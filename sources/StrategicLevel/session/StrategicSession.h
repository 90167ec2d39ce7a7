/** @file StrategicSession.h A running strategic campaign: its managers built in order, its days, its saves. */
#pragma once

#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "StrategicLevel/control/SLLiveControlWorld.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/session/StrategicCampaign.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class CBattleManager;
class CRelationsManager;
class CSceneManager;
class CPolyLineRenderObject;
class CRenderObject;
class CStrategicMap;
class SLZoneMapEditor;
class CStrategicLevelSC;
class SLDiplomacyGuiFace;
class SLPoliticsGuiFace;
class SLDiplomacyManager;
class SLDiplomacyPrompts;
class SLSessionDiplomacy;
class SLCityManager;
class SLCityParts;
class SLCityPartsFace;
class SLPoliticsManager;
class SLFastPathFinder;
class SLFishInfoPanelManager;
class SLFishManager;
class SLGroundRenderObject;
class SLPassabilityView;
class SLMapScreen;
class SLArmiesManager;
class SLMessageManager;
class SLPlayerAIManager;
class SLFortificationManager;
class SLLiveBattleWorld;
class SLSciences;
class SLSessionHud;
class SLSessionQuests;
class SLSessionWindows;
class SLPerson;
class SLPersonManager;
class SLPlayersManager;
class SLRouteLines;
class SLTokenAnimations;
class SLWorldPolicy;
class SLZoneBorders;

/**
 * Builds and runs one strategic campaign for its level.
 *
 * The start (start) builds each part after the parts it reads, and a start that fails leaves nothing behind: a
 * file missing or damaged, or the local nation missing among the players, fails it with one ERROR naming it.
 * What it makes: the cities of the map objects and start parameters; the strategic map (zone grid and picture,
 * height map, passability layers), its zone borders and the sea path table (kept under cache/, searched when
 * missing); the relations and the world policy; the players with their science and diplomacy, and the strategic
 * windows (the defeat and the technology window, when the interface has their overlays); the route graph; the
 * map tokens (a disc in its owner's colour for every city) and their info panels; the persons (those marked
 * "StartInPlay" serve their nation from its first city, each with the army its "Squads" lists); and the map
 * screen (the local player's selection and the map's control state; with a scene its mini-map, decorations and
 * fog). The session's random numbers are seeded before any of it draws one.
 *
 * While it runs, as the level's host, each game step moves the players (the next player in turn has its day),
 * the persons, the tokens and the panels (updateStep). A new day (dayPassed) changes the world before anything
 * looks at it: the cities', the map's, the relations' and the world policy's day come first, then what shows or
 * reads that day (the borders, the city tokens' colours, the persons' natural deaths, the map screen, the
 * quests); and all of it before any player's day of that day begins, so the players decide on the new state.
 *
 * Saves keep the level's date and day number, the random numbers, the relations, the players (with their
 * science and diplomacy), the cities, the persons and the zones' history.
 *
 * Without a scene (headless runs, tests) the map is not drawn; everything else runs the same.
 *
 * Owns: every manager it built, and the map's scene objects (through the scene's lists).
 */
class StrategicSession : public SLLevelHost {
public:
    StrategicSession(CStrategicLevel& level, CSceneManager* scene);
    ~StrategicSession() override;
    StrategicSession(const StrategicSession&) = delete;

    /// A city's token shape: a filled disc of `radius` a little above the ground, dark rim; fill colour set later.
    static CPolyLineRenderObject* makeCityDisc(CSceneManager* scene, float radius);
    /// A person's token shape: a diamond of half-diagonal `radius` above the discs, filled with `fill`, white rim.
    static CPolyLineRenderObject* makePersonDiamond(CSceneManager* scene, float radius, uint32_t fill);
    enum class CityLook { Town, Capital, Port };
    /**
     * A city's token shape by its kind: a capital's crenellated walls of `radius` rimmed in gold, a port's
     * octagon rimmed in sea blue, a town's disc; a port's and a town's reach is `radius` times `size`
     * (0.55 to 1: its people). Fill colour set later.
     */
    static CPolyLineRenderObject* makeCityToken(CSceneManager* scene, float radius, CityLook look, float size);
    enum class PersonLook { General, Spy, Civilian };
    /// A person's token shape by the person's work: a general's gold-rimmed shield, a spy's slim blade, a civilian's diamond.
    static CPolyLineRenderObject* makePersonToken(CSceneManager* scene, float radius, PersonLook look, uint32_t fill);
    /**
     * The model file of the figure that stands on a city's token: a town's houses about its square, a capital's
     * walled town with its keep, a port's houses with a pier and a ship.
     */
    static const char* cityFigureFile(CityLook look);
    /// The figure on a person's token: a general riding under his army's banner, a cloaked spy, a civilian with his cart.
    static const char* personFigureFile(PersonLook look);
    /// Turns a figure about the vertical axis so that its front (a port's pier and ship, made along +x) faces `direction`.
    static void faceFigure(CRenderObject& figure, const Vector3& direction);
    StrategicSession& operator=(const StrategicSession&) = delete;

    /**
     * Builds the campaign `campaignName` from the parameter tree `gameParams`, led by `nation` (one
     * of the campaign's playable nations; empty: its local nation). `cacheFolder` is where the sea
     * routes are kept (a writable folder). False with `why` (also logged as one ERROR) when the
     * campaign cannot start, or the nation is none the campaign lets the player lead; the session
     * then holds nothing.
     */
    bool start(const OIP::IAttribute* gameParams, const std::string& campaignName, const std::string& cacheFolder,
               std::string& why, const std::string& nation = std::string());

    // SLLevelHost
    void updateStep(float seconds) override;
    void dayPassed(int day) override;
    void frameUpdate(float seconds) override;
    bool getScreenSize(int& width, int& height) const override;
    bool saveGame(const AttrHolder& root) override;
    /// The story's options (random tasks, bonus events, historical messages) are on until the player's options hold them.
    bool isGameplayOptionChecked(const std::string& name) const override;
    /// The HUD's main bar shows the date and the local player's totals (nothing without a HUD).
    void updateMainBar() override;
    void autoSave(const std::wstring& name) override;

    /// Adds the session's parts to a save's root ("StrategicSession" with the campaign, the level, the
    /// random numbers, the players, the zones' history).
    void store(const AttrHolder& root) const;
    /// Restores what store wrote into this running session (made from the same campaign); false when
    /// the root is not a save of this campaign, or while a battle is fought on the tactical level (its
    /// armies are out there), or when a part does not load (every part is still read, and the log names
    /// each that fails; the session is then half loaded, and loadImage puts it back). A battle that waits
    /// for the player's answer is dropped first: its armies are made anew from the save.
    bool load(const AttrHolder& root);

    /**
     * Writes the campaign to the file at `path` (its folder exists): "TVSS", the format's number,
     * the text's length and CRC-32 (each 4 bytes, little-endian), then the save's tree as XML text.
     * A file already there is replaced only by a whole new one. False, with the player's text in
     * `error`, when nothing was written: a write that fails, or a battle fought on the tactical level
     * (the campaign is saved before or after it; a battle that waits for the player's answer does
     * not stop a save, which then holds the campaign as it stands before that battle).
     */
    bool saveToFile(const std::string& path, std::wstring& error) const;
    /**
     * Loads the campaign saved at `path` into this running session. The whole file is checked first,
     * against what this campaign saves: a file cut short, changed, of another version, game or
     * campaign, led by another nation than this one, played at another difficulty (a save older than
     * the difficulty's field loads at this campaign's), or lacking a part of the campaign, is refused
     * with the player's text in `error` and the campaign runs on as it was; so is any load during a
     * battle fought on the tactical level, and a file checkImage refuses (too large, too many parts in
     * one, ids naming nothing it holds, numbers out of range, a difficulty the game does not have).
     * A part that does not load (a record, a city, a person missing) fails the load too: the campaign
     * is then put back from the image of itself made before the load.
     */
    bool loadFromFile(const std::string& path, std::wstring& error);
    /**
     * After a load into the campaign started for it from the main menu: the campaign comes back paused, until the
     * player lets its days run, and without the messages' panel the start opened on its own first messages (the
     * log holds the save's; its button opens it). The pause waits for the map to show: the main menu, still up as
     * the load ends, refuses one.
     */
    void holdAfterStartedLoad();
    /**
     * Looks at the head of the file at `path` only, as a list of saves does: false when it does not
     * begin as a campaign save; otherwise true, with `campaign` the campaign it names near its start
     * (empty when not found there) and `reason` empty when the head and the length agree, or the
     * player's text of why it cannot load (another version, cut short or grown); `nation`, when
     * given, the nation the saved player leads, and `difficulty`, when given, the difficulty key the
     * campaign was played at (each empty when not found there). The whole file is checked by
     * `loadFromFile`.
     */
    static bool readSaveHead(const std::string& path, std::string& campaign, std::wstring& reason, std::string* nation = nullptr,
                             std::string* difficulty = nullptr);
    /**
     * The bytes saveToFile writes, made in memory; allowed while a battle is fought on the tactical level,
     * when they hold the campaign as it stood when the battle was handed over (it waits meanwhile). False,
     * with the player's text, when there is no campaign to save.
     */
    bool saveImage(std::vector<uint8_t>& file, std::wstring& error) const;
    /// What an image names of the game it holds (empty when it does not say).
    struct ImageHead {
        std::string campaign;
        std::string nation;
        std::string difficulty;
    };
    /**
     * Checks a whole image as loadImage does before it asks the running campaign (its size, head,
     * length, checksum and tree: no part with more children than any campaign writes, every number
     * written in a text finite and within a float's range, the local player, every main person and
     * every person of a player's lists held by the save, the difficulty one the game has), and reads
     * what it names; false with the player's text when it cannot load.
     */
    static bool checkImage(const std::vector<uint8_t>& file, ImageHead& head, std::wstring& reason);
    /// The difficulty key is one the game has (its coefficient tables give it values; without them, its own three).
    static bool knowsDifficulty(const std::string& key);
    /// loadFromFile on bytes already read (`path` names them in the log).
    bool loadImage(const std::vector<uint8_t>& file, const std::string& path, std::wstring& error);
    /// A digest of the players, the cities, the armies and the relations as a save holds them: two
    /// campaigns in the same state have the same one, whatever ran before.
    uint64_t stateHash() const;

    const StrategicCampaign& getCampaign() const { return m_campaign; }
    /// The difficulty key the campaign plays at, the game's when it started; its prices and its saves keep it.
    const std::string& getDifficulty() const { return m_difficulty; }
    CStrategicLevel& getLevel() { return m_level; }
    SLPlayersManager* getPlayers() const { return m_players.get(); }
    CStrategicMap* getMap() const { return m_map.get(); }
    /// The zone grid's painter of the developer start; null in a player's game.
    SLZoneMapEditor* getZoneMapEditor() const { return m_zoneEditor.get(); }
    SLCityManager* getCities() const { return m_cities.get(); }
    SLZoneBorders* getBorders() const { return m_borders.get(); }
    SLFastPathFinder* getRoutes() const { return m_routes.get(); }
    SLFishManager* getTokens() const { return m_tokens.get(); }
    SLPersonManager* getPersons() const { return m_persons.get(); }
    CRelationsManager* getRelations() const { return m_relations.get(); }
    SLWorldPolicy* getWorldPolicy() const { return m_worldPolicy.get(); }
    SLDiplomacyManager* getDiplomacy() const { return m_diplomacy.get(); }
    SLArmiesManager* getArmies() const { return m_armies.get(); }
    CBattleManager* getBattles() const { return m_battles.get(); }
    SLMessageManager* getMessages() const { return m_messages.get(); }
    SLPlayerAIManager* getPlayerAIs() const { return m_playerAIs.get(); }
    SLFortificationManager* getFortifications() const { return m_forts.get(); }
    SLSciences* getSciences() const { return m_sciences.get(); }
    SLSessionWindows* getWindows() const { return m_windows.get(); }
    SLSessionHud* getHud() const { return m_hud.get(); }
    /// The campaign's quests, bonus events and chronicle.
    SLSessionQuests* getQuests() const { return m_quests.get(); }
    /// The token slot of each city, by city id.
    const std::vector<int>& getCityTokens() const { return m_cityTokens; }
    SLGroundRenderObject* getGround() const { return m_ground; }
    SLPassabilityView* getPassabilityView() const { return m_passabilityView; }
    /// The map screen: selection, control states, mini-map, decorations, fog.
    SLMapScreen* getMapScreen() const { return m_screen.get(); }
    const std::string& getSeaPathCacheFile() const { return m_seaCache; }
    /// Screen size the session reports for picking when no window exists (tests).
    void setScreenSize(int width, int height) { m_screenWidth = width, m_screenHeight = height; }

private:
    bool fail(const std::string& text, std::string& why);
    bool loadBorders(std::string& why);
    bool checkLayerFile(const std::string& file, std::string& why) const;
    void buildView();
    /// A person's token shape in his owner's colour (a general's shield, a spy's blade, a civilian's diamond) and its figure.
    void dressPersonToken(SLPerson& person);
    /// The colour of the nation the person serves (his own nation's while he serves nobody); white for a nation without one.
    uint32_t personColour(const SLPerson& person) const;
    /**
     * Persons who came onto the map after it was built (hired, raised, landed from the sea, loaded) have a bare
     * token, which nothing would draw: it gets its shape and figure as at the build. A token already dressed
     * takes the colour of the nation its person serves now. Nothing before the build.
     */
    void dressPersonTokens();
    /// The cities' buildings and construction stacks and their owner changes, on the cities just built.
    void makeCityParts(const OIP::IAttribute* gameParams);
    /// The diplomacy page, its tables and the statistics window, once the local player is known.
    void startDiplomacyWindows();
    void makeCityTokens();
    void startPersons();
    /// The start person's "Squads" raised into their army.
    void startArmy(SLPerson& person);
    void paintCityTokens();
    /// The map, its tokens and plates and the main bar redrawn for the game just loaded.
    void showLoadedGame();
    /// The main bar's speed buttons show whether the days stand or run, and at which step.
    void showTheDaysAsTheyRun();
    /// Hands the token plates the camera's projection to the window's pixels, as the camera stands now.
    void handPlatesTheCamera();
    void startMapScreen();
    void teardown();
    /// The strategic script classes and the level's global "SLLevel", before any manager (StrategicSessionScripts.cpp).
    void installScripts(const OIP::IAttribute* gameParams);
    /// After every manager: "SLLevel" becomes nil and the script classes go.
    void removeScripts();
    // The game messages (made first, so every part may post from its start) and the players' AIs (StrategicSessionAI.cpp).
    void buildMessages();
    void buildPlayerAIs();
    void teardownEventsAndAI();
    void storeEventsAndAI(const AttrHolder& node) const;
    /// False when the saved messages are damaged (a save without them loads none).
    bool loadEventsAndAI(const AttrHolder& node);
    void buildHud();

    CStrategicLevel& m_level;
    CSceneManager* m_scene;
    StrategicCampaign m_campaign;
    std::string m_difficulty;
    StrategicRandom m_random;
    SLLiveControlWorld m_controlWorld;  ///< what the map's clicks, the selection and the order questions reach
    SLLiveCityWorld m_cityWorld;  ///< what the cities, their parts, politics and script classes reach; outlives them
    std::unique_ptr<CStrategicLevelSC> m_scripts;
    std::unique_ptr<SLCityManager> m_cities;
    std::unique_ptr<SLCityPartsFace> m_cityBoxes;  ///< the cities' boxes on the screen, under the parts
    std::unique_ptr<SLCityParts> m_cityParts;
    std::unique_ptr<CStrategicMap> m_map;
    std::unique_ptr<SLZoneMapEditor> m_zoneEditor;  ///< before the map it paints goes
    std::unique_ptr<SLZoneBorders> m_borders;
    std::unique_ptr<CRelationsManager> m_relations;
    std::unique_ptr<SLWorldPolicy> m_worldPolicy;
    std::unique_ptr<SLDiplomacyGuiFace> m_diplomacyGui;
    std::unique_ptr<SLPoliticsGuiFace> m_politicsGui;
    std::unique_ptr<SLPlayersManager> m_players;
    std::unique_ptr<SLPoliticsManager> m_politics;
    std::unique_ptr<SLSciences> m_sciences;
    std::unique_ptr<SLSessionWindows> m_windows;
    std::unique_ptr<SLDiplomacyManager> m_diplomacy;
    std::unique_ptr<SLDiplomacyPrompts> m_diplomacyPrompts;
    std::unique_ptr<SLSessionDiplomacy> m_diplomacyWindows;
    std::unique_ptr<SLFastPathFinder> m_routes;
    std::unique_ptr<SLRouteLines> m_routeLines;
    std::unique_ptr<SLFishManager> m_tokens;
    std::unique_ptr<SLTokenAnimations> m_tokenAnimations;  ///< goes before the tokens
    std::unique_ptr<SLFishInfoPanelManager> m_panels;
    std::unique_ptr<SLPersonManager> m_persons;
    std::unique_ptr<SLArmiesManager> m_armies;
    std::unique_ptr<SLFortificationManager> m_forts;
    std::unique_ptr<SLLiveBattleWorld> m_battleWorld;
    std::unique_ptr<CBattleManager> m_battles;
    std::unique_ptr<SLMapScreen> m_screen;
    std::unique_ptr<SLMessageManager> m_messages;
    std::unique_ptr<SLPlayerAIManager> m_playerAIs;
    std::unique_ptr<SLSessionHud> m_hud;  ///< the HUD frame, with a window only
    std::unique_ptr<SLSessionQuests> m_quests;
    std::vector<int> m_cityTokens;
    SLGroundRenderObject* m_ground = nullptr;  ///< owned by the scene
    SLPassabilityView* m_passabilityView = nullptr;  ///< owned by the scene
    std::map<std::string, uint32_t> m_nationColours;
    std::map<std::string, uint32_t> m_borderLooks;
    std::string m_seaCache;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_pauseOnceShown = false;  ///< holdAfterStartedLoad's pause, set on the first frame the map shows
};

/**
 * Makes the strategic level of a campaign with its session, led by `nation` (empty: the campaign's
 * local nation): the level the shell runs, or null with `why` when the campaign cannot start.
 */
std::unique_ptr<CStrategicLevel> StartStrategicCampaign(const OIP::IAttribute* gameParams, const std::string& campaignName,
                                                        CSceneManager* scene, const std::string& cacheFolder, std::string& why,
                                                        const std::string& nation = std::string());
