/** @file CTacticLevel.cpp The tactical level's construction and teardown, players, activation and shell interface. */
#include "tacticlevel/level/CTacticLevel.h"

#include "tacticlevel/fog/FogOfWar.h"

#include <algorithm>
#include <cmath>

#include "app/input/CDirectInput8.h"
#include "app/input/TLModifierFlags.h"
#include "app/input/MouseCursor.h"
#include "platform/input/InputSystem.h"
#include "core/diag/LogStream.h"
#include "core/memory/Memory.h"
#include "core/text/StringUtils.h"
#include "engine/command/CmdDebugger.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicsHosts.h"
#include "render/levels/LevelSceneManagers.h"
#include "render/objects/ObjFileRenderObject.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/mission/TLRandomTask.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "world/Landscape.h"
#include "world/camera/CameraFlyer.h"
#include "world/decals/DecalManager.h"
#include "world/decals/PettyManager.h"

/** The landscape's heights as the physics reads them (chunk sizes in world units). */
class LevelHeights : public Physics::HeightsProvider {
public:
    explicit LevelHeights(const CLandscape& land) : land(land) {}
    int chunkCountX() const override { return std::max(1, land.cellColumns() / LandChunk::kCells); }
    int chunkCountY() const override { return std::max(1, land.cellRows() / LandChunk::kCells); }
    int chunkSizeX() const override { return int(LandChunk::kCells * land.tileSize()); }
    int chunkSizeY() const override { return int(LandChunk::kCells * land.tileSize()); }
    float getHeight(float x, float y) const override { return land.getHeight(x, y, false, true); }

private:
    const CLandscape& land;
};

