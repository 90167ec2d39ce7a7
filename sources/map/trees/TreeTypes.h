/** @file TreeTypes.h The kinds of trees and grass of the map ("TreesTypes"). */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "render/draw/InstanceBuffer.h"
#include "render/model/Mesh.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/** One tree type: its kind, models by level of detail, leaves, bird points. */
struct CTreeType {
    enum Kind : int { Tree = 0, StaticTree = 1, Grass = 2 };

    /// Reads one entry of "TreesTypes"; bird points come from a file in the trees directory.
    void read(const OIP::IAttribute& entry, const std::string& treesDirectory);
    /// Loads the models (once) from the models directory.
    void loadMeshes(const std::string& modelsDirectory);

    int kind = 3;
    int id = -1;
    std::string name;
    std::string models[3];
    float lodDistances[2] = {-1.0f, -1.0f};
    int unpathForTank = -1;
    bool damagedByTank = false;
    std::vector<int> leaves;
    float leafMin[2] = {-1.0f, -1.0f};
    float leafMax[2] = {-1.0f, -1.0f};
    Vector3 emitterBox{0, 0, 0};
    Vector3 emitterOffset{0, 0, 0};
    std::vector<Vector3> birdPoints;  ///< metres, z negated
    MeshPtr meshes[3];
    bool notGrass = true;
    std::string modelBaseName;
};

/**
 * The tree types by id, read when the tactical map is made. Owns: the types.
 */
class CTreeManager : public OCC::Singleton<CTreeManager> {
public:
    static constexpr const char* kTreesDirectory = "Data\\Objects\\Trees\\";
    static constexpr const char* kModelsDirectory = "Data\\Objects\\Trees\\Models\\";

    void loadTypes(const std::string& treesDirectory, const std::string& modelsDirectory, const OIP::IAttribute* types);
    CTreeType* findType(int id) const;
    const std::string& getModelsDirectory() const { return m_models; }
    const std::map<int, std::unique_ptr<CTreeType>>& types() const { return m_types; }

private:
    std::string m_trees;
    std::string m_models;
    std::map<int, std::unique_ptr<CTreeType>> m_types;
};
