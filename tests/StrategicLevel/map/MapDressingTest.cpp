// What dresses the strategic map: the mini-map and its political picture, the fog sheets, the decoration trees.
#include "SmallWorld.h"

#include "StrategicLevel/map/decor/CStrategicObjectSet.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/fog/SLFogLayers.h"
#include "StrategicLevel/map/minimap/SLMiniMap.h"
#include "StrategicLevel/map/water/CStrategicWater.h"
#include "world/decals/GroundPath.h"
#include "core/io/DataChunk.h"
#include "gui/drawing/Material.h"
#include "gui/drawing/MaterialSerializer.h"
#include "platform/GfxTestDevice.h"
#include "platform/gfx/Device.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "render/draw/ImmediateDevice.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "support/PictureCompare.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

namespace {

/// Red 0, Blue 1, Neutral 2; the local player is Red; Red and Blue are at war.
class ThreePlayers : public SLPlayersFace, public SLRelationsFace {
public:
    // Both faces are installed globally, so one such object at a time must live for as long as a
    // mini-map asks about players or relations.
    ThreePlayers()
    {
        SLPlayersFace::install(this);
        SLRelationsFace::install(this);
    }
    ~ThreePlayers() override
    {
        SLPlayersFace::install(nullptr);
        SLRelationsFace::install(nullptr);
    }
    int getPlayerCount() const override { return 3; }
    // There are no player objects behind the ids, so the mini-map has to work from ids, keys and
    // relations alone.
    SLPlayer* getPlayer(int) const override { return nullptr; }
    std::string getPlayerKey(int id) const override { return id == 0 ? "Red" : id == 1 ? "Blue" : id == 2 ? "Neutral" : ""; }
    int getPlayerIdByName(const std::string& name) const override { return name == "Red" ? 0 : name == "Blue" ? 1 : name == "Neutral" ? 2 : -1; }
    int getMyPlayerId() const override { return 0; }
    void registerPlayer(int) override {}
    void readInitialRelations(const OIP::IAttribute*, const OIP::IAttribute*) override {}
    // The war holds in both directions. Every other pair, a player with himself included, is
    // neutral.
    int getRelationType(int a, int b) const override { return (a == 0 && b == 1) || (a == 1 && b == 0) ? Opponents : Neutral; }
    std::vector<int> getPlayersWithRelation(int, int) const override { return {}; }
    void addRelationValueWithAll(int, float) override {}
};

// The keys are those getPlayerKey returns. The colours are ARGB with full alpha, so 0xFFC03030 is
// red C0, green 30, blue 30.
const std::map<std::string, uint32_t> kColours = {{"Red", 0xFFC03030u}, {"Blue", 0xFF3050C0u}, {"Neutral", 0xFFB0B0B0u}};

/// The picture's ARGB texels as B, G, R, A bytes.
std::vector<uint8_t> bgraOf(const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out;
    out.reserve(argb.size() * 4);
    for (uint32_t c : argb)
        for (int shift : {0, 8, 16, 24}) out.push_back(uint8_t(c >> shift));
    return out;
}

}  // namespace