namespace {

constexpr int kPettyList = 10;
constexpr int kDecalList = 3;

void logLevel(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/** What the battle camera reads of the game while a level lives. */
class LevelCameraHost : public TLCameraHost {
public:
    float frameTime() const override { return LevelShell::current().frameTime(); }
    int screenWidth() const override { return LevelShell::current().screenWidth(); }
    int screenHeight() const override { return LevelShell::current().screenHeight(); }
    bool hackHotkeys() const override { return LevelShell::current().hackHotkeys(); }
    bool paused() const override { return LevelShell::current().paused(); }
    bool localAltHeld() const override
    {
        const CTacticLevel* level = CTacticLevel::getInstance();
        return level && TLModifierFlags::instance().isAlt(level->getMyPlayerId());
    }
    void setMouseRange(const Vector3& minimum, const Vector3& maximum) override
    {
        if (CDirectInput8* input = CDirectInput8::getInstance()) input->setMouseRange(minimum, maximum);
    }
    void setMouseZRange(float minimum, float maximum) override
    {
        CDirectInput8* input = CDirectInput8::getInstance();
        if (!input) return;
        Vector3 low = input->mouse().PosRangeMin, high = input->mouse().PosRangeMax;
        low.z = minimum, high.z = maximum;
        input->setMouseRange(low, high);
    }
    Vector3 mousePosition() const override
    {
        const CDirectInput8* input = CDirectInput8::getInstance();
        return input ? input->mouse().CurPos : Vector3(0, 0, 0);
    }
    void setMousePosition(const Vector3& position) override
    {
        if (CDirectInput8* input = CDirectInput8::getInstance()) input->setMousePosition(position, true);
    }
    Vector3 cursorPosition() const override
    {
        const CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
        return cursors ? cursors->getPosition() : mousePosition();
    }
    Vector3 mouseMovement() const override
    {
        const CDirectInput8* input = CDirectInput8::getInstance();
        return input ? input->mouse().DeltaPos : Vector3(0, 0, 0);
    }
    bool pointerInWindow() const override
    {
        const CDirectInput8* input = CDirectInput8::getInstance();
        const plat::input::InputSystem* system = input ? input->getInputSystem() : nullptr;
        return !system || !system->pointerOutside();
    }
    bool selectionFrameDragged() const override
    {
        const CTacticLevel* level = CTacticLevel::getInstance();
        const TLLevelOrders* orders = level ? level->getOrders() : nullptr;
        return orders && orders->isDragging();
    }
    bool rayCastGround(const Vector3& from, const Vector3& to, Vector3& hit) const override
    {
        Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
        if (!physics) return false;
        Physics::RayCastHit record;
        physics->rayCast(from, to, 32, &record, nullptr);
        if (!record.shape) return false;
        hit = record.point;
        return true;
    }
};

}  // namespace

std::function<bool(const std::string&)>& CTacticLevel::nationKnown()
{
    static std::function<bool(const std::string&)> known;
    return known;
}

std::function<void()>& CTacticLevel::destroyedHook()
{
    static std::function<void()> hook;
    return hook;
}

CTacticLevel::CTacticLevel(const std::string& name)
{
    tlvars::registerTacticVariables();
    LevelShell& shell = LevelShell::current();
    LevelParts::Makers& makers = LevelParts::makers();
    // Step 1: the flags, pointers and counters are the members' initial values.
    // Step 2: the area affectors.
    parts.affectors = makeLevelPart(makers.affectors);
    // Step 3: the cube maps the level offers for reflections.
    std::vector<std::string>& cubeMaps = CObjFileRenderObject::cubeMapNames();
    cubeMaps = SplitString(tlvars::w_cubemapNames->getString(), " ");
    if (!cubeMaps.empty()) CObjFileRenderObject::nextCubeMap();
    // Step 4: the deployment areas.
    parts.areas = makeLevelPart(makers.areas);
    // Step 5: the command profiler, unless one exists.
    if (!CmdDebugger::getInstance()) profiler = std::make_unique<CmdDebugger>();
    // Step 6.
    setAIStopped(false);
    TLPlayer::resetFogToken();
    // Step 7: the live menu map shows no fog of war.
    fogOfWar = shell.gameMode() != GameMode::MenuMap;
    CFogOfWar::SetFogEnabled(fogOfWar);
    // Step 8: the scene manager and its camera.
    cameraHost = std::make_unique<LevelCameraHost>();
    TLCamera::setHost(cameraHost.get());
    scene = std::make_unique<CTacticSceneManager>(shell.device(), shell.effectDevice());
    shell.publishSceneManager(scene.get());
    scene->createCamera("TacticCamera");
    // Step 9: the world managers, in this order.
    landscape = std::make_unique<CLandscape>(scene.get());
    parts.trees = makeLevelPart(makers.trees, scene.get());
    parts.miscs = makeLevelPart(makers.miscs, scene.get());
    parts.path = makeLevelPart(makers.path, landscape.get());
    parts.loading = makeLevelPart(makers.loading);
    parts.miniMap = makeLevelPart(makers.miniMap);
    tacticMap = std::make_unique<CTacticMap>(
        landscape.get(), scene.get(),
        CTacticMap::Parts{parts.trees.get(), parts.miscs.get(), parts.path.get(), parts.loading.get(), parts.miniMap.get()},
        this);
    parts.shots = makeLevelPart(makers.shots);
    heights = std::make_unique<LevelHeights>(*landscape);
    physics = std::make_unique<Physics::PhysicManager>(nullptr, heights.get());
    CameraFlyerHost flyerHost;
    flyerHost.isEditor = [this] { return isEditor(); };
    flyerHost.sceneCamera = [this]() -> CGameCamera* { return scene ? scene->getCamera() : nullptr; };
    flyerHost.cameraMode = [](CGameCamera* camera) {
        const auto* tactical = dynamic_cast<TLCamera*>(camera);
        return tactical ? tactical->mode : 0;
    };
    flyerHost.setCameraMode = [](CGameCamera* camera, int mode) {
        if (auto* tactical = dynamic_cast<TLCamera*>(camera)) tactical->setMode(mode);
    };
    flyerHost.setUserControl = [](CGameCamera* camera, bool on) {
        if (auto* tactical = dynamic_cast<TLCamera*>(camera)) tactical->inputEnabled = on;
    };
    cameraFlyer = std::make_unique<CameraFlyer>(flyerHost);
    materials = std::make_unique<Physics::MaterialManager>("Data\\XmlFiles\\Materials.xml");
    parts.entities = makeLevelPart(makers.entities);
    petty = new CPettyManager(landscape.get(), scene.get(), "Leaves.tga", 16, 16);
    scene->addRenderObject(kPettyList, petty);
    decals = new CDecalManager(scene.get());
    scene->addRenderObject(kDecalList, decals);
    parts.trees->setLeafSprites(petty);
    parts.splines = makeLevelPart(makers.splines, scene.get(), decals);
    parts.houses = makeLevelPart(makers.houses);
    parts.units = makeLevelPart(makers.units);
    parts.script = makeLevelPart(makers.script);
    parts.hud = makeLevelPart(makers.hud);
    parts.timers = makeLevelPart(makers.timers);
    parts.debug = makeLevelPart(makers.debug);
    // Step 10.
    levelName = name;
    const Vector3 light(1, 0, -1);
    lightDirection = light.length() > 0.000001f ? light.normalizedCopy() : light;
    state = STATE_RUNNING;
    // Step 11: the spline object types.
    parts.splines->loadTypes();
    // Step 12: our renderer lights with the scene's lights alone; `w_useGlobalAttenuation` has no switch to set.
    // Step 13.
    registerLuaGlobals();
    TacticHost::install(this);
    orders = std::make_unique<TLLevelOrders>(*this);
}

CTacticLevel::~CTacticLevel()
{
    if (const auto& hook = destroyedHook()) hook();
    orders.reset();
    if (TacticHost::get() == this) TacticHost::install(nullptr);
    // 1. The fade-out post effect off.
    if (scene) scene->useFadeOutPostEffect(false);
    // 2. The HUD panels show their interface again.
    parts.hud->showInterface();
    // 3. The random task and its timer, the timer overlay; the battle's own queues (their steps
    // find no level afterwards, but they end with it).
    randomTask.reset();
    if (GameTimerManager* timers = GameTimerManager::getInstance(); timers && randomTaskTimer) timers->removeTimer(GameTimerId(randomTaskTimer));
    randomTaskTimer = 0;
    if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) {
        queues->removeQueue("fadeoutQueue");
        queues->removeQueue("FinishCurrentTacticGameQueue");
    }
    LevelShell::current().hideOverlay("TL_TimerOvl");
    // 4. The post effect back to the fog of war.
    if (scene) scene->setPostEffect("FogOfWarWithBump");
    // 5. The indicators are dropped by the shell's level teardown.
    // 6. Shots, splines, explosions, misc objects.
    parts.shots.reset();
    parts.splines->clear();
    parts.miscs->clear();
    // 7. The trees render object leaves the scene.
    if (tacticMap) tacticMap->detachTrees(scene.get());
    // 8. The map's content; the unit and house managers go with it, before the scene and physics.
    clearMapContent();
    parts.units.reset();
    parts.houses.reset();
    // 10. The map, the physics and its materials, the mission entities, the flyer, the landscape, the path map, the areas.
    // The trees, misc objects and roads go with the map: they keep objects in the scene, the decals and the leaves.
    tacticMap.reset();
    parts.trees.reset();
    parts.miscs.reset();
    parts.splines.reset();
    materials.reset();
    physics.reset();
    heights.reset();
    parts.entities.reset();
    cameraFlyer.reset();
    if (scene && decals) scene->removeRenderObject(decals, true);
    if (scene && petty) scene->removeRenderObject(petty, true);
    decals = nullptr;
    petty = nullptr;
    landscape.reset();
    parts.path.reset();
    parts.areas.reset();
    // 12.
    destroyHUD();
    // 13. The scene manager (and with it the camera).
    if (scene && LevelShell::current().publishedSceneManager() == scene.get()) LevelShell::current().publishSceneManager(nullptr);
    scene.reset();
    TLCamera::setHost(nullptr);
    // 15. The command profiler, when this level made it.
    profiler.reset();
    // 16.
    orderVoices.clear();
    players.clear();
    parts = LevelParts();
    // The battle's blocks are all free now: give their pages back before the next battle loads.
    Mem_GiveBackFreePages();
}

