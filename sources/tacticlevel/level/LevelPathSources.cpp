/** @file LevelPathSources.cpp The level's bridges read for the path map, and a broken bridge passed on to it. */
#include "tacticlevel/level/LevelPathSources.h"

#include "map/bridges/Bridge.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "tacticai/path/TacticPassabilityMap.h"

using namespace AI::Path;

namespace {

/// What the footprint rays find: the object the physics body belongs to, by the same pointer.
const void* ownerOf(const TLBaseObject* object) { return object; }

}  // namespace

/** A bridge piece as the path search sees it: its joint line, its type, whether it is broken and the whole bridge's ends. */
class LevelPathSources::BridgeFace : public PathBridge {
public:
    explicit BridgeFace(TLBridge& piece) : m_piece(piece) {}
    const std::string& getTypeName() const override { return m_piece.getTypeName(); }
    const std::vector<Vector3>& getCentreLine() const override { return m_piece.getJointPositions(); }
    bool isDestroyed() const override { return m_piece.isDead(); }
    Vector3 getEnd(int index) const override
    {
        if (index != 0 && index != 1) return Vector3(0, 0, 0);
        // The piece finds the ends of the bridge it is part of on first need.
        m_piece.getNearestEnd(Vector3(0, 0, 0));
        return index == 0 ? m_piece.getEnd1() : m_piece.getEnd2();
    }

private:
    TLBridge& m_piece;
};

LevelPathSources::LevelPathSources(CTacticPassabilityMap& map) : m_map(map) {}

LevelPathSources::~LevelPathSources() = default;

PathBridge* LevelPathSources::bridgeFace(TLBridge& piece) const
{
    // A piece gathers its joints at its first step; a battle loaded from a save builds its path map before
    // that step, and a piece without joints would leave the river closed.
    piece.collectJoints();
    std::unique_ptr<BridgeFace>& face = m_bridges[&piece];
    if (!face) face = std::make_unique<BridgeFace>(piece);
    return face.get();
}

void LevelPathSources::getHouses(std::vector<PathHouse>& out) const
{
    out.clear();
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    for (CHouse* house : houses->getHouses()) {
        auto* piece = house && house->getKind() == PathHouse::Bridge ? dynamic_cast<TLBridge*>(house) : nullptr;
        if (!piece || piece->isDeadAndClear()) continue;
        PathHouse record;
        record.owner = ownerOf(piece);
        record.type = PathHouse::Bridge;
        record.position = piece->getPosition();
        record.hasBody = piece->getCollisionBody() != nullptr;
        if (!piece->getBounds(record.boxMin, record.boxMax)) record.boxMin = record.boxMax = record.position;
        record.bridge = bridgeFace(*piece);
        out.push_back(record);
    }
}

void LevelPathSources::getBridges(std::vector<PathBridge*>& out) const
{
    out.clear();
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    std::vector<CHouse*> pieces;
    houses->getBridges(pieces, false);
    for (CHouse* house : pieces)
        if (auto* piece = dynamic_cast<TLBridge*>(house)) out.push_back(bridgeFace(*piece));
}

const void* LevelPathSources::ownerBelow(float x, float z) const
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return nullptr;
    Physics::RayCastHit hit;
    const Physics::PhysicObject* body =
        physics->rayCast(Vector3(x, 5000.0f, z), Vector3(x, -5000.0f, z), 1 << Physics::kStructureGroup, &hit, nullptr);
    return body ? body->owner : nullptr;
}

void LevelPathSources::onBridgeChanged(const TLBridge& bridge, const std::vector<Vector3>& joints)
{
    if (joints.size() < 2) return;
    m_map.closeBridge(*bridgeFace(const_cast<TLBridge&>(bridge)));
}