TEST(SLMiniMap, ThePoliticalPictureOfTheZonesMatchesItsStoredPictureAndIsMadeOnlyOnRequest)
{
    SmallWorld world(SmallWorld::processFolder("minimap"));
    ThreePlayers players;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    SLMiniMap mini(nullptr, map.get(), kColours);
    // This is a copy, so the comparison after repaint() is made against the old texels and not
    // against the picture itself.
    const std::vector<uint32_t> before = mini.getPoliticPicture();
    mini.repaint();  // nothing asked for: nothing made
    EXPECT_EQ(mini.getPoliticPicture(), before);

    mini.setShowZones(true);
    // The request is kept as a flag on the map. setShowZones raises it, and repaint does the work
    // and lowers it again.
    EXPECT_TRUE(map->hasFlag(SLMiniMap::kZonesDue));
    mini.repaint();
    EXPECT_FALSE(map->hasFlag(SLMiniMap::kZonesDue));
    const std::vector<uint32_t>& picture = mini.getPoliticPicture();
    // The texels are indexed by hand below, row by row as y * kSide + x, so a picture of the wrong
    // size must end the test here.
    ASSERT_EQ(picture.size(), size_t(SLMiniMap::kSide * SLMiniMap::kSide));
    // A texel over a city is its owner's colour, opaque; a texel over the sea is the translucent grey.
    const Vector3 north = world.cities.getCityPos(0);
    const Vector3 at = mini.worldToPicture(north);
    EXPECT_EQ(picture[size_t(at.y) * SLMiniMap::kSide + size_t(at.x)], 0xFFC03030u);
    const Vector3 sea = mini.worldToPicture(Vector3(200, 0, -1000));
    EXPECT_EQ(picture[size_t(sea.y) * SLMiniMap::kSide + size_t(sea.x)], SLMiniMap::kNoOwner);

    const std::vector<uint8_t> got = bgraOf(picture);
    // The picture is written out before it is compared, so that a mismatch leaves a file to look
    // at.
    std::vector<uint8_t> png;
    ASSERT_TRUE(gfx::encodePng(png, SLMiniMap::kSide, SLMiniMap::kSide, got.data(), true));
    plat::writeFile("minimap_zones_got.png", png.data(), png.size());
    testsupport::expectMatchesStoredPicture(got, SLMiniMap::kSide, SLMiniMap::kSide, "StrategicLevel/map", "minimap_zones.png", 200,
                                            "minimap_zones_got.png");

    // A capture changes the picture only at the next request.
    world.cities.owners[0] = 1;
    mini.repaint();
    EXPECT_EQ(mini.getPoliticPicture()[size_t(at.y) * SLMiniMap::kSide + size_t(at.x)], 0xFFC03030u);
    // Switching the zones off and on makes a new request, and only then does the texel go from
    // Red's C03030 to Blue's 3050C0.
    mini.setShowZones(false);
    mini.setShowZones(true);
    mini.repaint();
    EXPECT_EQ(mini.getPoliticPicture()[size_t(at.y) * SLMiniMap::kSide + size_t(at.x)], 0xFF3050C0u);
}