// --- the shell's interface -----------------------------------------------------------------------

bool CTacticLevel::loadMap(const std::string& mapName)
{
    // The shell makes the level before it names the map: the level is named after its map.
    if (levelName.empty()) levelName = mapName;
    mapPath = mapName;
    return load(mapName, nullptr);
}

CSceneManager* CTacticLevel::getSceneManager() const { return scene.get(); }

TLCamera* CTacticLevel::getCamera() const { return scene ? dynamic_cast<TLCamera*>(scene->getCamera()) : nullptr; }

bool CTacticLevel::isArrangeMode() const { return parts.areas && parts.areas->arrangeMode(); }

void CTacticLevel::lockInputAfterFade()
{
    startPending = true;
    if (!scene) return;
    scene->useFadeOutPostEffect(true);
    scene->setFadeOutValue(0.0f);
    scene->setDrawGui(false);
    scene->setDrawCursor(false);
}

void CTacticLevel::setFinished()
{
    endFlag = true;
    state = STATE_FINISHED;
}

// --- players -------------------------------------------------------------------------------------

TacticPlayerFace* CTacticLevel::getPlayer(int i) const { return getTLPlayer(i); }

bool CTacticLevel::isPointInFog(const Vector3& point) const
{
    const TLPlayer* me = getTLPlayer(localPlayerId);
    return me && me->isPointInOwnFog(point);
}

