// Stand-ins for the landscape and the scene, and a fixture with the managers of one battle.
#pragma once

#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "physics/dynamics/World.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsHosts.h"
#include "support/CVarOverride.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GamePhysicsTest {

/// A sloped landscape: h(x, y) = base + sx·x + sy·y, exact under linear interpolation.
struct SlopedLandscape : Physics::HeightsProvider {
    int chunks = 2;
    int chunkSize = 64;
    float base = 10.0f, sx = 0.1f, sy = 0.05f;
    int chunkCountX() const override { return chunks; }
    int chunkCountY() const override { return chunks; }
    int chunkSizeX() const override { return chunkSize; }
    int chunkSizeY() const override { return chunkSize; }
    float getHeight(float x, float y) const override { return base + sx * x + sy * y; }
};

struct FakeModel : Physics::PhysicModel {
    explicit FakeModel(std::string n) : name(std::move(n)) {}
    void setWorldMatrix(const Matrix4& m) override { matrix = m; ++moves; }
    std::string name;
    Matrix4 matrix = Matrix4::identity();
    int moves = 0;
};

struct FakeInstanceSet : Physics::PhysicInstanceSet {
    void setInstanceRow(int row, const Vector4& value) override { rows[row] = value; }
    std::map<int, Vector4> rows;
};

/// Keeps what the physics asked of the scene.
struct FakeScene : Physics::PhysicsScene {
    Physics::PhysicModel* createModel(const std::string& name) override
    {
        models.push_back(std::make_unique<FakeModel>(name));
        return models.back().get();
    }
    void removeModel(Physics::PhysicModel* model) override
    {
        ++removedModels;
        for (auto it = models.begin(); it != models.end(); ++it)
            if (it->get() == model) {
                models.erase(it);
                return;
            }
    }
    void removeInstanceSet(Physics::PhysicInstanceSet*) override { ++removedSets; }
    void setDebugLines(Physics::DebugLineKind kind, const std::vector<Vector3>& points) override
    {
        lines[kind] = points;
        if (!visible.count(kind)) visible[kind] = true;
    }
    void setDebugLinesVisible(Physics::DebugLineKind kind, bool on) override { visible[kind] = on; }
    void removeDebugLines(Physics::DebugLineKind kind) override
    {
        lines.erase(kind);
        visible.erase(kind);
    }
    bool hasDebugLines(Physics::DebugLineKind kind) const override { return lines.count(kind) != 0; }

    std::vector<std::unique_ptr<FakeModel>> models;
    int removedModels = 0;
    int removedSets = 0;
    std::map<Physics::DebugLineKind, std::vector<Vector3>> lines;
    std::map<Physics::DebugLineKind, bool> visible;
};

using ::CVarOverride;

/// The managers of one battle over a small sloped landscape; nothing outlives the test.
class GamePhysics : public ::testing::Test {
protected:
    void SetUp() override
    {
        RandomTable::init(7);
        Physics::PhysicManager::forgetFailedFiles();
        physics = std::make_unique<Physics::PhysicManager>(&scene, &landscape);
        materials = std::make_unique<Physics::MaterialManager>(std::string(TARNVALE_SOURCE_DIR) +
                                                               "/data/xmlFiles/Materials.xml");
    }
    void TearDown() override
    {
        physics.reset();
        materials.reset();
        Physics::PhysicManager::forgetFailedFiles();
    }

    /// Loads a description from XML text under a key.
    bool load(const std::string& key, const std::string& xml)
    {
        return physics->loadPhysicBytes(key, xml.data(), xml.size());
    }
    Physics::PhysicObject* make(const std::string& spec, const Vector3& at = Vector3(0, 0, 0), int group = 0)
    {
        return physics->createPhysicObject(spec, "", at, Matrix3::identity(), group);
    }
    /// New shapes reach the query octree after a step and the sync that follows it.
    void settle()
    {
        physics->getWorld()->update(0.0f);
        physics->getWorld()->sync();
    }

    SlopedLandscape landscape;
    FakeScene scene;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<Physics::MaterialManager> materials;
};

/// A ".phy" tree with one body made of the given shape entries (XML text) and body values.
inline std::string bodyXml(const std::string& body, const std::string& values, const std::string& shapes)
{
    return "<root><object name=\"Physics\"><object name=\"Bodies\"><object name=\"" + body + "\">" + values +
           "<object name=\"Shapes\">" + shapes + "</object></object></object></object></root>";
}

/// One shape entry; extra holds further value elements.
inline std::string shapeXml(const std::string& name, const std::string& type, const std::string& extra)
{
    return "<object name=\"" + name + "\"><string name=\"Type\" value=\"" + type + "\" />" + extra + "</object>";
}

}  // namespace GamePhysicsTest