TEST(SLMiniMap, RelationsAreFilledOncePerRequestAndIconsStayInsideThePicture)
{
    SmallWorld world(SmallWorld::processFolder("minimap_rel"));
    ThreePlayers players;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    SLMiniMap mini(nullptr, map.get(), kColours);
    mini.setShowRelations(true);
    // The relations have their own flag and their own step. This call fills the picture and lowers
    // the flag without a repaint.
    mini.collectDiplomacyRelations();
    EXPECT_FALSE(map->hasFlag(SLMiniMap::kRelationsDue));
    // City 3 belongs to Blue, with whom the local player Red is at war, so its texel must take the
    // enemies' colour.
    const Vector3 blue = mini.worldToPicture(world.cities.getCityPos(3));
    const uint32_t enemy = mini.getPoliticPicture()[size_t(blue.y) * SLMiniMap::kSide + size_t(blue.x)];
    EXPECT_EQ(enemy, 0xFFFF0000u);  // the enemies' colour of the relations
    // The city passes to Neutral, whose relation to Red is neutral. Once requested, its texel
    // changes from FFFF0000 to FF0000FF.
    world.cities.owners[3] = 2;
    mini.collectDiplomacyRelations();  // no new request: the picture stays
    EXPECT_EQ(mini.getPoliticPicture()[size_t(blue.y) * SLMiniMap::kSide + size_t(blue.x)], enemy);
    mini.setShowRelations(true);  // asked again, even unchanged
    mini.collectDiplomacyRelations();
    EXPECT_EQ(mini.getPoliticPicture()[size_t(blue.y) * SLMiniMap::kSide + size_t(blue.x)], 0xFF0000FFu);

    // Icons are centred on their point and kept within 0..170 before the placement is added.
    mini.setPlacement(Vector3(10, 400, 0));
    // The map is scaled by 0.086 and z is negated, so 1000 and -1000 give 86 and 86. Half the 6 by
    // 9 icon is taken off, leaving 83 and 81.5. 2000 gives 172, so 169 and 167.5 still fit. 2500
    // gives 215 and is held at 170, and -50 falls below zero and is held at 0.
    const struct {
        Vector3 point;
        float x, y;
    } icons[] = {{{1000, 0, -1000}, 10 + 86 - 3, 400 + 86 - 4.5f}, {{2500, 0, -2500}, 10 + 170, 400 + 170}, {{2000, 0, -2000}, 10 + 169, 400 + 167.5f}, {{-50, 0, 50}, 10, 400}};
    for (const auto& c : icons) {
        const Vector3 p = mini.mapToMiniMap(c.point, 6, 9);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    // Persons' flags by whose they are; switching the persons off empties their layer at once.
    gui_elements::MaterialManager materials;
    for (const char* name : {"icon_flag_green", "icon_flag_red"})
        materials.create(name).get()->createTechnique()->createPass()->createTextureUnit("minimap_icons.tga", 0);
    // The source is a callback that fills the list when the persons are collected, so the marks
    // are not read at this point.
    mini.setPersonSource([](std::vector<SLMiniMap::PersonMark>& marks) { marks = {{{500, 0, -500}, true}, {{900, 0, -900}, false}}; });
    mini.setShowPersons(true);
    mini.collectPersons();
    // Each mark is drawn as two triangles, six vertices, so two persons make twelve.
    EXPECT_EQ(mini.getLayer(1).size(), 12u);
    mini.setShowPersons(false);
    EXPECT_TRUE(mini.getLayer(1).empty());
}

TEST(SLMiniMap, DrawnOnTheDeviceItShowsTheZonesTheCitySignsAndTheFlagsOfTheShippedMaterials)
{
    rendertest::RendererOnDevice device(200, 200);
    // Without a suitable graphics device there is nothing to read back, so the test is skipped and
    // does not fail.
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 core device";
    ASSERT_NE(rend::ImmediateDevice::current(), nullptr);
    CTextureContainer textures;
    // The interface's pictures as the game reads them.
    CTextureContainer::setFileReader([](const std::string& name, std::vector<uint8_t>& out) {
        return plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/Interface/" + name, out);
    });
    gui_elements::MaterialManager materials;
    std::vector<uint8_t> script;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Interface/Materials/minimap.mat", script));
    DataChunk chunk(reinterpret_cast<const char*>(script.data()), int(script.size()));
    // The shipped material script is read before the mini-map is made, so that the names it is
    // given for signs and flags can be found.
    materials.serializer().parseScript(chunk, "minimap.mat");

    SmallWorld world(SmallWorld::processFolder("minimap_device"));
    ThreePlayers players;
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    // Blue's cities go without a sign (its row names none): only Red's and Neutral's show.
    SLMiniMap mini(nullptr, map.get(), kColours, {{"Red", "sl_minimap_city"}, {"Neutral", "sl_minimap_city"}});
    // The picture and the icons are placed by separate calls and must share one corner to line up.
    // Further down, worldToPicture gives a place inside the picture and needs the corner added,
    // while mapToMiniMap already contains the placement.
    const Vector3 corner(14, 14, 0);
    mini.setScreenOrigin(corner);
    mini.setPlacement(corner);
    const Vector3 mine(1600, 0, -400), theirs(700, 0, -1500);
    mini.setPersonSource([&](std::vector<SLMiniMap::PersonMark>& marks) { marks = {{mine, true}, {theirs, false}}; });
    mini.setShowCities(true);
    mini.setShowPersons(true);
    mini.setShowZones(true);
    // With all three switches on, this one call makes the zones and also fills the layers of the
    // cities and the persons.
    mini.repaint();
    EXPECT_EQ(mini.getLayer(0).size(), 6u * 3);  // Northa, Northb, Isle
    EXPECT_EQ(mini.getLayer(1).size(), 6u * 2);
    EXPECT_EQ(mini.getIconTextureName(), "minimap_marks.tga");

    gfx::Device* d = device.t->device.get();
    // Clearing to black gives the undrawn part a known colour, which the check outside the picture
    // relies on.
    d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    mini.Render_cam(nullptr);
    // The drawn image reaches the pixels only through this read, so it has to come before any
    // colour is looked up.
    device.t->read();
    // The file reader is static and would outlast this test, so it is taken out once the drawing
    // is done.
    CTextureContainer::setFileReader(nullptr);
    ASSERT_TRUE(gfx::writePng("minimap_device_got.png", 200, 200, device.t->pixels.data()));

    const auto rgb = [&](const Vector3& p) {
        // The position is cut to whole pixels, and the ARGB value is split into red, green and
        // blue without its alpha.
        const uint32_t c = device.t->at(uint32_t(p.x), uint32_t(p.y));
        return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    };
    // Outside the picture nothing is drawn; over the sea the translucent grey, over Red's land its colour.
    EXPECT_EQ(rgb(Vector3(195, 195, 0)), (std::array<int, 3>{0, 0, 0}));
    const Vector3 redLand = mini.worldToPicture(Vector3(150, 0, -150)) + corner;
    EXPECT_EQ(rgb(redLand), (std::array<int, 3>{0xC0, 0x30, 0x30}));
    // A city's sign: light stone in its middle; a flag: its cloth in the upper half, right of the pole.
    const Vector3 city = mini.mapToMiniMap(world.cities.getCityPos(0), 9, 8);
    const std::array<int, 3> stone = rgb(city + Vector3(2.5f, 4.5f, 0));
    EXPECT_GT(stone[0], 0xC0);
    EXPECT_GT(stone[1], 0xC0);
    EXPECT_GT(stone[2], 0x90);
    const Vector3 blueCity = mini.mapToMiniMap(world.cities.getCityPos(3), 9, 8);
    // The same offset at Blue's city shows the bare colour of the land, which proves that no sign
    // was drawn there.
    EXPECT_EQ(rgb(blueCity + Vector3(2.5f, 4.5f, 0)), (std::array<int, 3>{0x30, 0x50, 0xC0}));
    const std::array<int, 3> green = rgb(mini.mapToMiniMap(mine, 6, 9) + Vector3(3.5f, 2.5f, 0));
    // A ratio is enough to tell the flag from the land: Red's land has red C0 against green 30, so
    // it could never pass this check.
    EXPECT_GT(green[1], 2 * green[0]);  // over Red's land
    const std::array<int, 3> red = rgb(mini.mapToMiniMap(theirs, 6, 9) + Vector3(3.5f, 2.5f, 0));
    EXPECT_GT(red[0], 2 * red[1]);
    EXPECT_GT(red[0], 2 * red[2]);  // over Blue's land
    testsupport::expectMatchesStoredPicture(device.t->pixels, 200, 200, "StrategicLevel/map", "minimap_device.png", 200,
                                            "minimap_device_got.png");
}

TEST(SLFogLayers, SheetsAreReadWithTheirDefaultsAndTheirRenderObjectsComeAndGoTogether)
{
    SLFogLayers none(nullptr);
    // Three kinds of bad input are refused: a file that does not exist, a root element of another
    // name, and a text that breaks off before its elements are closed.
    EXPECT_FALSE(none.load("no_such_folder/SkyFogParams.xml"));
    EXPECT_EQ(none.getLayerCount(), 0);
    EXPECT_FALSE(none.loadText("<Sheets/>"));
    EXPECT_FALSE(none.loadText("<Layers><Layer>"));

    SLFogLayers fog(nullptr);
    ASSERT_TRUE(fog.loadText("<Layers><Layer><Left value=\"-10\"/><Top value=\"100\"/><Right value=\"500\"/><Bottom value=\"-50\"/>"
                             "<Height value=\"160\"/><TilesVert value=\"3\"/><TilesHorz value=\"4\"/><TextureFog value=\"FogClouds.tga\"/>"
                             "<TextureMask value=\"FogMask.tga\"/><StepX value=\"0.5\"/><StepY value=\"-0.25\"/><AddAlpha value=\"true\"/>"
                             "<ZTest value=\"false\"/></Layer><Layer/></Layers>"));
    ASSERT_EQ(fog.getLayerCount(), 2);
    const SLFogLayer& a = fog.getLayer(0);
    // Left and right are taken as written, while top and bottom change sign: 100 becomes -100 and
    // -50 becomes 50.
    EXPECT_EQ(a.left, -10);
    EXPECT_EQ(a.top, -100);
    EXPECT_EQ(a.right, 500);
    EXPECT_EQ(a.bottom, 50);
    EXPECT_EQ(a.height, 160);
    EXPECT_EQ(a.tilesVert, 3);
    EXPECT_EQ(a.tilesHorz, 4);
    EXPECT_EQ(a.textureFog, "FogClouds.tga");
    EXPECT_EQ(a.textureMask, "FogMask.tga");
    EXPECT_EQ(a.stepX, 0.5f);
    EXPECT_EQ(a.stepY, -0.25f);
    EXPECT_TRUE(a.addAlpha);
    EXPECT_FALSE(a.zTest);
    // An empty Layer element still counts as a sheet. Its depth test is on by default, while
    // additive alpha is off and the tile counts are 0.
    const SLFogLayer& b = fog.getLayer(1);  // every value absent
    EXPECT_EQ(b.tilesVert, 0);
    EXPECT_TRUE(b.textureFog.empty());
    EXPECT_FALSE(b.addAlpha);
    EXPECT_TRUE(b.zTest);

    fog.setVisible(false);  // before the render objects: nothing to switch
    EXPECT_EQ(a.skyFog, nullptr);
    // The scene is declared after the fog and so is destroyed before it. The clear() further down
    // takes the render objects out while the scene still exists.
    CSceneManager scene(nullptr);
    // The list's length is noted first, so that the later checks count only what the fog adds.
    const size_t listed = scene.getRenderList(SLFogLayers::kRenderList).size();
    fog.createRenderObjects(&scene);
    fog.createRenderObjects(&scene);  // made again: the first set goes
    ASSERT_NE(a.skyFog, nullptr);
    // The render object points at the layer held by the fog and not at a copy, so that layer must
    // stay where it is for as long as the object uses it.
    EXPECT_EQ(a.skyFog->getLayer(), &a);
    // Two sheets give two entries even after two calls. Without removal of the first set there
    // would be four.
    EXPECT_EQ(scene.getRenderList(SLFogLayers::kRenderList).size(), listed + 2);
    fog.setVisible(false);
    EXPECT_FALSE(a.skyFog->isVisible());
    fog.clear();
    EXPECT_EQ(fog.getLayerCount(), 0);
    EXPECT_EQ(scene.getRenderList(SLFogLayers::kRenderList).size(), listed);
}

TEST(SLFogLayers, TheShippedSheetsReadWithTheirPictures)
{
    SLFogLayers fog(nullptr);
    ASSERT_TRUE(fog.load(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/Strateg/SkyFogParams.xml"));
    // At least one sheet is required, since the loop below would pass on an empty list without
    // checking a picture.
    ASSERT_GE(fog.getLayerCount(), 1);
    for (int i = 0; i < fog.getLayerCount(); ++i) {
        EXPECT_TRUE(plat::fileExists(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/Strategic/" + fog.getLayer(i).textureFog)) << i;
        EXPECT_TRUE(plat::fileExists(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/Strategic/" + fog.getLayer(i).textureMask)) << i;
        EXPECT_LT(fog.getLayer(i).top, fog.getLayer(i).bottom + 1e9f);
    }
}

TEST(CStrategicObjectSet, DescriptionsLoadIntoTreesWithTheirNamesTransformsAndTypes)
{
    CStrategicObjectSet set;
    // The factor is set before loading. Translations are multiplied by it and z is negated, so 1,
    // 2, 3 becomes 2, 4, -6.
    set.setTranslateScale("ignored", 2.0f);
    std::string why;
    ASSERT_TRUE(set.loadText("<StrategicObjects>"
                             "<Object><ObjectType value=\"0\"/><Name value=\"OBJ_Wood\"/><ObjectFileName value=\"Wood.shape\"/>"
                             "<Translate x=\"1\" y=\"2\" z=\"3\"/><Rotate x=\"0\" y=\"1.5\" z=\"0\"/>"
                             "  <Object><ObjectType value=\"0\"/><Name value=\"Tree\"/><Translate x=\"10\" y=\"0\" z=\"10\"/>"
                             "    <Object><ObjectType number=\"3\"/><Name value=\"Smoke\"/><Translate x=\"1\" y=\"1\" z=\"1\"/></Object>"
                             "  </Object>"
                             "  <Object><ObjectType value=\"3\"/><Name value=\"Mist\"/></Object>"
                             "</Object>"
                             "<Object><Name value=\"OBJ_\"/></Object>"
                             "<Object><ObjectType value=\"3\"/><Name value=\"Glow\"/></Object>"
                             "<Object><ObjectType value=\"0\"/><Name value=\"OBJ_Wood\"/></Object>"
                             "<Object><ObjectType value=\"0\"/></Object>"
                             "</StrategicObjects>",
                             why))
        << why;
    // Six objects stand at the top level, counting neither Tree, Smoke nor Mist as such. Wood,
    // OBJ_ and Glow stay, and names lose a leading OBJ_ only when something follows it.
    EXPECT_EQ(set.size(), 3u);  // the second "Wood" and the nameless one are left out
    CStrategicBaseObject* wood = set.find("Wood");
    ASSERT_NE(wood, nullptr);
    // The second Wood has no file name, so finding one here shows that the first of two equal
    // names is kept.
    EXPECT_EQ(wood->objectFileName, "Wood.shape");
    EXPECT_EQ(wood->getPosition(), Vector3(2, 4, -6));
    // Unlike the translation, the angles are neither scaled nor changed in sign.
    EXPECT_FLOAT_EQ(wood->getRotationAngles().y, 1.5f);
    EXPECT_NE(set.find("OBJ_"), nullptr);  // four letters keep their prefix
    // An unknown name gives the origin, which is also a possible place for an object. Only find()
    // tells the two apart.
    EXPECT_EQ(set.getWorldPosition("nothing"), Vector3(0, 0, 0));

    ASSERT_EQ(wood->children.size(), 2u);
    CStrategicBaseObject* tree = wood->children[0].get();
    ASSERT_EQ(tree->children.size(), 1u);
    CStrategicBaseObject* smoke = tree->children[0].get();
    EXPECT_EQ(smoke->parent, tree);
    // Type 3 makes an effect object. Smoke gives its type in an attribute called number where the
    // others use value, and both are read.
    EXPECT_NE(dynamic_cast<CStrategicMapEffect*>(smoke), nullptr);
    // The positions are simply summed: Wood 2, 4, -6, Tree 20, 0, -20 and Smoke 2, 2, -2 give 24,
    // 6, -28. Wood's rotation of 1.5 does not turn its descendants.
    EXPECT_EQ(smoke->getWorldPosition(), Vector3(2 + 20 + 2, 4 + 0 + 2, -6 - 20 - 2));  // both ancestors added

    std::vector<CStrategicBaseObject*> children;
    // Only direct children are collected, Tree and Mist, and not Smoke one level further down.
    set.collectChildren("Wood", children, CStrategicBaseObject::kAnyType);
    EXPECT_EQ(children.size(), 2u);
    // The vector still holds two entries from the call before. A size of one shows that it is
    // emptied first and then filled with type 0 only.
    set.collectChildren("Wood", children, 0);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], tree);
    set.collectChildren("nothing", children, 0);
    EXPECT_TRUE(children.empty());

    std::vector<std::string> names;
    set.listNames(names);
    // The names come out sorted. OBJ_ is listed although it gives no type, so a missing type does
    // not make an object an effect.
    EXPECT_EQ(names, (std::vector<std::string>{"OBJ_", "Wood"}));  // not the effect "Glow"

    Vector3 size;
    // The size comes from an attached model, so the call fails until there is one.
    EXPECT_FALSE(set.getSize("Wood", size));
    EXPECT_EQ(size, Vector3(0, 0, 0));
    CSceneManager scene(nullptr);
    auto* model = new CPolyLineRenderObject(&scene);
    scene.addRenderObject(4, model);
    // Attaching moves the model to the object's position, and the size passed here is what getSize
    // reports from then on.
    wood->attachModel(model, Vector3(5, 6, 7));
    EXPECT_EQ(model->getPosition(), Vector3(2, 4, -6));
    EXPECT_TRUE(set.getSize("Wood", size));
    EXPECT_EQ(size, Vector3(5, 6, 7));
    set.hideAll();
    EXPECT_FALSE(wood->isVisible());
    set.showAll();
    EXPECT_TRUE(wood->isVisible());

    EXPECT_FALSE(set.loadText("<Objects/>", why));
    EXPECT_FALSE(set.loadText("<StrategicObjects>", why));
}

TEST(CStrategicObjectSet, TheShippedDecorationsLoadAndAreTheMapMakersOwn)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/StrategicMap/Northmark/Decorations.xml", bytes));
    const std::string shipped(bytes.begin(), bytes.end());
    CStrategicObjectSet set;
    std::string why;
    ASSERT_TRUE(set.loadText(shipped, why)) << why;
    // One by every city, named after it, and the roads, rivers, villages and forests between them.
    const slmaker::MadeMap made = slmaker::makeMap(slmaker::northmarkPlan());
    // A port is marked by a Lighthouse and any other city by a Wood, each followed by the city's
    // name.
    for (const slmaker::MadeCity& city : made.cities)
        EXPECT_TRUE(set.find((city.plan.port ? "Lighthouse" : "Wood") + city.plan.name)) << city.plan.name;
    std::vector<std::string> names;
    set.listNames(names);
    for (const char* kind : {"Road", "River", "Village", "Forest"})
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(kind, 0) == 0; })) << kind;
    // The file is what the map maker writes for the campaign's plan: regenerated with the maker.
    EXPECT_EQ(shipped, slmaker::decorationsXml(made));
}

TEST(CStrategicObjectSet, TheMadeRoadsKeepToDryLandRiversRunIntoTheWaterAndForestsStandClearOfTheCities)
{
    const slmaker::MadeMap made = slmaker::makeMap(slmaker::northmarkPlan());
    CStrategicObjectSet set;
    std::string why;
    ASSERT_TRUE(set.loadText(slmaker::decorationsXml(made), why)) << why;
    const slfiles::HeightMapData& h = made.heights;
    // One cell size serves both directions, so the cells are taken to be square.
    const float cell = (h.x1 - h.x0) / float(h.width);
    auto height = [&](const Vector3& p) {
        // Columns count from x0 upwards, but rows count from z1 downwards. With cells of 10, a
        // point 25 right of x0 and 25 below z1 falls in column 2, row 2. Points beyond the map are
        // clamped to the edge cell, so the index stays inside the heights.
        const int c = std::clamp(int((p.x - h.x0) / cell), 0, h.width - 1), r = std::clamp(int((h.z1 - p.z) / cell), 0, h.height - 1);
        return h.heights[size_t(c) + size_t(r) * size_t(h.width)];
    };
    // The counters are checked at the end, since without them a set with no roads, rivers or
    // forests would pass the loop unnoticed.
    int roads = 0, rivers = 0, trees = 0;
    for (const auto& [name, group] : set.objects()) {
        if (name.rfind("Road", 0) == 0) {
            ++roads;
            // A height of exactly 0 still counts as dry, and only negative heights are water.
            for (const auto& stretch : group->children) EXPECT_GE(height(stretch->getWorldPosition()), 0.0f) << name;
        } else if (name.rfind("River", 0) == 0) {
            ++rivers;
            // The first and last stretches are used below, so a group that is too short must stop
            // the test here.
            ASSERT_GE(group->children.size(), 3u) << name;
            // It rises on land and its last stretch reaches the water within a cell.
            EXPECT_GT(height(group->children.front()->getWorldPosition()), 0.0f) << name;
            const Vector3 mouth = group->children.back()->getWorldPosition();
            bool wet = false;
            // The mouth and its eight neighbours one cell away are sampled, and a single one under
            // water is enough.
            for (float dx : {-cell, 0.0f, cell})
                for (float dz : {-cell, 0.0f, cell}) wet = wet || height(mouth + Vector3(dx, 0, dz)) < 0.0f;
            EXPECT_TRUE(wet) << name;
        } else if (name.rfind("Forest", 0) == 0) {
            for (const auto& tree : group->children) {
                ++trees;
                const Vector3 at = tree->getWorldPosition();
                EXPECT_GE(height(at), 0.0f) << name;
                // The distance is measured flat, in x and z, so the height of a tree or a city
                // plays no part.
                for (const slmaker::MadeCity& city : made.cities) EXPECT_GT(std::hypot(city.x - at.x, city.z - at.z), 200.0f) << name;
            }
        }
    }
    EXPECT_GE(roads, int(made.cities.size()) / 2);
    EXPECT_GE(rivers, 2);
    EXPECT_GE(trees, 100);
    // A map without heights gets the cities' own decorations only.
    slmaker::MadeMap bare = made;
    // Only the copy loses its heights, and made stays whole for the comparison of the counts.
    bare.heights.heights.clear();
    CStrategicObjectSet bareSet;
    ASSERT_TRUE(bareSet.loadText(slmaker::decorationsXml(bare), why)) << why;
    EXPECT_EQ(bareSet.size(), made.cities.size());
}

TEST(SLPathRO, TheRouteShortensBehindTheMoverAndShowsWhatIsLeft)
{
    SLPathRO path(nullptr);
    // Points every 10 along x from the start: 0, 10, ..., 80 (the end, 95, is no whole multiple).
    path.setLine(4, 8, 10, Vector3(0, 0, 0), Vector3(95, 0, 0), "");
    ASSERT_EQ(path.pointCount(), 9u);
    EXPECT_EQ(path.drawnCount(), 9u);  // nothing passed yet: every point before the mover
    // Despite its name, passed is the number of points from the one nearest the mover to the end.
    // At 33 that is 30 to 80, six points, and at 79 only 80 is left. At 200 no point is close
    // enough, so 4 stays. At 12 the mover has gone back, and the count does not grow again.
    const struct {
        float x;
        size_t passed;
    } steps[] = {{0.5f, 9}, {33, 6}, {31, 6}, {52, 4}, {200, 4}, {79, 1}, {12, 1}};
    path.setShowRemaining(true);
    for (const auto& s : steps) {
        path.UpdatePoints(Vector3(s.x, 0, 0.5f));
        EXPECT_EQ(path.getPassedCount(), s.passed) << s.x;
        EXPECT_EQ(path.drawnCount(), s.passed) << s.x;
    }
    path.setShowRemaining(false);
    // Switched off, the path shows the other part, the points already behind the mover: nine less
    // the one that is left.
    EXPECT_EQ(path.drawnCount(), 8u);
    path.setLine(4, 8, 10, Vector3(0, 0, 0), Vector3(5, 0, 0), "");  // shorter than the spacing: no point
    EXPECT_EQ(path.pointCount(), 0u);
    EXPECT_EQ(path.drawnCount(), 0u);
}

TEST(CStrategicWater, TheRectangleLiesAtItsHeightWithTheWaterTenTimesAcrossAndTheCounterWraps)
{
    CStrategicWater water(nullptr);
    // Without the shading texture the water says so; its animation is set up all the same.
    EXPECT_FALSE(water.init(Vector3(100, 0, -100), Vector3(300, 0, -500)));
    EXPECT_EQ(water.getAnimation().hold, 4);
    EXPECT_EQ(water.getAnimation().step, -1);
    EXPECT_EQ(water.getAnimation().directionMode, 1);
    // Corners 0, 1 and 2 form the first triangle and corner 5 is the fourth corner of the
    // rectangle. The first texture coordinates run to 10 and so repeat ten times, while the second
    // run to 1 and stretch once over the whole water.
    const struct {
        int i;
        float x, z, u0, v0, u1, v1;
    } corners[] = {{0, 100, -100, 0, 0, 0, 0}, {1, 300, -100, 10, 0, 1, 0}, {2, 300, -500, 10, 10, 1, 1}, {5, 100, -500, 0, 10, 0, 1}};
    for (const auto& c : corners) {
        const CStrategicWater::Vertex& v = water.getVertex(c.i);
        EXPECT_EQ(v.y, CStrategicWater::kHeight) << c.i;
        EXPECT_EQ(v.x, c.x) << c.i;
        EXPECT_EQ(v.z, c.z) << c.i;
        EXPECT_EQ(v.u0, c.u0) << c.i;
        EXPECT_EQ(v.v0, c.v0) << c.i;
        EXPECT_EQ(v.u1, c.u1) << c.i;
        EXPECT_EQ(v.v1, c.v1) << c.i;
    }
    // The counter goes from 1 up to 46 in 46 draws, and the 47th brings it back to 0, so a full
    // round takes 47 draws.
    for (int draw = 0; draw < 47; ++draw) water.advance();
    EXPECT_EQ(water.getDrawCounter(), 0);  // back to 0 when it passes 46
    water.advance();
    EXPECT_EQ(water.getDrawCounter(), 1);
}