void CTacticLevel::revealFog(int playerId, const Vector3& point, float radius)
{
    if (const TLPlayer* player = getTLPlayer(playerId))
        if (PlayerFogPart* fog = player->getFog()) fog->reveal(point, radius);
}

TLPlayer* CTacticLevel::getTLPlayer(int index) const
{
    if (index < 0 || size_t(index) >= players.size()) return nullptr;
    return players[size_t(index)].get();
}

void CTacticLevel::setMyPlayer(int id)
{
    if (id == localPlayerId) return;
    if (TLPlayer* old = getTLPlayer(localPlayerId); old && old->hasWarAI()) old->setWarAIActive(true);
    localPlayerId = id;
    if (TLPlayer* now = getTLPlayer(id); now && now->hasWarAI()) now->setWarAIActive(false);
}

int CTacticLevel::countPlayers()
{
    livePlayerCount = int(std::count_if(players.begin(), players.end(), [](const auto& p) { return p != nullptr; }));
    return livePlayerCount;
}

int CTacticLevel::addPlayer(std::unique_ptr<TLPlayer> player)
{
    if (!player) return -1;
    const int n = int(players.size());
    const TLPlayer* last = n > 0 ? players.back().get() : nullptr;
    const bool animal = player->isAnimal();
    const bool lastIsAnimal = last && last->isAnimal();
    if (animal && (!tlvars::tl_ExistAnimal->getBool() || lastIsAnimal)) return -1;
    TLPlayer* added = player.get();
    int id = added->getId();
    if (id == -1) {
        if (animal || !lastIsAnimal) {
            players.push_back(std::move(player));
            id = n;
        } else {
            // The animals' player stays last: it moves up one place and the new player takes its old one.
            players.back()->setId(n, parts.units.get());
            animalsPlayerId = n;
            players.insert(players.end() - 1, std::move(player));
            id = n - 1;
        }
        added->setId(id, parts.units.get());
    } else {
        if (size_t(id) >= players.size()) players.resize(size_t(id) + 1);
        // An existing entry is overwritten; its player goes with it.
        players[size_t(id)] = std::move(player);
        added->setId(id, parts.units.get());
    }
    added->createPlayerObjects(isEditor());
    if (animal) animalsPlayerId = id;
    countPlayers();
    if (animal) return id;
    int experience = 0;
    LevelShell& shell = LevelShell::current();
    if (!shell.strategicHost() && (localPlayerId == -1 || players.size() == 1)) {
        setMyPlayer(id);
        experience = shell.initialExperience();
    }
    added->setExperience(experience);
    added->createWarAI(false, id == localPlayerId);
    return id;
}

int CTacticLevel::createPlayer(const std::string& nation)
{
    if (const auto& known = nationKnown(); known && !known(nation)) return -1;
    return addPlayer(std::make_unique<TLPlayer>(nation));
}

void CTacticLevel::createAnimalsPlayer()
{
    const int id = createPlayer("Animal");
    if (id != -1) animalsPlayerId = id;
}

bool CTacticLevel::removePlayer(int index)
{
    if (index < 0 || size_t(index) >= players.size()) return false;
    players[size_t(index)].reset();
    if (parts.units) parts.units->removePlayer(index);
    if (index == animalsPlayerId) animalsPlayerId = -1;
    countPlayers();
    return true;
}

void CTacticLevel::clearPlayers()
{
    setDirectControlUnit(0);
    players.clear();
    livePlayerCount = 0;
}

void CTacticLevel::findAttackerAndDefender(TLPlayer*& attacker, TLPlayer*& defender) const
{
    attacker = defender = nullptr;
    const size_t needed = animalsPlayerId >= 0 ? 3 : 2;
    if (players.size() < needed) return;
    const bool gameplay = LevelShell::current().gameplayActive();
    int found = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        TLPlayer* p = players[i].get();
        if (!p || int(i) == animalsPlayerId) continue;
        if (gameplay) {
            (found == 0 ? attacker : defender) = p;
            if (++found == 2) break;
        } else if (p->getArrangeType() == "attack") {
            attacker = p;
        } else {
            defender = p;
        }
    }
    if (isEditor()) {
        if (!attacker) attacker = getTLPlayer(localPlayerId);
        if (!defender) defender = getTLPlayer(localPlayerId);
    }
}

void CTacticLevel::getAttackerAndDefenderIds(int& attacker, int& defender) const
{
    TLPlayer* a = nullptr;
    TLPlayer* d = nullptr;
    findAttackerAndDefender(a, d);
    attacker = a ? a->getId() : -1;
    defender = d ? d->getId() : -1;
}

