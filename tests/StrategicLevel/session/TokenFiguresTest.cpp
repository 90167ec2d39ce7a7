// The figures on the map's tokens: the shipped model files are the writer's, load as the game loads them, and
// stand where the tokens' own marks are, leaving a town's colour to be seen.
#include <gtest/gtest.h>

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/session/SLMapScreen.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "Tokens.h"
#include "render/model/Mesh.h"
#include "render/device/D3DXMath.h"
#include "render/model/MeshContainer.h"
#include "render/model/MeshFile.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

std::vector<uint8_t> shipped(const std::string& file)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Objects/Tokens/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The file of a game path "Data\Objects\Tokens\x.bin".
std::string fileOf(const std::string& gamePath) { return gamePath.substr(gamePath.find_last_of('\\') + 1); }

/// A shipped model loaded as the game loads it (unscaled).
std::unique_ptr<Mesh> load(const std::string& file)
{
    const std::vector<uint8_t> bytes = shipped(file);
    Mesh::setFileReader([&bytes](const std::string&, std::vector<uint8_t>& out) {
        out = bytes;
        return true;
    });
    auto mesh = std::make_unique<Mesh>(file, 1.0f);
    const bool loaded = mesh->load();
    Mesh::setFileReader(nullptr);
    return loaded ? std::move(mesh) : nullptr;
}

}  // namespace

TEST(TokenFigures, TheShippedModelsAndTheirPicturesAreWhatTheWriterMakes)
{
    for (const auto& [file, model] : tokenModels()) EXPECT_EQ(shipped(file), MeshFile::write(model)) << file;
    for (const auto& [file, bytes] : tokenTextures()) EXPECT_EQ(shipped(file), bytes) << file;
}

TEST(TokenFigures, EveryKindOfTokenHasAModelOfItsOwnThatLoadsWithItsPictures)
{
    using City = StrategicSession::CityLook;
    using Person = StrategicSession::PersonLook;
    const std::string files[] = {
        StrategicSession::cityFigureFile(City::Town),       StrategicSession::cityFigureFile(City::Capital),
        StrategicSession::cityFigureFile(City::Port),       SLFortificationManager::kFigureFile,
        StrategicSession::personFigureFile(Person::General), StrategicSession::personFigureFile(Person::Spy),
        StrategicSession::personFigureFile(Person::Civilian)};
    std::map<std::string, int> seen;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.rfind("Data\\Objects\\Tokens\\", 0), 0u);
        EXPECT_EQ(++seen[path], 1) << "each kind has its own model";
        LogCapture log;
        const std::unique_ptr<Mesh> mesh = load(fileOf(path));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(log.count("ERROR"), 0u);
        for (size_t i = 0; i < mesh->getMaterialCount(); ++i)
            EXPECT_FALSE(shipped(mesh->getMaterial(i).textureName).empty()) << mesh->getMaterial(i).textureName;
    }
}

TEST(TokenFigures, CitiesStandOnTheirDiscsAroundAnOpenSquareAndPersonsOnTheirChips)
{
    using City = StrategicSession::CityLook;
    using Person = StrategicSession::PersonLook;
    // The town's disc lies 6 above the ground (the works' square 8); the figures are made for a disc of 60.
    const struct {
        std::string file;
        float ground;
        bool square;  ///< stands round a square in the owner's colour
    } cities[] = {{StrategicSession::cityFigureFile(City::Town), 6.0f, true},
                  {StrategicSession::cityFigureFile(City::Capital), 6.0f, true},
                  {StrategicSession::cityFigureFile(City::Port), 6.0f, true},
                  {SLFortificationManager::kFigureFile, 8.0f, false}};
    std::map<std::string, float> heights;
    for (const auto& c : cities) {
        SCOPED_TRACE(c.file);
        const std::unique_ptr<Mesh> mesh = load(fileOf(c.file));
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->getBox().minimum.y, c.ground, 1e-3f);
        heights[c.file] = mesh->getBox().maximum.y - mesh->getBox().minimum.y;
        // Nothing stands on the near half of the square (−z, at the screen's foot under the map's camera): the
        // owner's colour shows there at every zoom.
        const MeshGeometry* geometry = mesh->getD3DMesh();
        ASSERT_NE(geometry, nullptr);
        if (!c.square) continue;
        for (const MeshFile::Vertex& v : geometry->vertices()) {
            if (v.position.z < 0.0f)
                ASSERT_GE(std::hypot(v.position.x, v.position.z), 0.4f * 60.0f) << v.position.x << ", " << v.position.z;
        }
    }
    EXPECT_GT(heights[StrategicSession::cityFigureFile(City::Capital)], heights[StrategicSession::cityFigureFile(City::Town)])
        << "the capital stands above the towns";

    // A person's token lowers its figure by a third of the figure's height: the feet then stand on the chip (15 up).
    for (Person look : {Person::General, Person::Spy, Person::Civilian}) {
        const std::string file = StrategicSession::personFigureFile(look);
        SCOPED_TRACE(file);
        const std::unique_ptr<Mesh> mesh = load(fileOf(file));
        ASSERT_NE(mesh, nullptr);
        const Mesh::Box& box = mesh->getBox();
        EXPECT_NEAR(box.minimum.y - (box.maximum.y - box.minimum.y) * 0.33333334f, 15.0f, 1e-3f);
        heights[file] = box.maximum.y - box.minimum.y;
    }
    EXPECT_GT(heights[StrategicSession::personFigureFile(Person::General)], heights[StrategicSession::personFigureFile(Person::Spy)])
        << "the general rides under his army's banner, above the others";
}

