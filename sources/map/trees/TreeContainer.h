/** @file TreeContainer.h Every tree of the map: lists by kind, the trees in view, toppling, explosions, the map section. */
#pragma once

#include "core/memory/Singleton.h"
#include "map/objects/MapStream.h"
#include "render/objects/TreesRenderObject.h"

#include <functional>
#include <string>
#include <memory>
#include <vector>

class CPettyManager;
class CSceneManager;
class CTacticTree;
class MapUnitFace;
struct CTreeType;

/**
 * Owner of the placed trees, in three lists by kind (trees, static trees, grass). Each step it
 * sways and fells the trees of its visible-tree cache (refreshed every `tl_timeUpdateVisibleTrees`
 * seconds from the scene's octree); tanks and explosions topple trees; explosions remove grass.
 * It is the tree source of the scene's trees render object, which it makes in render list 8.
 *
 * Owns: the trees and the trees render object (through the scene manager). Borrows: the scene
 * and the leaf sprites (the level's).
 */
class CTreeContainer : public OCC::Singleton<CTreeContainer>, public Scene::TreeSource {
public:
    static constexpr size_t kMaxCached = 4096;

    explicit CTreeContainer(CSceneManager* scene);
    ~CTreeContainer() override;
    CTreeContainer(const CTreeContainer&) = delete;
    CTreeContainer& operator=(const CTreeContainer&) = delete;

    void update(float dt);
    /// A tree read from a map record (stream) or made of a type at a position; null when it has no type.
    CTacticTree* createTree(map::ByteStream* stream, const Vector3& position, int typeId, bool unused = false);
    bool addTree(CTacticTree* tree);
    void removeTree(CTacticTree* tree);
    void clear();
    int getTreeCount(int kind) const override;
    bool forEachTree(const std::function<void(const CTacticTree&)>& f, int kind) const;
    void collectTrees(int kind, std::vector<CTacticTree*>& out) const;
    void collectTreesInRadius(const Vector3& centre, float radius, std::vector<CTacticTree*>& out, bool takeTrees,
                              bool takeGrass) const;
    int countTreesInRadius(const Vector3& centre, float radius, std::vector<CTacticTree*>& out) const;
    bool removeTreesInRadius(const Vector3& centre, float radius, bool takeTrees, bool takeGrass);
    void toppleByTank(const MapUnitFace& tank);
    bool applyExplosion(const Vector3& centre, float radius, bool takeTrees, bool takeGrass);
    void dropLeaves(const CTreeType* type, const Vector3& position);
    int resetRenderCounters();
    /// True when the point lies in the scene camera's view (false without a camera).
    bool inView(const Vector3& p) const;

    /// The map's tree section: a 4-byte count, then the records (trusted no further than the bytes there).
    /// A record of an unknown type is left out with a WARNING naming the map.
    int readSection(map::ByteStream& stream, const std::string& mapName = std::string());
    /// Writes the section (trees outside the export rectangle left out, the others made relative to it).
    void writeSection(MemoryBuffer& out) const;

    // The trees render object's source.
    bool areTreesShown() const override { return m_enabled; }
    void beginFrame(CBaseCamera*) override { resetRenderCounters(); }

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setLeafSprites(CPettyManager* leaves) { m_leaves = leaves; }
    CSceneManager* getScene() const { return m_scene; }
    const std::vector<CTacticTree*>& getList(int kind) const { return m_lists[kind]; }
    size_t getCachedCount() const { return m_cached.size(); }
    Scene::TreesRenderObject* getRenderObject() const { return m_renderObject; }

private:
    void refreshCache();

    CSceneManager* m_scene;
    std::vector<CTacticTree*> m_lists[3];
    int m_renderCounters[2] = {0, 0};
    float m_refreshTimer = -1.0f;
    std::vector<CTacticTree*> m_cached;
    bool m_enabled = true;
    CPettyManager* m_leaves = nullptr;
    Scene::TreesRenderObject* m_renderObject = nullptr;
    mutable std::vector<CTacticTree*> m_work;  ///< kept between explosions and toppling: no allocation per call
};
