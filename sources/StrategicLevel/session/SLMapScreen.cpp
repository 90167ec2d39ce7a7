/** @file SLMapScreen.cpp Selection and control state, mini-map, decoration figures and fog of the running campaign. */
#include "StrategicLevel/session/SLMapScreen.h"

#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLInterfaceHelpers.h"
#include "StrategicLevel/control/SLScriptControl.h"
#include "StrategicLevel/map/decor/CStrategicObjectSet.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "StrategicLevel/map/fog/SLFogLayers.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/minimap/SLMiniMap.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/Engine.h"
#include "core/diag/LogStream.h"
#include "render/device/D3DApplication.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMiniMapList = 16;
constexpr int kFigureList = 4;
constexpr float kMiniMapMargin = 8.0f;

/// A decoration's figure by its model's name: a tree, a lighthouse, its beam; anything else a marker stone.
struct Figure {
    std::vector<Vector3> outline;
    uint32_t fill, edge;
};

Figure figureFor(const std::string& file, const Vector3& scale)
{
    const float sx = scale.x > 0 ? scale.x : 1.0f, sz = scale.z > 0 ? scale.z : 1.0f;
    auto ring = [&](float r, int n, float y, float turn) {
        std::vector<Vector3> points;
        for (int i = 0; i < n; ++i) {
            const float a = turn + float(i) * 6.2831853f / float(n);
            points.emplace_back(r * sx * std::cos(a), y, r * sz * std::sin(a));
        }
        return points;
    };
    if (file.rfind("Tree", 0) == 0) return {ring(26, 5, 10, 0.3f), 0xFF2E5E2Au, 0xFF173015u};
    if (file.rfind("Lighthouse", 0) == 0) return {ring(14, 4, 10, 0.785f), 0xFFE8E2D0u, 0xFF8A2020u};
    if (file.rfind("Beam", 0) == 0) return {{{0, 12, 0}, {140 * sx, 12, -18 * sz}, {140 * sx, 12, 18 * sz}}, 0x60FFF2A0u, 0x00FFFFFFu};
    if (file.rfind("Wood", 0) == 0) return {};  // the trees show the wood
    return {ring(10, 6, 10, 0.0f), 0xFF7A7468u, 0xFF3A3630u};
}

}  // namespace

SLMapScreen::SLMapScreen(CStrategicLevel& level, CSceneManager* scene) : m_level(level), m_scene(scene) {}

SLMapScreen::~SLMapScreen()
{
    // The level's state may point into the selection: it goes back to the level's own first.
    m_scriptControl.reset();
    if (m_selection && m_level.getControlState()) m_level.setControlState(nullptr, false);
    m_fog.reset();
    for (CPolyLineRenderObject* figure : m_figures)
        if (m_scene) m_scene->removeRenderObject(figure, true);
    m_figures.clear();
    m_decorations.reset();
    if (m_miniMap) {
        if (CStrategicMap* map = CStrategicMap::getInstance(); map && map->miniMap == m_miniMap) map->miniMap = nullptr;
        if (m_scene) m_scene->removeRenderObject(m_miniMap, true);
        m_miniMap = nullptr;
    }
    CSLSelectHelper::forgetPicks();
    m_selection.reset();
}

void SLMapScreen::startControls(SLPlayer* localPlayer)
{
    m_selection = std::make_unique<CSLSelectHelper>(localPlayer);
    CSLSelectHelper::forgetPicks();
    m_level.setControlState(new SLCommonControlState, false);
    m_scriptControl = std::make_unique<SLScriptControl>();
}

