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
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "app/Engine.h"
#include "core/diag/LogStream.h"
#include "render/device/D3DApplication.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr int kMiniMapList = 16;
constexpr int kFigureList = 4;
constexpr float kMiniMapMargin = 8.0f;

/// A decoration's figure by its model's name: a tree, a lighthouse, its beam, a house, a stretch of road or
/// river; anything else a marker stone. The fill is the fan of the rim unless triangles of its own are given.
struct Figure {
    std::vector<Vector3> outline;
    uint32_t fill, edge;
    std::vector<Vector3> triangles{};
};

/// A stretch a hundred long along its object's turn about the vertical, as wide as asked.
Figure stretch(const Vector3& scale, float yaw, float halfWidth, float lift, uint32_t fill, uint32_t edge)
{
    const float half = 50.0f * (scale.x > 0 ? scale.x : 1.0f), w = halfWidth * (scale.z > 0 ? scale.z : 1.0f);
    const float c = std::cos(yaw), s = std::sin(yaw);
    // Turned about the vertical: the stretch's own x runs along (cos, 0, −sin).
    auto turned = [&](float along, float across) { return Vector3(along * c + across * s, lift, -along * s + across * c); };
    return {{turned(-half, -w), turned(half, -w), turned(half, w), turned(-half, w)}, fill, edge};
}

Figure figureFor(const std::string& file, const Vector3& scale, float yaw)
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
    // Roads and rivers lie flat, high enough over the ground at their middle that its slope along a
    // stretch does not bury the stretch's ends.
    if (file.rfind("Road", 0) == 0) return stretch(scale, yaw, 7.0f, 12.0f, 0xFFB89E70u, 0xFFB89E70u);
    if (file.rfind("River", 0) == 0) return stretch(scale, yaw, 9.0f, 11.0f, 0xFF3C7CC0u, 0xFF3C7CC0u);
    if (file.rfind("House", 0) == 0) {
        Figure house{ring(11, 4, 11, 0.785f + yaw), 0xFFA8503Au, 0xFF4A2418u};
        return house;
    }
    if (file.rfind("Tree", 0) == 0) return {ring(26, 5, 10, 0.3f), 0xFF2E5E2Au, 0xFF173015u};
    if (file.rfind("Lighthouse", 0) == 0) return {ring(14, 4, 10, 0.785f), 0xFFE8E2D0u, 0xFF8A2020u};
    if (file.rfind("Beam", 0) == 0) return {{{0, 12, 0}, {140 * sx, 12, -18 * sz}, {140 * sx, 12, 18 * sz}}, 0x60FFF2A0u, 0x00FFFFFFu};
    // A wood, a forest, a village or a road as a whole shows through the objects it holds.
    if (file.empty() || file.rfind("Wood", 0) == 0 || file.rfind("Group", 0) == 0) return {};
    return {ring(10, 6, 10, 0.0f), 0xFF7A7468u, 0xFF3A3630u};
}

}  // namespace

SLMapScreen::SLMapScreen(CStrategicLevel& level, CSceneManager* scene, SLControlWorld& controls)
    : m_level(level), m_scene(scene), m_controls(controls)
{
}

SLMapScreen::~SLMapScreen()
{
    // The level's state may point into the selection: it goes back to the level's own first.
    m_scriptControl.reset();
    if (m_selection && m_level.getControlState()) m_level.setControlState(nullptr, false);
    m_fog.reset();
    for (CRenderObject* figure : m_figures)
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
    m_selection = std::make_unique<CSLSelectHelper>(m_controls, localPlayer);
    CSLSelectHelper::forgetPicks();
    m_level.setControlState(new SLCommonControlState(m_controls), false);
    m_scriptControl = std::make_unique<SLScriptControl>(m_controls);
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
        CRenderObject* shape = makeModel(m_scene, object->objectFileName, object->name, object->getScale(), object->getRotationAngles().y);
        if (!shape) {
            shape = makeFigure(m_scene, object->objectFileName, object->getScale(), object->getRotationAngles().y);
            if (!shape) continue;
            m_scene->addRenderObject(kFigureList, shape);
        }
        m_figures.push_back(shape);
        object->attachModel(shape, Vector3(52, 20, 52));
        Vector3 at = object->getWorldPosition();
        float ground = 0.0f;
        map.getHeightAt(at, ground);
        shape->setPosition(Vector3(at.x, std::max(0.0f, ground) + at.y, at.z));
    }
}

CPolyLineRenderObject* SLMapScreen::makeFigure(CSceneManager* scene, const std::string& modelFile, const Vector3& scale, float yaw)
{
    const Figure figure = figureFor(modelFile, scale, yaw);
    if (figure.outline.empty()) return nullptr;
    auto* shape = new CPolyLineRenderObject(scene, &figure.outline, figure.triangles.empty() ? nullptr : &figure.triangles);
    // The line object draws its points in pairs and fills only with a texture: a figure asks for a
    // closed rim and a fill of its own colour.
    shape->setFill(true);
    shape->setPlainFill(true);
    shape->setOutlineLoop(true);
    shape->setFillColour(figure.fill);
    shape->setOutlineColour(figure.edge);
    return shape;
}

std::string SLMapScreen::modelFileFor(const std::string& modelFile, const std::string& name)
{
    if (modelFile.rfind("House", 0) == 0) return "Data\\Objects\\Tokens\\decor_house.bin";
    if (modelFile.rfind("Tree", 0) != 0) return {};
    // A wood's trees are numbered: conifers and broadleaves stand in it by turns.
    const bool odd = !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())) && (name.back() - '0') % 2 == 1;
    return odd ? "Data\\Objects\\Tokens\\decor_broadleaf.bin" : "Data\\Objects\\Tokens\\decor_conifer.bin";
}

CObjFileRenderObject* SLMapScreen::makeModel(CSceneManager* scene, const std::string& modelFile, const std::string& name,
                                             const Vector3& scale, float yaw)
{
    const std::string file = modelFileFor(modelFile, name);
    if (file.empty()) return nullptr;
    // Every tree of a kind draws the one mesh the container holds for its file.
    CObjFileRenderObject* model = SLFish::makeFigure(scene, file, scale.x > 0 ? scale.x : 1.0f);
    if (model) model->setOrientationFromMatrix(Matrix3::rotationY(yaw));
    return model;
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
    IsCursorOverInterface(m_controls, true);
    CSLSelectHelper::refreshPicks();
    CSLSelectHelper::updateCursorFromState(m_level.getControlState());
    placeMiniMap();
    if (m_miniMap) m_miniMap->update();
}

void SLMapScreen::dayPassed()
{
    if (m_miniMap) m_miniMap->repaint();
}