int CTacticLevel::getPlayerIdByStrategicId(int id) const
{
    // Strategic ids come with a strategic host; without it no player carries one.
    if (id < 0) return -1;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && players[i]->getStrategicId() == id) return int(i);
    return -1;
}

int CTacticLevel::selectNextLocalPlayer()
{
    // The old player's squads stay selected for nobody otherwise: the new one starts with a clear choice.
    if (TLPlayer* old = getTLPlayer(localPlayerId))
        if (PlayerSelectionPart* selection = old->getSelection()) selection->clear();
    const int n = int(players.size());
    for (int k = 1; k <= n; ++k) {
        const int i = (localPlayerId + k) % n;
        if (i < 0 || i == localPlayerId) continue;
        const TLPlayer* p = players[size_t(i)].get();
        if (p && !p->hasFlag(TLPlayer::FLAG_NOT_WINNER)) {
            localPlayerId = i;
            return i;
        }
    }
    return localPlayerId;
}

// --- map content ---------------------------------------------------------------------------------

void CTacticLevel::clearMapContent()
{
    clearPlayers();
    if (parts.houses) parts.houses->clear();
    if (parts.units) parts.units->clear();
    taskList.reset();
    if (parts.splines) parts.splines->clear();
    if (landscape) landscape->clear();
}

void CTacticLevel::createUnitManagers()
{
    // The house types and the unit manager come with their parts; the task list is the map's.
    if (!taskList) taskList = std::make_unique<MissionTaskList>(parts.hud.get());
}

// --- life cycle ----------------------------------------------------------------------------------

void CTacticLevel::afterLoad()
{
    placeCameraAfterLoad();
    scriptFlags = 0;
    timerPanelTimer.clear();
    tlvars::tl_checkForWin->setInt(1);
}

void CTacticLevel::placeCameraAfterLoad()
{
    if (!tacticMap || !tacticMap->isLoaded()) return;
    TLCamera* camera = getCamera();
    if (!camera) return;
    Vector3 centre;
    if (localPlayerId >= 0 && parts.units->firstSquadCentre(localPlayerId, centre)) {
        camera->centreOn(centre);
        return;
    }
    camera->target = Vector3(float(landscape->cellColumns()) * landscape->tileSize() / 2, 0.0f,
                             -float(landscape->cellRows()) * landscape->tileSize() / 2);
}

void CTacticLevel::releaseLandscapeBuffer()
{
    // The landscape keeps no load-time copy of its block: its cells stay, the editor and saves need them.
}

void CTacticLevel::onResetDevice()
{
    if (scene) scene->RestoreDeviceObjects(LevelShell::current().device());
    if (parts.hud) parts.hud->onResetDevice();
}

void CTacticLevel::onLostDevice()
{
    if (scene) scene->InvalidateDeviceObjects();
}

void CTacticLevel::activateLevel()
{
    parts.loading->nextStep("IDS_SS_PROGRESS_ACTIVATE_TL");
    ActivateTacticLevel();
    parts.loading->nextStep("IDS_SS_PROGRESS_ADD_ANIMALS");
    createAnimalsPlayer();
    parts.loading->nextStep("IDS_SS_PROGRESS_INIT_PLAYERS");
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && int(i) != animalsPlayerId) players[i]->createWarAI(false, int(i) == localPlayerId);
    LevelShell::current().playMusicList("BackgroundMusic.Tracks.Tactic");
}

void CTacticLevel::ActivateTacticLevel()
{
    if (!scene) logLevel("ERROR", "m_TacticSceneManager == NULL in CTacticLevel::ActivateTacticLevel() name = " + levelName);
    parts.hud->createTopPanel();
    createHUD();
    LevelShell::current().setGameSpeed(1);
}

// ---- the player's input ----

void CTacticLevel::onKey(input_events::KeyEvent& event)
{
    if (orders) orders->onKey(event);
}

void CTacticLevel::onMouseClick(input_events::MouseEvent& event)
{
    if (orders) orders->onMouseClick(event);
}

bool CTacticLevel::drawSelectionRectangle() const { return orders && orders->drawSelectionRectangle(); }

Vector3 CTacticLevel::getCursorGroundPoint() const { return orders ? orders->getPickedPoint() : Vector3(0, 0, 0); }

bool CTacticLevel::isGuiUnderCursor() const
{
    const CTLSelect* selection = orders ? orders->localSelection() : nullptr;
    return selection && selection->isGuiUnderCursor(true);
}

CTLSelect* CTacticLevel::getSelection(int playerId) const { return orders ? orders->selectionOf(playerId) : nullptr; }