void SLMapScreen::buildView(CStrategicMap& map, const std::map<std::string, uint32_t>& nationColours, const std::string& decorationsFile)
{
    if (!m_scene) return;
    // Each nation's cities carry the sign its row of the players table names.
    std::map<std::string, std::string> cityIcons;
    if (const SLPlayersManager* players = SLPlayersManager::getInstance())
        for (int id = 0; id < players->getPlayerCount(); ++id)
            if (const SLPlayer* player = players->getPlayer(id)) {
                const std::string icon = slparams::getString(player->getParams(), "IconCityMiniMap");
                if (!icon.empty()) cityIcons[player->getNationKey()] = icon;
            }
    m_miniMap = new SLMiniMap(m_scene, &map, nationColours, cityIcons);
    m_miniMap->setPersonSource([](std::vector<SLMiniMap::PersonMark>& marks) {
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        const SLPlayer* me = players ? players->getPlayer(players->getMyPlayerId()) : nullptr;
        if (!persons) return;
        for (const SLPerson* person : persons->getPersons())
            if (person->isInGame() && person->getPlayer() && person->isVisibleForPlayer(me, false))
                marks.push_back({person->getPos(), person->getPlayer() == me});
    });
    m_scene->addRenderObject(kMiniMapList, m_miniMap);
    map.miniMap = m_miniMap;
    placeMiniMap();
    m_miniMap->setShowCities(true);
    m_miniMap->setShowPersons(true);
    m_miniMap->setShowZones(true);
    m_miniMap->repaint();
    m_miniMap->show();

    m_fog = std::make_unique<SLFogLayers>();
    m_fog->createRenderObjects(m_scene);

    m_decorations = std::make_unique<CStrategicObjectSet>();
    if (!decorationsFile.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!slfiles::readGameFile(decorationsFile, bytes))
            OCC::LogStream::writeLine("WARNING", "SLMapScreen: the decorations \"" + decorationsFile + "\" cannot be read; the map goes without");
        else if (!m_decorations->loadText(std::string(bytes.begin(), bytes.end()), why))
            OCC::LogStream::writeLine("WARNING", "SLMapScreen: the decorations \"" + decorationsFile + "\" " + why + "; the map goes without");
    }
    dressDecorations(map);
    m_decorations->showAll();
}

void SLMapScreen::dressDecorations(CStrategicMap& map)
{
    // Each object of every tree gets its figure, standing on the ground below it.
    std::vector<CStrategicBaseObject*> pending;
    for (const auto& [name, root] : m_decorations->objects()) pending.push_back(root.get());
    while (!pending.empty()) {
        CStrategicBaseObject* object = pending.back();
        pending.pop_back();
        for (const auto& child : object->children) pending.push_back(child.get());
        CPolyLineRenderObject* shape = makeFigure(m_scene, object->objectFileName, object->getScale());
        if (!shape) continue;
        m_scene->addRenderObject(kFigureList, shape);
        m_figures.push_back(shape);
        object->attachModel(shape, Vector3(52, 20, 52));
        Vector3 at = object->getWorldPosition();
        float ground = 0.0f;
        map.getHeightAt(at, ground);
        shape->setPosition(Vector3(at.x, std::max(0.0f, ground) + at.y, at.z));
    }
}

CPolyLineRenderObject* SLMapScreen::makeFigure(CSceneManager* scene, const std::string& modelFile, const Vector3& scale)
{
    const Figure figure = figureFor(modelFile, scale);
    if (figure.outline.empty()) return nullptr;
    auto* shape = new CPolyLineRenderObject(scene, &figure.outline);
    // The line object draws its points in pairs and fills only with a texture: a figure asks for a
    // closed rim and a fill of its own colour.
    shape->setFill(true);
    shape->setPlainFill(true);
    shape->setOutlineLoop(true);
    shape->setFillColour(figure.fill);
    shape->setOutlineColour(figure.edge);
    return shape;
}

void SLMapScreen::placeMiniMap()
{
    const CMyD3DApplication* application = Engine::getApplication();
    const int height = application ? application->clientHeight : 0;
    if (!m_miniMap || height <= 0 || height == m_screenHeight) return;
    m_screenHeight = height;
    const Vector3 corner(kMiniMapMargin, float(height) - float(SLMiniMap::kSide) - kMiniMapMargin, 0);
    m_miniMap->setScreenOrigin(corner);
    m_miniMap->setPlacement(corner);
}

void SLMapScreen::frame()
{
    if (!m_selection) return;
    // A state a script asked for in the last frame's clicks or timers takes over here, outside them.
    if (m_scriptControl) m_scriptControl->applyPending();
    CSLSelectHelper::setCursorMapPoint(m_level.getCursorMapPoint(), m_level.isCursorOnMap());
    IsCursorOverInterface(true);
    CSLSelectHelper::refreshPicks();
    CSLSelectHelper::updateCursorFromState(m_level.getControlState());
    placeMiniMap();
    if (m_miniMap) m_miniMap->update();
}

void SLMapScreen::dayPassed()
{
    if (m_miniMap) m_miniMap->repaint();
}