TEST(TokenFigures, APortsFigureTurnsItsPierTowardsTheWater)
{
    const Vector3 ways[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0.6f, 0, 0.8f}, {-0.8f, 0, 0.6f}};
    for (const Vector3& way : ways) {
        SCOPED_TRACE(::testing::Message() << way.x << ", " << way.z);
        CObjFileRenderObject figure(nullptr, "", "", "", false, 1.0f);
        StrategicSession::faceFigure(figure, way);
        const Matrix4 world = figure.getSubsetWorldMatrix(Vector3(), Vector3(), Vector3());
        Vector3 front;
        const Vector3 made(1, 0, 0);
        D3DXVec3TransformNormal(&front, &made, &world);
        EXPECT_NEAR(front.x, way.x, 1e-4f);
        EXPECT_NEAR(front.y, 0.0f, 1e-4f);
        EXPECT_NEAR(front.z, way.z, 1e-4f);
    }
}

TEST(TokenFigures, TheMapsTreesAndHousesStandAsTheWritersSharedModelsAndKeepTheirFlatFiguresWithoutThem)
{
    for (const auto& [file, model] : decorationModels()) EXPECT_EQ(shipped(file), MeshFile::write(model)) << file;

    // A wood's trees alternate by their numbers; the other decorations have no model.
    const struct {
        const char* model;
        const char* name;
        const char* file;  ///< empty: the flat figure
    } rows[] = {{"Tree.shape", "Tree0", "decor_conifer.bin"},  {"Tree.shape", "Tree3", "decor_broadleaf.bin"},
                {"Tree.shape", "", "decor_conifer.bin"},       {"House.shape", "House1", "decor_house.bin"},
                {"Road.shape", "Road1", ""},                   {"River.shape", "River0", ""},
                {"Lighthouse.shape", "OBJ_Lighthouse", ""},    {"Wood.shape", "OBJ_Wood", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.model) + " " + row.name);
        const std::string path = SLMapScreen::modelFileFor(row.model, row.name);
        if (!*row.file) {
            EXPECT_EQ(path, "");
            continue;
        }
        EXPECT_EQ(path, std::string("Data\\Objects\\Tokens\\") + row.file);
        // Each stands on the ground at its origin, about as wide as the flat mark it replaces, with its pictures.
        const std::unique_ptr<Mesh> mesh = load(row.file);
        ASSERT_NE(mesh, nullptr);
        const Mesh::Box& box = mesh->getBox();
        EXPECT_NEAR(box.minimum.y, 0.0f, 1e-3f);
        EXPECT_GT(box.maximum.y, 12.0f) << "it stands up from the ground";
        const float reach = std::max(box.maximum.x - box.minimum.x, box.maximum.z - box.minimum.z) * 0.5f;
        EXPECT_GT(reach, row.model[0] == 'T' ? 20.0f : 8.0f);
        EXPECT_LT(reach, row.model[0] == 'T' ? 30.0f : 14.0f);
        ASSERT_NE(mesh->getD3DMesh(), nullptr);
        EXPECT_LE(mesh->getD3DMesh()->vertices().size(), 3u * 60u) << "a tiny mesh: the map draws hundreds";
        for (size_t i = 0; i < mesh->getMaterialCount(); ++i)
            EXPECT_FALSE(shipped(mesh->getMaterial(i).textureName).empty()) << mesh->getMaterial(i).textureName;
    }

    // With the meshes at hand a tree is drawn by its model, on the tokens' list at its scale; two trees share one mesh.
    {
        Mesh::setFileReader([](const std::string& name, std::vector<uint8_t>& out) {
            out = shipped(fileOf(name));
            return !out.empty();
        });
        registerMeshResources();
        auto meshes = std::make_unique<MeshContainer>();
        CSceneManager scene(nullptr);
        const size_t before = scene.getRenderList(SLFish::kRenderList).size();
        CObjFileRenderObject* tree = SLMapScreen::makeModel(&scene, "Tree.shape", "Tree2", Vector3(0.7f, 1, 0.7f), 0.5f);
        CObjFileRenderObject* other = SLMapScreen::makeModel(&scene, "Tree.shape", "Tree4", Vector3(1, 1, 1));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(tree->getFileNames().front(), "Data\\Objects\\Tokens\\decor_conifer.bin");
        EXPECT_EQ(tree->getScale(), Vector3(0.7f, 0.7f, 0.7f));
        EXPECT_EQ(tree->getMesh(), other->getMesh());
        EXPECT_EQ(scene.getRenderList(SLFish::kRenderList).size(), before + 2);
        EXPECT_EQ(SLMapScreen::makeModel(&scene, "Road.shape", "Road0", Vector3(1, 1, 1)), nullptr);
        scene.removeRenderObject(tree, true);
        scene.removeRenderObject(other, true);
        // Without the file the tree keeps its flat figure.
        Mesh::setFileReader([](const std::string&, std::vector<uint8_t>&) { return false; });
        LogCapture log;
        EXPECT_EQ(SLMapScreen::makeModel(&scene, "House.shape", "House0", Vector3(1, 1, 1)), nullptr);
        EXPECT_NE(std::unique_ptr<CPolyLineRenderObject>(SLMapScreen::makeFigure(nullptr, "House.shape", Vector3(1, 1, 1))), nullptr);
        meshes.reset();
        Mesh::setFileReader(nullptr);
    }
    // No meshes at all (a tool's scene): no model either.
    EXPECT_EQ(SLMapScreen::makeModel(nullptr, "Tree.shape", "Tree0", Vector3(1, 1, 1)), nullptr);
}
