// The figures on the map's tokens: the shipped model files are the writer's, load as the game loads them, and
// stand where the tokens' own marks are, leaving a town's colour to be seen.
#include <gtest/gtest.h>

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "Tokens.h"
#include "render/model/Mesh.h"
#include "render/device/D3DXMath.h"
#include "render/model/MeshFile.h"
#include "render/objects/ObjFileRenderObject.h"
#include "support/LogCapture.h"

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
